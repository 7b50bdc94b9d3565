#!/usr/bin/env bash
# Builds the game for browsers with Debian's emscripten into build/web/:
#   index.html     the page (src/web/page/index.html)
#   wildfang.js    the program's loader, with the page's side (src/web/page/pre.js)
#   wildfang.wasm  the program
#   wildfang.data  the packed scenes, strings, clips, settings and fonts
# Exits 0 only when all four are there.
#
# Bullet, SQLite and Dear ImGui are compiled once per version and flags
# (scripts/web-deps.sh, a cache under ~/.cache/wildfang); the game's own
# objects are kept by ccache and by the build tree build/web-obj, so a
# rebuild is short. Needs scripts/setup.sh to have run (./run web does).
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/build/web"
OBJ="$ROOT/build/web-obj"
# Debian's emscripten finds its JavaScript optimiser's modules (acorn) here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
JOBS="${WILDFANG_WEB_JOBS:-4}"

for tool in emcc emcmake em++; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-web: $tool is missing; run scripts/setup.sh (Debian's emscripten)" >&2
    exit 1
  fi
done

deps="$("$ROOT/scripts/web-deps.sh" | tail -n1)"

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$OBJ/CMakeCache.txt" ] || ! grep -q "WILDFANG_WEB_DEPS:.*=$deps\$" "$OBJ/CMakeCache.txt"; then
  emcmake cmake -S "$ROOT" -B "$OBJ" -DCMAKE_BUILD_TYPE=Release -DWILDFANG_WEB_DEPS="$deps" \
    -DWILDFANG_WEB_OUT="$OUT" "${launcher[@]}" >/dev/null
fi
cmake --build "$OBJ" -j"$JOBS" --target wildfang

cp "$ROOT/src/web/page/index.html" "$OUT/index.html"
missing=0
for f in index.html wildfang.js wildfang.wasm wildfang.data; do
  if [ ! -s "$OUT/$f" ]; then
    echo "build-web: $OUT/$f was not made" >&2
    missing=1
  fi
done
[ $missing -eq 0 ] || exit 1
echo "build-web: the page is in $OUT"
