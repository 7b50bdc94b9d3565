#!/usr/bin/env bash
# Draws the README's pictures into docs/screenshots/ (or the folder given as
# the first argument): the launch screen, the daily reward, the main menu in
# English and in Japanese, the creature store, level selection, settings, and
# a level, then each place (a town, a beach, a harbour) with each creature
# and a level of each mission kind (a rescue, an escape, a chase), and the
# effects of play as the autopilot plays (catches, running dust). Each
# picture is drawn off-screen by the game itself (`wildfang --screenshot`),
# on a fresh saved game of its own in a temporary folder, so the player's
# saved game is never read or changed.
#
#   scripts/screenshots.sh [OUT_DIR]
#
# WILDFANG names the program to use (default: build/release/wildfang, built
# first when it is missing).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${1:-$ROOT/docs/screenshots}"
BIN="${WILDFANG:-$ROOT/build/release/wildfang}"

if [ ! -x "$BIN" ]; then
  echo "screenshots: building $BIN" >&2
  cmake -S "$ROOT" -B "$ROOT/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$ROOT/build/release" -j4 --target wildfang wildfang_window >/dev/null
fi
mkdir -p "$OUT"

SAVES="$(mktemp -d "${TMPDIR:-/tmp}/wildfang-screenshots-XXXXXX")"
trap 'rm -rf "$SAVES"' EXIT

# shot NAME ARGS...: one picture, on a saved game nobody else uses.
shot() {
  local name="$1"
  shift
  local data
  data="$(mktemp -d "$SAVES/$name-XXXXXX")"
  if ! "$BIN" --data-dir "$data" "$@" --screenshot "$OUT/$name.png" >"$data/log.txt" 2>&1; then
    echo "screenshots: $name failed:" >&2
    grep -v '^log: ' "$data/log.txt" >&2 || true
    exit 1
  fi
  echo "$OUT/$name.png"
}

# The daily reward opens over the menu on every start; these close it first
# (claiming day 1 makes the close button appear).
CLOSE_DAILY=(--click btnDailyClaim --click btnDailyRewardOk --click btnDailyClose)

shot launch --frames 20
shot daily_reward --scene ZKV_Menu1 --frames 60
shot menu --scene ZKV_Menu1 --frames 60 "${CLOSE_DAILY[@]}"
shot menu_japanese --scene ZKV_Menu1 --frames 60 "${CLOSE_DAILY[@]}" \
  --click btnSetting --click btnJapanese --click btnBackMenu
shot store --scene ZKV_Menu1 --frames 120 "${CLOSE_DAILY[@]}" --click btnPlay --click mode1
shot level_selection --scene ZKV_Menu1 --frames 60 "${CLOSE_DAILY[@]}" --click btnPlay --click mode1 \
  --click btnSelect
shot settings --scene ZKV_Menu1 --frames 60 "${CLOSE_DAILY[@]}" --click btnSetting
shot menu_portrait --scene ZKV_Menu1 --frames 60 --size 720x1280 "${CLOSE_DAILY[@]}"
shot level0 --level 0 --quality 2 --click btnOk --frames 150

# Each place with each creature: the town of level 0, the beach of level 6
# and the harbour of level 17 (levels whose start faces the water).
creatures=(dino croc snake dino2)
for place in town:0 beach:6 harbour:17; do
  for k in 0 1 2 3; do
    shot "${place%%:*}_${creatures[$k]}" --level "${place##*:}" --creature "$k" --quality 2 --click btnOk --frames 150
  done
done
# A level of each mission kind.
shot mission_rescue --level 3 --quality 2 --click btnOk --frames 150
shot mission_escape --level 5 --quality 2 --click btnOk --frames 150
shot mission_chase --level 16 --quality 2 --click btnOk --frames 420
# The effects of play, as the autopilot plays: the dinosaur's catch (the
# burst and the gold popping up), the dust it raises running, the
# crocodile's catch on the beach and the snake's in the town.
shot effect_catch --level 0 --creature 0 --quality 2 --autopilot --click btnOk --frames 112
shot effect_dust --level 0 --creature 0 --quality 2 --autopilot --click btnOk --frames 70
shot effect_croc_catch --level 6 --creature 1 --quality 2 --autopilot --click btnOk --frames 270
shot effect_snake_catch --level 0 --creature 2 --quality 2 --autopilot --click btnOk --frames 200
