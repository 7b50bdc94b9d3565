#!/usr/bin/env bash
# Runs one scenario script from the repository root with a fresh data
# directory of its own. The runner reads the script's "# args:" and
# "# exit:" lines itself, so this is what running it by hand does too.
# usage: run_scenario.sh WILDFANG SCRIPT
set -u
bin="$1"; script="$2"
cd "$(dirname "$0")/../.."
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$bin" run --data-dir "$data" "$script"
