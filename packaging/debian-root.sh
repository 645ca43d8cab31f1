#!/bin/sh
# Makes, or finds made already, the tarball of a clean Debian root of this machine's release:
# mmdebstrap's minbase with the packages INCLUDES (comma-separated), from the archive apt uses
# here. It is kept as CACHE/root.tar with the list it was made with, and made again when the
# list or the release changes. Prints the tarball's path; prints why on standard output and
# exits 1 when mmdebstrap could not make it (the archive out of reach, say).
#   debian-root.sh CACHE INCLUDES
cache=$1 includes=$2
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-stable}")
if [ "$(cat "$cache/includes" 2>/dev/null)" != "$suite $includes" ] || [ ! -f "$cache/root.tar" ]; then
  mkdir -p "$cache"
  rm -f "$cache/root.tar" "$cache/includes"
  if ! mmdebstrap --variant=minbase --mode=root --include="$includes" "$suite" \
      "$cache/root-new.tar" >"$cache/mmdebstrap.log" 2>&1; then
    rm -f "$cache/root-new.tar"
    echo "mmdebstrap could not make a $suite root: $(tail -n 3 "$cache/mmdebstrap.log" | tr '\n' ' ')"
    exit 1
  fi
  mv "$cache/root-new.tar" "$cache/root.tar"
  echo "$suite $includes" >"$cache/includes"
fi
echo "$cache/root.tar"
