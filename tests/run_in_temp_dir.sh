#!/usr/bin/env bash
# Runs a wildfang command with a fresh data directory of its own.
# usage: run_in_temp_dir.sh WILDFANG ARGS...
set -u
bin="$1"; shift
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$bin" "$@" --data-dir "$data"
