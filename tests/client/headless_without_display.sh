#!/usr/bin/env bash
# `wildfang run` and `wildfang play` never reach for a display or OpenGL:
# with DISPLAY unset and no GL driver to be found they run as ever, and no
# GL, EGL or Vulkan library is even looked for; nor SDL or libcurl, which
# only a window and a web request load. The window itself, asked for
# without a display, says so and exits 3.
# usage: headless_without_display.sh WILDFANG
set -u
bin="$1"
cd "$(dirname "$0")/../.."
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

if readelf -d "$bin" | grep -E 'NEEDED.*lib(GL|EGL|GLX|OpenGL|vulkan|SDL2|curl)' >&2; then
  fail "$bin links a GL, SDL or web library"
fi

# No display, and nowhere for a GL driver to come from.
headless() {
  env -u DISPLAY -u WAYLAND_DISPLAY LIBGL_DRIVERS_PATH="$tmp/none" __EGL_VENDOR_LIBRARY_DIRS="$tmp/none" \
      __GLX_VENDOR_LIBRARY_NAME=none LD_DEBUG=libs LD_DEBUG_OUTPUT="$tmp/ld-$1" "${@:2}"
}
looked_for_gl() {
  cat "$tmp"/ld-"$1".* 2>/dev/null | grep -E 'find library=lib(GL|EGL|GLX|OpenGL|vulkan|SDL2|curl)|_dri\.so' | head -n 3
}

out="$(printf 'load Gameplay\nframes 30\nexpect time.frame == 30\nexpect tag:Player.active == true\n' |
       headless run "$bin" run --data-dir "$tmp/run" -)"
code=$?
[ $code -eq 0 ] || fail "wildfang run exited $code: $out"
echo "$out" | grep -q '^2 passed, 0 failed$' || fail "wildfang run did not pass its checks: $out"
found="$(looked_for_gl run)"
[ -z "$found" ] || fail "wildfang run looked for GL: $found"

out="$(headless play "$bin" play --level 0 --autopilot --seconds 2 --data-dir "$tmp/play")"
code=$?
[ $code -le 1 ] || fail "wildfang play exited $code: $out"
echo "$out" | grep -q '^summary: level 0 ' || fail "wildfang play printed no summary: $out"
found="$(looked_for_gl play)"
[ -z "$found" ] || fail "wildfang play looked for GL: $found"

out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --level 0 --frames 1 --data-dir "$tmp/window" 2>&1)"
code=$?
[ $code -eq 3 ] || fail "the window without a display exited $code, not 3: $out"
echo "$out" | grep -q 'cannot open a window' || fail "the window without a display did not say why: $out"

[ $status -eq 0 ] && echo "headless commands ran without a display or GL"
exit $status
