#!/usr/bin/env bash
# Runs one scenario script from the repository root with a fresh data
# directory of its own, so that relative paths in "# args:" lines work.
# A line "# exit: N" makes N the expected exit status (default 0).
# usage: run_scenario.sh WILDFANG SCRIPT [runner options...]
set -u
bin="$1"; script="$2"; shift 2
cd "$(dirname "$0")/../.."
want="$(sed -n 's/^# exit:[[:space:]]*\([0-9]*\).*/\1/p' "$script" | head -n 1)"
want="${want:-0}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$bin" run --data-dir "$data" "$@" "$script"
got=$?
if [ "$got" != "$want" ]; then
  echo "scenario $script: exit status $got, expected $want" >&2
  exit 1
fi
exit 0
