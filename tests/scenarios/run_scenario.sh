#!/usr/bin/env bash
# Runs one scenario script from the repository root with a fresh data
# directory of its own, so that relative paths in "# args:" lines work.
# usage: run_scenario.sh WILDFANG SCRIPT [runner options...]
set -u
bin="$1"; script="$2"; shift 2
cd "$(dirname "$0")/../.."
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$bin" run --data-dir "$data" "$@" "$script"
