#!/usr/bin/env bash
# Configures and builds the fuzz targets (tests/fuzz) with clang in
# build/test-fuzz: the libraries they need, with coverage for libFuzzer and
# with ASan and UBSan. Used by ./test and ./fuzz. With ON or OFF as the first
# argument warnings are errors or not (./test gives ON in CI); without it the
# folder keeps its setting (OFF at first). ccache is used when installed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/test-fuzz
werror=()
[ -n "${1:-}" ] && werror=(-DWILDFANG_WERROR="$1")
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
fi
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWILDFANG_FUZZ=ON \
  "${werror[@]}" "${launcher[@]}" >/dev/null
cmake --build "$dir" --target fuzz_targets -j"${WILDFANG_BUILD_JOBS:-$(nproc)}"
