#!/usr/bin/env bash
# The browser stage: builds the web version (scripts/build-web.sh), serves
# build/web/ on a free loopback port, starts Debian's Chromium headless with
# a software WebGL 2 (SwiftShader), and runs the browser tests
# (tests/web/*.test.mjs, Node's own test runner, one file at a time) against
# both. The server and the browser are stopped however the run ends.
#
# usage: scripts/test-web.sh [--no-build] [TEST_FILE...]
#   --no-build   test build/web/ as it is (after a build of your own)
#   TEST_FILE    the test files to run (default: every one in tests/web/)
# A failing test leaves its screenshots and page log in build/web-tests/.
set -euo pipefail
cd "$(dirname "$0")/.."

CHROMIUM=/usr/bin/chromium
# Seconds to wait for the server's address and the browser's DevTools port.
START_WAIT=30

build=1
if [ "${1:-}" = --no-build ]; then build=0; shift; fi

scripts/setup.sh
if [ ! -d node_modules/playwright-core ]; then
  echo "test-web: playwright-core is not installed (scripts/setup.sh said why)" >&2
  exit 2
fi
if [ $build -eq 1 ]; then
  scripts/build-web.sh
elif [ ! -f build/web/index.html ]; then
  echo "test-web: build/web/ holds no build; run scripts/build-web.sh or leave out --no-build" >&2
  exit 2
fi

work="$(mktemp -d)"
server_pid=""
browser_pid=""
tests_pid=""

# Stops a process group started below: politely, then for good.
stop_group() {
  local pid="$1" i
  [ -n "$pid" ] || return 0
  kill -TERM -- "-$pid" 2>/dev/null || return 0
  for i in $(seq 50); do
    kill -0 -- "-$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null || true
}
cleanup() {
  stop_group "$tests_pid"
  stop_group "$browser_pid"
  stop_group "$server_pid"
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Waits for FILE to hold a line matching PATTERN, or fails naming WHAT and
# showing LOG.
await_line() {
  local file="$1" pattern="$2" what="$3" log="$4" pid="$5" i
  for i in $(seq $((START_WAIT * 10))); do
    if [ -f "$file" ] && grep -qE "$pattern" "$file"; then return 0; fi
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "test-web: $what did not start:" >&2
  cat "$log" >&2 || true
  return 1
}

# Each in a session of its own, so that stopping it stops all its children.
setsid node scripts/serve-web.mjs --host 127.0.0.1 --port 0 >"$work/server.log" 2>&1 &
server_pid=$!
await_line "$work/server.log" 'http://127\.0\.0\.1:[0-9]+/' "the web server" "$work/server.log" "$server_pid"
web_url="$(grep -oE 'http://127\.0\.0\.1:[0-9]+/' "$work/server.log" | head -n 1)"

browser_args=(
  --headless --use-angle=swiftshader --enable-unsafe-swiftshader
  --remote-debugging-address=127.0.0.1 --remote-debugging-port=0
  --user-data-dir="$work/profile" --no-first-run --no-default-browser-check
  --disable-background-networking --disable-component-update --disable-sync
  --mute-audio --autoplay-policy=no-user-gesture-required
)
# Chromium's sandbox cannot start as root (CI runs as root).
[ "$(id -u)" -eq 0 ] && browser_args+=(--no-sandbox)
setsid "$CHROMIUM" "${browser_args[@]}" about:blank >"$work/browser.log" 2>&1 &
browser_pid=$!
await_line "$work/profile/DevToolsActivePort" '^[0-9]+$' "Chromium" "$work/browser.log" "$browser_pid"
cdp_port="$(head -n 1 "$work/profile/DevToolsActivePort")"

echo "== browser tests ($("$CHROMIUM" --version 2>/dev/null | head -n 1), build/web/ at $web_url) =="
tests=("$@")
[ ${#tests[@]} -gt 0 ] || tests=(tests/web/*.test.mjs)
rm -rf build/web-tests
status=0
# In the background and waited for, so that a signal to this script stops
# the run at once (bash runs its traps only between foreground commands).
WILDFANG_WEB_URL="$web_url" WILDFANG_CDP_URL="http://127.0.0.1:$cdp_port" \
  setsid node --test --test-concurrency=1 "${tests[@]}" &
tests_pid=$!
wait "$tests_pid" || status=$?
tests_pid=""
if [ $status -ne 0 ]; then
  echo "test-web: the server's log:" >&2
  cat "$work/server.log" >&2
fi
exit $status
