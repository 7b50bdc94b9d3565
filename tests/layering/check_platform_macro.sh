#!/usr/bin/env bash
# The browser is a platform layer, chosen at build time: the compiler's
# macro for the browser build may appear in the engine (src/engine) and in
# the browser layer (src/web) only, never in game code, the programs, the
# tests or the tools. Scans the files git tracks, and any new ones not yet
# added; with a fixture folder as FOLDER, scans that instead (the check's
# own test).
# usage: check_platform_macro.sh [FOLDER]
set -u
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
# Spelt in two halves, so that this file does not name it.
macro="__EMSCRIP""TEN__"
cd "$root" || exit 2
if git rev-parse --is-inside-work-tree >/dev/null 2>&1 && [ -z "${1:-}" ]; then
  files="$(git ls-files --cached --others --exclude-standard)"
else
  files="$(find . -type f | sed 's|^\./||')"
fi
found="$(grep -v -E '^(src/engine|src/web)/' <<<"$files" | grep -v '^$' |
  while IFS= read -r f; do [ -f "$f" ] && grep -lF -- "$macro" "$f"; done)"
if [ -n "$found" ]; then
  echo "these files name the browser build's macro, which belongs in src/engine or src/web only:" >&2
  echo "$found" >&2
  exit 1
fi
echo "the browser build's macro appears only in src/engine and src/web"
