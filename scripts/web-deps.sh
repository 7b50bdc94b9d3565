#!/usr/bin/env bash
# Compiles the browser build's libraries with emscripten from the Debian
# source packages scripts/web-sources.sh fetched: Bullet (LinearMath,
# BulletCollision, BulletDynamics), SQLite (its amalgamation made by its own
# build) and Dear ImGui with its OpenGL3 backend.
#
# The result goes to a cache keyed by the source versions, the compiler and
# the flags, so that a rebuild of the game does not rebuild these:
#   ${WILDFANG_WEB_DEPS:-~/.cache/wildfang/web-deps}/<key>/{include,lib}
# Prints the folder of the result on its last line.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SRC_CACHE="${WILDFANG_WEB_SRC:-$HOME/.cache/wildfang/web-src}"
DEPS_CACHE="${WILDFANG_WEB_DEPS:-$HOME/.cache/wildfang/web-deps}"
# Debian's emscripten finds its JavaScript tools' modules (acorn) here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

CFLAGS=(-O2)
SQLITE_FLAGS=(-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
              -DSQLITE_DQS=0 -DSQLITE_ENABLE_COLUMN_METADATA)

srcdir() {  # the unpacked source of the -dev package $1
  local line src ver
  line="$(dpkg-query -W -f='${source:Package} ${source:Version}' "$1")"
  read -r src ver <<<"$line"
  if [ ! -f "$SRC_CACHE/$src-$ver/.unpacked" ]; then
    echo "web-deps: no source of $src $ver in $SRC_CACHE; run scripts/setup.sh" >&2
    exit 1
  fi
  echo "$SRC_CACHE/$src-$ver"
}

BULLET="$(srcdir libbullet-dev)"
SQLITE="$(srcdir libsqlite3-dev)"
IMGUI="$(srcdir libimgui-dev)"

key="$( {
  basename "$BULLET"; basename "$SQLITE"; basename "$IMGUI"
  emcc --version 2>/dev/null | head -n1
  echo "${CFLAGS[*]} ${SQLITE_FLAGS[*]}"
  sha256sum "$0"
} | sha256sum | cut -c1-16)"
OUT="$DEPS_CACHE/$key"
if [ -f "$OUT/.done" ]; then
  echo "$OUT"
  exit 0
fi

rm -rf "$OUT"
mkdir -p "$OUT/include" "$OUT/lib" "$OUT/obj"
JOBS="${WILDFANG_WEB_JOBS:-4}"

echo "web-deps: building Bullet, SQLite and Dear ImGui for the browser into $OUT" >&2

# Bullet: its own one-file-per-library sources.
for lib in LinearMath BulletCollision BulletDynamics; do
  (cd "$BULLET/src" && em++ "${CFLAGS[@]}" -w -I. -c "bt${lib}All.cpp" -o "$OUT/obj/$lib.o") &
done

# SQLite: the amalgamation, made by its own build in a scratch copy.
(
  work="$OUT/obj/sqlite-build"
  mkdir -p "$work"
  cd "$work"
  "$SQLITE/configure" --disable-tcl >configure.log 2>&1 ||
    { cat configure.log >&2; exit 1; }
  make sqlite3.c >make.log 2>&1 || { cat make.log >&2; exit 1; }
  cp sqlite3.h "$OUT/include/"
  emcc "${CFLAGS[@]}" "${SQLITE_FLAGS[@]}" -w -c sqlite3.c -o "$OUT/obj/sqlite3.o"
  cd "$OUT" && rm -rf "$work"
) &

# Dear ImGui and its OpenGL3 backend (OpenGL ES 3 under emscripten).
mkdir -p "$OUT/include/backends"
cp "$IMGUI"/imgui.h "$IMGUI"/imconfig.h "$IMGUI"/imgui_internal.h "$IMGUI"/imstb_*.h "$OUT/include/"
cp "$IMGUI"/backends/imgui_impl_opengl3.h "$IMGUI"/backends/imgui_impl_opengl3_loader.h \
  "$OUT/include/backends/"
for f in imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_opengl3; do
  (cd "$IMGUI" && em++ "${CFLAGS[@]}" -w -I. -c "$f.cpp" -o "$OUT/obj/$(basename "$f").o") &
  while [ "$(jobs -r | wc -l)" -ge "$JOBS" ]; do sleep 0.2; done
done

status=0
for job in $(jobs -p); do wait "$job" || status=1; done
if [ $status -ne 0 ]; then
  echo "web-deps: a library failed to build (above)" >&2
  exit 1
fi

(cd "$BULLET/src" && find LinearMath BulletCollision BulletDynamics -name '*.h' -print0 |
  cpio -0pdm --quiet "$OUT/include/") 2>/dev/null ||
  (cd "$BULLET/src" && find LinearMath BulletCollision BulletDynamics -name '*.h' \
    -exec install -D -m644 {} "$OUT/include/{}" \;)
cp "$BULLET"/src/btBulletCollisionCommon.h "$BULLET"/src/btBulletDynamicsCommon.h "$OUT/include/"

emar rcs "$OUT/lib/libbullet.a" "$OUT/obj/LinearMath.o" "$OUT/obj/BulletCollision.o" "$OUT/obj/BulletDynamics.o"
emar rcs "$OUT/lib/libsqlite3.a" "$OUT/obj/sqlite3.o"
emar rcs "$OUT/lib/libimgui.a" "$OUT"/obj/imgui*.o
rm -rf "$OUT/obj"
touch "$OUT/.done"
echo "$OUT"
