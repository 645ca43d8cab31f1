#!/bin/sh
# Checks the Debian packages xinjian needs, at one of three levels, each the one before and more:
#   build    building the programs and their manual pages (make run, make install)
#   package  and the Debian package (make deb)
#   test     and every test and check (make test, make build, make windows, make fuzz)
# Missing packages are installed with apt-get when running as root; otherwise the exact apt-get
# line for the missing packages of that level is printed and the check fails.
#   check-deps.sh [build|package|test]          (default test)
#   check-deps.sh --list LEVEL                   prints the level's packages, checks nothing
list=""
if [ "${1:-}" = --list ]; then
  list=yes
  shift
fi
level=${1:-test}
case $level in
  build|package|test) ;;
  *) echo "check-deps.sh: the level is build, package or test, not '$level'" >&2; exit 2 ;;
esac
missing=""
need() {  # need PACKAGE TEST...
  pkg=$1; shift
  if [ -n "$list" ] || ! "$@" >/dev/null 2>&1; then missing="$missing $pkg"; fi
}
have_file() { for f in "$@"; do [ -e "$f" ] && return 0; done; return 1; }

# build: the programs, their command lines and terminal, and xinjian-pdf with cairo and pango
# and a font with the Chinese characters.
need cmake command -v cmake
need g++ command -v g++
need make command -v make
need libncurses-dev have_file /usr/include/ncursesw/curses.h /usr/include/ncurses.h
need libcli11-dev have_file /usr/include/CLI/CLI.hpp
need pkg-config command -v pkg-config
need libcairo2-dev have_file /usr/include/cairo/cairo-pdf.h
need libpango1.0-dev have_file /usr/include/pango-1.0/pango/pangocairo.h
need fonts-noto-cjk have_file /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc \
  /usr/share/fonts/truetype/wqy/wqy-microhei.ttc

if [ "$level" != build ]; then
  # package: the dependencies computed from the binaries (dpkg-shlibdeps, which CPack finds the
  # binaries for with file).
  need dpkg-dev command -v dpkg-shlibdeps
  need file command -v file
fi

if [ "$level" = test ]; then
  need libgtest-dev have_file /usr/include/gtest/gtest.h
  # The format check, and the layer and link checks.
  need clang-format command -v clang-format
  need python3 command -v python3
  # The terminal tests: tmux, and an xterm on a virtual X display, driven with xdotool.
  need tmux command -v tmux
  need xterm command -v xterm
  need xvfb command -v Xvfb
  need xdotool command -v xdotool
  # The fuzz targets.
  need clang command -v clang++
  need libclang-rt-dev have_file /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a
  # The print-queue tests: a private cupsd, its clients, and pdftotext to read the PDF it prints.
  need cups command -v /usr/sbin/cupsd
  need cups-client command -v /usr/sbin/lpadmin
  need cups-client command -v lp
  need cups-bsd command -v lpr
  need poppler-utils command -v pdftotext
  # make windows: mingw-w64 with the posix thread model, and GoogleTest's sources to build for
  # it; make test-windows and the wine session tests run the Windows build under wine.
  need g++-mingw-w64-x86-64-posix command -v x86_64-w64-mingw32-g++-posix
  need mingw-w64-x86-64-dev have_file /usr/share/mingw-w64/include/windows.h
  need googletest have_file /usr/src/googletest/CMakeLists.txt
  need wine command -v wine
  need wine64 have_file /usr/lib/wine/wine64
  # The manual pages' check; the package check's lint and the clean Debian root it installs the
  # package into.
  need man-db command -v man
  need groff-base command -v nroff
  need lintian command -v lintian
  need mmdebstrap command -v mmdebstrap
fi

[ -z "$missing" ] && exit 0
# Each package once, in a stable order.
if [ -n "$list" ]; then
  printf '%s\n' $missing | sort -u
  exit 0
fi
missing=$(printf '%s\n' $missing | sort -u | tr '\n' ' ')
if [ "$(id -u)" = 0 ]; then
  echo "Installing missing dependencies ($level):$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q $missing || exit 1
else
  echo "Missing dependencies ($level). Install them with:" >&2
  echo "  sudo apt-get install -y $missing" >&2
  exit 1
fi
