#!/usr/bin/env bash
# Builds the two layering probes of the build tree BUILD_DIR: game code that
# includes a public engine header builds; game code that includes a private
# one fails because the header is not found. Then checks that the creatures
# and the world actors reach the level through the level session and the
# controller's interface, never through level/GameManager.h.
# usage: check_layering.sh BUILD_DIR
set -u
dir="$1"
if ! out="$(cmake --build "$dir" --target layering_public_probe 2>&1)"; then
  echo "a game source with public engine headers does not build:" >&2
  echo "$out" >&2
  exit 1
fi
if out="$(cmake --build "$dir" --target layering_private_probe 2>&1)"; then
  echo "a game source that includes a private engine header built; it must not" >&2
  exit 1
fi
if ! grep -q "Scheduler.h" <<<"$out" || ! grep -qi "no such file" <<<"$out"; then
  echo "the private-header probe failed for another reason than the missing header:" >&2
  echo "$out" >&2
  exit 1
fi
src="$(cd "$(dirname "$0")/../../src" && pwd)"
if found="$(grep -rlE '#[[:space:]]*include[[:space:]]*[<"]level/GameManager\.h[>"]' "$src/creatures" "$src/world")"; then
  echo "these creature and world files include level/GameManager.h; use level/LevelSession.h or level/LevelController.h:" >&2
  echo "$found" >&2
  exit 1
fi
echo "layering holds: public headers build, private ones are not found, creatures and world actors do not include level/GameManager.h"
