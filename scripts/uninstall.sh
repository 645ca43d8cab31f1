#!/bin/sh
# Removes the files scripts/install.sh installed: those its list INSTALLED names (default
# BUILD/installed-files.txt), below DESTDIR when it is set, as it was for the install. A file that
# a Debian package owns by now (a package installed over them) is kept, and named. Then it
# removes the folders of xinjian's own (named xinjian, and the folders in them) that are left
# empty; the folders xinjian shares with other programs (bin, share/man/man1, CUPS's folders)
# stay.
#   [DESTDIR=D] [INSTALLED=LIST] scripts/uninstall.sh BUILD
here=$(dirname "$0")
build=$1
installed=${INSTALLED:-$build/installed-files.txt}
if [ ! -r "$installed" ]; then
  echo "uninstall: $installed is missing: nothing was installed from $build" >&2
  exit 1
fi
owned=$(sh "$here/package-owned.sh" <"$installed" | sed 's/^.*: //')
status=0
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  if [ -n "$owned" ] && printf '%s\n' "$owned" | grep -qxF -- "$file"; then
    echo "uninstall: keeping $file: it belongs to a Debian package" >&2
    continue
  fi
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
# The links to the MIME rules that make install suggested, if they were made and now lead nowhere.
for rule in xinjian.types xinjian.convs; do
  link=${DESTDIR:-}/etc/cups/$rule
  if [ -L "$link" ] && [ ! -e "$link" ]; then
    echo "uninstall: /etc/cups/$rule now leads nowhere: sudo rm /etc/cups/$rule" >&2
  fi
done
[ "$status" = 0 ] && rm -f "$installed"
exit $status
