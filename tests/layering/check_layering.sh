#!/usr/bin/env bash
# Checks the layering of the build tree BUILD_DIR, whose game folders under
# src/ are GAME_FOLDERS:
# - the probes: game code and client code that include public engine headers
#   build; game code and client code that include a private one fail because
#   the header is not found;
# - the includes, both ways: nothing under src/engine/ includes a client or a
#   game header; nothing under src/client/ includes a private engine header or
#   a game header; no game source includes the client's headers or
#   engine/Platform.h (the game knows nothing of the platform it runs on);
#   the browser page's layer (src/web/) keeps to the client's rule;
# - the creatures and the world actors reach the level through the level
#   session and the controller's interface, never through level/GameManager.h.
# usage: check_layering.sh BUILD_DIR GAME_FOLDER...
set -u
dir="$1"
shift
game_folders=("$@")
if [ ${#game_folders[@]} -eq 0 ]; then
  echo "usage: check_layering.sh BUILD_DIR GAME_FOLDER..." >&2
  exit 2
fi
src="$(cd "$(dirname "$0")/../../src" && pwd)"
status=0

# A probe that must build, and one that must fail for want of HEADER alone.
probe_pair() {
  local what="$1" public="$2" private="$3" header="$4" out
  if ! out="$(cmake --build "$dir" --target "$public" 2>&1)"; then
    echo "a $what source with public engine headers does not build:" >&2
    echo "$out" >&2
    status=1
    return
  fi
  if out="$(cmake --build "$dir" --target "$private" 2>&1)"; then
    echo "a $what source that includes a private engine header built; it must not" >&2
    status=1
    return
  fi
  if ! grep -q "$header" <<<"$out" || ! grep -qi "no such file" <<<"$out"; then
    echo "the $what private-header probe failed for another reason than the missing header:" >&2
    echo "$out" >&2
    status=1
  fi
}
probe_pair game layering_public_probe layering_private_probe "Scheduler.h"
probe_pair client layering_client_public_probe layering_client_private_probe "AudioModule.h"

# Files under the folders FOLDER... (below src/) with an include matching PATTERN.
includes() {
  local pattern="$1"
  shift
  local paths=()
  for f in "$@"; do [ -d "$src/$f" ] && paths+=("$src/$f"); done
  [ ${#paths[@]} -gt 0 ] || return 1
  grep -rlE "#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "${paths[@]}"
}
forbid() {
  local why="$1" found
  shift
  if found="$(includes "$@")"; then
    echo "$why:" >&2
    echo "$found" >&2
    status=1
  fi
}
game_pattern="$(IFS='|'; echo "${game_folders[*]}")"
forbid "these engine files include a client or game header; the engine knows neither" \
  "($game_pattern|client|web)/|[^\">]*\.\./" engine
forbid "these platform files (the window, the browser page) include a private engine header or a game header; use the engine's public headers (engine/Platform.h)" \
  "engine/[^\">]*/|($game_pattern)/|[^\">]*\.\./" client web
forbid "these game files include the client's or the platform's headers; the game knows nothing of the platform" \
  "client/|engine/Platform\.h" "${game_folders[@]}"
forbid "these creature and world files include level/GameManager.h; use level/LevelSession.h or level/LevelController.h" \
  "level/GameManager\.h[\">]" creatures world

[ $status -eq 0 ] || exit 1
echo "layering holds: public headers build and private ones are not found, for game and client code; the engine includes no client or game header, the client and the browser layer no private engine or game header, the game no platform header; creatures and world actors do not include level/GameManager.h"
