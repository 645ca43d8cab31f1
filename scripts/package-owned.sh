#!/bin/sh
# Prints, of the paths given on standard input (one a line, as installed: without DESTDIR), those
# that a Debian package owns, as "PACKAGE: PATH", in the dpkg database of the root DESTDIR (the
# system's when DESTDIR is empty; none when that root has no dpkg database or dpkg is missing).
# make install and make uninstall use it to leave every package's files alone.
#   [DESTDIR=D] scripts/package-owned.sh <PATHS
root=${DESTDIR:-/}
if ! command -v dpkg-query >/dev/null 2>&1 || [ ! -f "$root/var/lib/dpkg/status" ]; then
  cat >/dev/null
  exit 0
fi
# dpkg-query -S takes a path as a pattern: only whole lines that name the path itself count.
paths=$(cat)
[ -n "$paths" ] || exit 0
printf '%s\n' "$paths" | tr '\n' '\0' | xargs -0 dpkg-query --root="$root" -S 2>/dev/null |
  while IFS= read -r line; do
    path=${line#*: }
    printf '%s\n' "$paths" | grep -qxF -- "$path" && printf '%s\n' "$line"
  done
exit 0
