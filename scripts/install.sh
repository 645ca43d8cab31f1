#!/bin/sh
# Installs what the build folder BUILD holds under PREFIX (default /usr/local), below DESTDIR
# when it is set, and keeps the list of the installed files in INSTALLED (default
# BUILD/installed-files.txt) for scripts/uninstall.sh. It never writes over a file that a Debian
# package owns (the xinjian package's under /usr, say): it installs nothing then, and names them.
#   [PREFIX=P] [DESTDIR=D] [INSTALLED=LIST] scripts/install.sh BUILD
set -e
here=$(dirname "$0")
build=$1
prefix=${PREFIX:-/usr/local}
installed=${INSTALLED:-$build/installed-files.txt}
# The files, staged first in a folder of the script's own.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$stage.log" 2>&1 || {
  cat "$stage.log" >&2
  rm -f "$stage.log"
  exit 1
}
rm -f "$stage.log"
owned=$(sed "s|^$stage||" "$build/install_manifest.txt" | sh "$here/package-owned.sh")
if [ -n "$owned" ]; then
  echo "install: not installing under $prefix: these files belong to a Debian package:" >&2
  printf '%s\n' "$owned" | sed 's/^/  /' >&2
  echo "install: choose another PREFIX (the default /usr/local), or remove the package" >&2
  exit 1
fi
cmake --install "$build" --prefix "$prefix"
cp "$build/install_manifest.txt" "$installed"
# CUPS reads MIME rules only from its own folders: under any prefix but the package's /usr it
# is pointed at them by links.
case $prefix in
  /usr|/usr/) ;;
  *)
    mime=$(printf '%s' "$prefix" | sed 's|/*$||')/share/cups/mime
    echo "For the XINJIAN print queue, point CUPS at the MIME rules and restart it:"
    echo "  sudo ln -sf $mime/xinjian.types $mime/xinjian.convs /etc/cups/"
    echo "  sudo systemctl restart cups"
    ;;
esac
