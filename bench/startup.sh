#!/usr/bin/env bash
# Times the game from process start to its first frame, as a whole: the
# shipped program starts, opens a fresh saved game, loads the first scene and
# plays one frame, then exits. Prints the fastest and the median of RUNS.
#   bench/startup.sh WILDFANG [RUNS]
set -euo pipefail
bin="$1"
runs="${2:-20}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'frames 1\n' >"$work/one-frame.wfs"

measure() {  # LABEL, then the runner's options
  local label="$1"; shift
  local times=()
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/data"
    local start end
    start=$(date +%s%N)
    "$bin" run --data-dir "$work/data" "$@" "$work/one-frame.wfs" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v label="$label" -v n="$runs" '
    { t[NR] = $1 }
    END { printf "%-44s min %7.1f ms   median %7.1f ms   (%d runs)\n", label, t[1] / 1000, t[int((n + 1) / 2)] / 1000, n }'
}

measure "start to first frame: level 0" --scene Gameplay
measure "start to first frame: launch scene" --scene 0
