#!/bin/sh
# Installs what the build folder BUILD holds under PREFIX (default /usr/local), below DESTDIR
# when it is set, and keeps the list of the installed files in INSTALLED (default
# BUILD/installed-files.txt) for scripts/uninstall.sh.
#   [PREFIX=P] [DESTDIR=D] [INSTALLED=LIST] scripts/install.sh BUILD
set -e
build=$1
prefix=${PREFIX:-/usr/local}
installed=${INSTALLED:-$build/installed-files.txt}
cmake --install "$build" --prefix "$prefix"
cp "$build/install_manifest.txt" "$installed"
