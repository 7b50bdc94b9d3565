#!/usr/bin/env bash
# Our crowd (Crowd/N) side by side with the same crowd in Godot 3
# (../shared/peers/godot-crowd, run with Debian's godot3-server), in
# interleaved rounds: each round runs Godot and then ours for every N. Prints
# per N the fastest and the median time per frame of each and the ratio of
# the medians, and the load average before and after.
#   bench/crowd_vs_godot.sh BENCH PEER_DIR [ROUNDS] [N...]
#   bench/crowd_vs_godot.sh build/release/wildfang_bench ../shared/peers/godot-crowd 3 1000 10000
set -euo pipefail
bench="$1"
peer="$2"
rounds="${3:-3}"
shift $(($# < 3 ? $# : 3))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)
command -v godot3-server >/dev/null || { echo "godot3-server is missing: apt-get install -y godot3-server" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

godot_frames() {  # fewer measured frames for large crowds, which take long each
  if [ "$1" -ge 100000 ]; then echo 10; elif [ "$1" -ge 10000 ]; then echo 120; else echo 600; fi
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; r++)); do
  for n in "${sizes[@]}"; do
    godot3-server --path "$peer" --fixed-fps 60 --disable-render-loop -- --n="$n" --frames="$(godot_frames "$n")" 2>/dev/null |
      sed -n 's/.*mean_us_per_frame=\([0-9.]*\).*/\1/p' >>"$work/godot-$n"
    "$bench" --benchmark_filter="^Crowd/$n\$" --benchmark_format=csv 2>/dev/null |
      awk -F, '$1 ~ /^"?Crowd\// { t = $3; u = $5; gsub(/"/, "", u)
        if (u == "ms") t *= 1000; else if (u == "ns") t /= 1000; else if (u == "s") t *= 1e6; print t }' >>"$work/ours-$n"
  done
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"

stats() {  # FILE -> "min median"
  sort -g "$1" | awk '{ t[NR] = $1 } END { printf "%.1f %.1f", t[1], t[int((NR + 1) / 2)] }'
}
printf '%-8s %22s %22s %8s\n' N "Godot 3 min/median µs" "ours min/median µs" ratio
for n in "${sizes[@]}"; do
  read -r gmin gmed <<<"$(stats "$work/godot-$n")"
  read -r omin omed <<<"$(stats "$work/ours-$n")"
  awk -v n="$n" -v a="$gmin" -v b="$gmed" -v c="$omin" -v d="$omed" \
    'BEGIN { printf "%-8s %10.1f / %9.1f %10.1f / %9.1f %7.1fx\n", n, a, b, c, d, b / d }'
done
