#!/usr/bin/env bash
# Fetches the Debian source packages the browser build compiles with
# emscripten (Bullet, SQLite, Dear ImGui), at exactly the versions of the
# -dev packages the native build links, into a cache outside the repository:
#   ${WILDFANG_WEB_SRC:-~/.cache/wildfang/web-src}/<source>-<version>/
# A deb-src list for this machine's Debian suite is written once (with sudo
# when not root). Idempotent: a package already unpacked is skipped.
set -euo pipefail

CACHE="${WILDFANG_WEB_SRC:-$HOME/.cache/wildfang/web-src}"
DEV_PACKAGES=(libbullet-dev libsqlite3-dev libimgui-dev)
LIST=/etc/apt/sources.list.d/wildfang-src.sources

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# "<source> <version>" of each -dev package, e.g. "bullet 3.24+dfsg-2".
wanted=()
for p in "${DEV_PACKAGES[@]}"; do
  line="$(dpkg-query -W -f='${source:Package} ${source:Version}' "$p" 2>/dev/null || true)"
  if [ -z "$line" ]; then
    echo "web-sources: $p is not installed; run scripts/setup.sh first" >&2
    exit 1
  fi
  wanted+=("$line")
done

missing=()
for w in "${wanted[@]}"; do
  read -r src ver <<<"$w"
  [ -f "$CACHE/$src-$ver/.unpacked" ] || missing+=("$w")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ ! -f "$LIST" ]; then
  # shellcheck disable=SC1091
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  if [ -z "$codename" ]; then
    echo "web-sources: /etc/os-release names no Debian suite (VERSION_CODENAME)" >&2
    exit 1
  fi
  echo "web-sources: adding Debian's source index for $codename ($LIST)" >&2
  $SUDO tee "$LIST" >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null
fi

mkdir -p "$CACHE"
for w in "${missing[@]}"; do
  read -r src ver <<<"$w"
  work="$(mktemp -d "$CACHE/.fetch-XXXXXX")"
  printf 'web-sources: fetching the source of %s %s ... ' "$src" "$ver" >&2
  if ! (cd "$work" && apt-get source -qq "$src=$ver" >"$work/log" 2>&1); then
    echo "failed:" >&2
    cat "$work/log" >&2
    echo "web-sources: Debian's source index has no $src $ver (the version the" \
         "native build uses); update the -dev packages (apt-get upgrade) and try again" >&2
    rm -rf "$work"
    exit 1
  fi
  # apt-get source unpacks into <source>-<upstream version>/.
  dir="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$src-*" | head -n1)"
  rm -rf "${CACHE:?}/$src-$ver"
  mv "$dir" "$CACHE/$src-$ver"
  touch "$CACHE/$src-$ver/.unpacked"
  rm -rf "$work"
  echo "done" >&2
done
