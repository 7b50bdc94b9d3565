#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need,
# then the browser tests' one npm package (playwright-core, at the version
# package-lock.json pins, checked against its integrity hash).
# Idempotent: packages already installed are skipped; the package index is
# refreshed once before anything is installed; npm runs only when
# node_modules/ is missing or was installed from another lock file.
#
# When another package manager run holds apt's or dpkg's lock (an automatic
# update on a fresh machine, another terminal), it says so and waits for
# that run to finish, up to WILDFANG_SETUP_LOCK_WAIT seconds (default 300).
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config python3
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libglm-dev
  libhowardhinnant-date-dev libcurl4-openssl-dev libcli11-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the windowed client: SDL2, Dear ImGui with its SDL2 and OpenGL3 backends
  # (and the stb library it is built on, which also writes the screenshots),
  # OpenGL headers, the widgets' fonts (DejaVu for Latin, WenQuanYi Micro Hei for
  # Chinese, Japanese and Korean)
  libsdl2-dev libimgui-dev libstb-dev libgl-dev fonts-dejavu-core fonts-wqy-microhei
  # its tests and benchmark: a virtual X server and Mesa's software OpenGL
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  # the shaders' check against OpenGL ES 3.0 (the browser build's dialect)
  glslang-tools
  # the tests' loopback HTTPS server (the world clock's tests)
  libssl-dev
  # the fuzz targets: clang with its libFuzzer and sanitizer runtimes; ccache
  # for the third build of ./test
  clang libclang-rt-dev ccache
  # the browser build: Debian's emscripten (its JavaScript optimiser needs
  # node-acorn), Tcl for SQLite's own build of its amalgamation and the tools
  # that unpack source packages; the browser tests: Chromium, driven headless
  # (its own SwiftShader gives WebGL 2 without a GPU)
  emscripten node-acorn tcl dpkg-dev chromium
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Node.js and npm (the web server, the browser tests, emscripten): Debian's
# packages, unless a Node.js of another origin already provides both.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
LOCK_WAIT="${WILDFANG_SETUP_LOCK_WAIT:-300}"
# Seconds between two attempts while the lock is held.
LOCK_POLL=5

# Runs apt-get with ARGS as the step WHAT, on one line: "setup: WHAT ... done".
# apt-get's own output is kept aside and shown only when the step fails.
# While another run holds the lock, waits and tries again.
apt_step() {
  local what="$1" log waited=0 status
  shift
  log="$(mktemp)"
  printf 'setup: %s ... ' "$what" >&2
  while :; do
    status=0
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
      echo "done" >&2
      rm -f "$log"
      return 0
    fi
    if ! grep -qiE "could not get lock|unable to lock|is another process using it" "$log"; then
      echo "failed (apt-get $1 exited with $status):" >&2
      cat "$log" >&2
      rm -f "$log"
      return "$status"
    fi
    if [ "$waited" -ge "$LOCK_WAIT" ]; then
      echo "failed:" >&2
      cat "$log" >&2
      echo "setup: another package manager run still holds the lock after ${LOCK_WAIT} s;" \
           "let it finish (or stop it), then run this again" >&2
      rm -f "$log"
      return "$status"
    fi
    if [ "$waited" -eq 0 ]; then
      printf '%s ' "waiting (up to ${LOCK_WAIT} s) for another package manager run" \
             "(apt, dpkg or an automatic update) that holds the lock ..." >&2
    fi
    sleep "$LOCK_POLL"
    waited=$((waited + LOCK_POLL))
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  apt_step "refreshing the package index" update -qq
  apt_step "installing ${missing[*]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser build compiles Bullet, SQLite and Dear ImGui from Debian's
# source packages, at the versions of the -dev packages the native build
# links.
"$(dirname "$0")/web-sources.sh"

# playwright-core for the browser tests, exactly as package-lock.json has
# it. The stamp holds the hash of the lock file and package.json that
# node_modules/ was installed from. No install scripts run, and no browser
# is downloaded: the tests drive Debian's Chromium.
cd "$(dirname "$0")/.."
node_major="$(node -p 'process.versions.node.split(".")[0]')"
if [ "$node_major" -lt 20 ]; then
  # Everything else works without it: only the browser tests stop, saying so.
  echo "setup: the browser tests need Node.js 20 or later, and $(command -v node) is" \
       "$(node --version): playwright-core is not installed" >&2
  exit 0
fi
lock_hash="$(cat package.json package-lock.json | sha256sum | cut -d' ' -f1)"
stamp=node_modules/.wildfang-lock-hash
if [ ! -d node_modules/playwright-core ] || [ "$(cat "$stamp" 2>/dev/null)" != "$lock_hash" ]; then
  log="$(mktemp)"
  printf 'setup: installing the browser tests'"'"' npm packages (npm ci) ... ' >&2
  if PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error \
       >"$log" 2>&1; then
    echo "$lock_hash" >"$stamp"
    echo "done" >&2
    rm -f "$log"
  else
    status=$?
    echo "failed (npm ci exited with $status):" >&2
    cat "$log" >&2
    rm -f "$log"
    exit "$status"
  fi
fi
