#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: packages already installed are skipped; the package index is
# refreshed once before anything is installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libglm-dev
  libhowardhinnant-date-dev libcurl4-openssl-dev libcli11-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the windowed client: SDL2, Dear ImGui with its SDL2 and OpenGL3 backends
  # (and the stb library it is built on, which also writes the screenshots),
  # OpenGL headers, a font for the widgets
  libsdl2-dev libimgui-dev libstb-dev libgl-dev fonts-dejavu-core
  # its tests and benchmark: a virtual X server and Mesa's software OpenGL
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  # the tests' loopback HTTPS server (the world clock's tests)
  libssl-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
