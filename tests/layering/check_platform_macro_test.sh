#!/usr/bin/env bash
# The platform-macro check on fixture trees: the macro in src/engine and
# src/web passes; in game code, a program or a test it fails and names the file.
set -u
check="$(dirname "$0")/check_platform_macro.sh"
macro="__EMSCRIP""TEN__"
status=0
for case in "src/engine/a.cpp:0" "src/web/b.cpp:0" "src/level/c.cpp:1" "app/d.cpp:1" "tests/e.cpp:1" "src/webby/f.cpp:1"; do
  file="${case%%:*}" want="${case##*:}"
  dir="$(mktemp -d)"
  mkdir -p "$dir/$(dirname "$file")"
  printf '#if defined(%s)\n#endif\n' "$macro" >"$dir/$file"
  out="$("$check" "$dir" 2>&1)"
  got=$?
  if [ "$got" -ne "$want" ]; then
    echo "$file: the check exited $got, expected $want: $out" >&2
    status=1
  elif [ "$want" -eq 1 ] && ! grep -qF "$file" <<<"$out"; then
    echo "$file: the check failed without naming the file: $out" >&2
    status=1
  fi
  rm -rf "$dir"
done
exit $status
