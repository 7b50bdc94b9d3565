#!/usr/bin/env bash
# A fuzz target's short run: every seed of DIR/corpus, then RUNS mutated
# inputs. New inputs go to a temporary folder, so the committed corpus stays
# as it is; a crash leaves its input in the current directory.
# Usage: run_short.sh TARGET DIR RUNS
set -euo pipefail
target="$1" dir="$2" runs="$3"
name="$(basename "$dir")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
args=(-runs="$runs" -seed=1 -timeout=25 -rss_limit_mb=4096 -print_final_stats=1)
[ -f "$dir/$name.dict" ] && args+=(-dict="$dir/$name.dict")
"$target" "${args[@]}" "$work" "$dir/corpus"
