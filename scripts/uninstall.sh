#!/bin/sh
# Removes the files scripts/install.sh installed: those its list INSTALLED names (default
# BUILD/installed-files.txt), below DESTDIR when it is set, as it was for the install. Then it
# removes the folders of xinjian's own (named xinjian, and the folders in them) that are left
# empty; the folders xinjian shares with other programs (bin, share/man/man1, CUPS's folders)
# stay.
#   [DESTDIR=D] [INSTALLED=LIST] scripts/uninstall.sh BUILD
build=$1
installed=${INSTALLED:-$build/installed-files.txt}
if [ ! -r "$installed" ]; then
  echo "uninstall: $installed is missing: nothing was installed from $build" >&2
  exit 1
fi
status=0
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  path=${DESTDIR:-}$file
  if [ -e "$path" ] || [ -L "$path" ]; then
    rm -f "$path" || status=1
  fi
  folder=$(dirname "$file")
  while :; do
    case $folder/ in */xinjian/*) ;; *) break ;; esac
    rmdir "${DESTDIR:-}$folder" 2>/dev/null || break
    folder=$(dirname "$folder")
  done
done <"$installed"
[ "$status" = 0 ] && rm -f "$installed"
exit $status
