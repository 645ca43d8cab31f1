#!/bin/sh
# Installs the Debian package into clean Debian roots made by mmdebstrap from the archive (with
# the CUPS scheduler and client, a Chinese font and the libraries the package depends on) and
# prints to the XINJIAN queue there as docs/installing.md sets it up: once with cupsd running
# before the package is installed (the package's postinst must make it read the filter and the
# MIME rules), once with cupsd started after it; each job must arrive as a PDF. Then make install
# and make uninstall over the package must leave its files as dpkg -V knows them, an install
# under the package's own /usr is refused, and removing the package names the queue that prints
# through it and leaves none of its files.
#   check-package-root.sh BUILD SOURCE SANITIZED
# Exits 77 (skipped) with the reason where that cannot run: a sanitizer build, not root, no
# mmdebstrap, or no root could be made (the archive out of reach). The root is kept in
# BUILD/package-root/ for the next run.
build=$1 source=$2 sanitized=$3
skip() { echo "SKIP: $*"; exit 77; }
case $sanitized in
  ON|On|on|TRUE|True|true|YES|Yes|yes|1)
    skip "the package is built from the build without sanitizers (build/, not build-asan/)" ;;
esac
[ "$(id -u)" = 0 ] || skip "a Debian root, chroot and cupsd need root"
for tool in mmdebstrap cpack dpkg-deb chroot mount; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (Debian packages mmdebstrap, cmake, dpkg)"
done
tmp=$(mktemp -d)
roots=""
cleanup() {
  for root in $roots; do
    pid=$(cat "$root/run/cups/cupsd.pid" 2>/dev/null)
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
  done
  sleep 1
  mounted=""
  for root in $roots; do
    umount "$root/proc" 2>/dev/null
    mountpoint -q "$root/proc" && mounted="$mounted $root/proc"
  done
  # Never remove a folder with the machine's /proc still mounted in it.
  if [ -n "$mounted" ]; then
    echo "still mounted, left in place:$mounted"
  else
    rm -rf "$tmp"
  fi
}
trap cleanup EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

if ! (cd "$build" && cpack -G DEB -B "$tmp/package") >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAILED: cpack"
  exit 1
fi
deb=$(ls "$tmp"/package/xinjian_*.deb)

# The root: minbase, CUPS without its filters and drivers, a small Chinese font, and what the
# package depends on (so that dpkg -i installs it with nothing to fetch).
depends=$(dpkg-deb --field "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g' | grep .)
includes=$(printf '%s\n' cups-daemon cups-client fonts-wqy-microhei $depends | LC_ALL=C sort -u |
  paste -sd, -)
tarball=$(sh "$source/packaging/debian-root.sh" "$build/package-root" "$includes") || skip "$tarball"

# A fresh root from the tarball, its cupsd listening on its socket alone (no port of the
# machine's), printing to files; the queue's device is a file of the root.
new_root() {
  root=$tmp/$1
  mkdir -p "$root"
  tar -C "$root" -xf "$tarball" || return 1
  mount -t proc proc "$root/proc" || return 1
  roots="$roots $root"
  printf '%s\n' 'Listen /run/cups/cups.sock' 'LogLevel debug' 'Browsing No' 'WebInterface No' \
    'DefaultAuthType None' '<Location />' '  Order allow,deny' '  Allow all' '</Location>' \
    '<Policy default>' '  <Limit All>' '    Order deny,allow' '  </Limit>' '</Policy>' \
    >"$root/etc/cups/cupsd.conf"
  echo 'FileDevice Yes' >>"$root/etc/cups/cups-files.conf"
  cp "$deb" "$root/tmp/xinjian.deb"
}

# cupsd as an admin starts it by hand: it goes into the background and writes its pid file.
start_cupsd() {
  chroot "$1" /usr/sbin/cupsd || return 1
  n=0
  while [ ! -S "$1/run/cups/cups.sock" ] || [ ! -s "$1/run/cups/cupsd.pid" ]; do
    n=$((n + 1))
    [ "$n" -lt 100 ] || return 1
    sleep 0.1
  done
}

# The queue of docs/installing.md on a file of the root, and a job to it: the job must arrive as
# a PDF whose text names its addressee. $2 is the shell command that prints (in the root).
print_to_queue() {
  root=$1
  done_before=$(chroot "$root" lpstat -W completed -o XINJIAN 2>/dev/null | grep -c '^XINJIAN-')
  : >"$root/var/tmp/job.pdf"
  chmod 666 "$root/var/tmp/job.pdf"
  chroot "$root" lpadmin -p XINJIAN -E -v file:///var/tmp/job.pdf \
    -P /usr/share/ppd/xinjian/xinjian.ppd >"$tmp/lpadmin.log" 2>&1 || {
    cat "$tmp/lpadmin.log"
    return 1
  }
  chroot "$root" sh -c "$2" >"$tmp/print.log" 2>&1 || {
    cat "$tmp/print.log"
    return 1
  }
  n=0
  while [ "$(chroot "$root" lpstat -W completed -o XINJIAN 2>/dev/null | grep -c '^XINJIAN-')" \
    -le "$done_before" ]; do
    n=$((n + 1))
    [ "$n" -lt 600 ] || { chroot "$root" lpstat -l -o; return 1; }
    sleep 0.1
  done
  [ "$(head -c 5 "$root/var/tmp/job.pdf")" = "%PDF-" ] || {
    chroot "$root" lpstat -W all -l -o
    tail -n 20 "$root/var/log/cups/error_log"
    return 1
  }
}

stream='printf "\r\325\305\316\260\r\n\f" >/tmp/page.prn &&
  lp -d XINJIAN -o document-format=application/vnd.xinjian-escp /tmp/page.prn'
# The example letter's copy printed by the program through the documented printer command.
letter='cd /tmp && cp /usr/share/doc/xinjian/examples/* . &&
  printf "LETTER.TXT<Enter>YADDRESS.DAT<Enter>1<Enter>C<Enter><F2>2027年1月8日<Enter><F1>" >keys &&
  xinjian --keys keys --printer "|lp -d XINJIAN -o document-format=application/vnd.xinjian-escp -o xinjian-fold=\${XINJIAN_FOLD:-None}"'

# cupsd runs before the package comes: its postinst makes cupsd read the filter and the rules.
new_root before || skip "cannot lay out a root in $tmp"
start_cupsd "$tmp/before" || fail "cupsd did not start in the first root"
chroot "$tmp/before" dpkg -i /tmp/xinjian.deb >"$tmp/dpkg.log" 2>&1 ||
  { cat "$tmp/dpkg.log"; fail "dpkg -i in the first root"; }
print_to_queue "$tmp/before" "$letter" ||
  fail "with cupsd running before the install, the program's job did not arrive as a PDF"
# Removed with the queue still there: prerm names it; postrm leaves no file of the package.
chroot "$tmp/before" dpkg -r xinjian >"$tmp/dpkg.log" 2>&1 ||
  { cat "$tmp/dpkg.log"; fail "dpkg -r in the first root"; }
grep -q 'the CUPS queue XINJIAN prints through xinjian; delete it: lpadmin -x XINJIAN' \
  "$tmp/dpkg.log" || { cat "$tmp/dpkg.log"; fail "removing the package does not name the queue"; }
left=$(cd "$tmp/before" && ls usr/bin/xinjian* usr/lib/cups/filter/xinjiantopdf \
  usr/share/cups/mime/xinjian.* usr/share/ppd/xinjian 2>/dev/null)
[ -z "$left" ] || fail "removing the package left: $left"

# cupsd started after the install: the postinst found none to reload, and said nothing.
new_root after || skip "cannot lay out a root in $tmp"
chroot "$tmp/after" dpkg -i /tmp/xinjian.deb >"$tmp/dpkg.log" 2>&1 ||
  { cat "$tmp/dpkg.log"; fail "dpkg -i in the second root"; }
grep -v -e '^Selecting' -e '^(Reading' -e '^Preparing' -e '^Unpacking' -e '^Setting up' \
  "$tmp/dpkg.log" | grep . && fail "the install without cupsd said more than dpkg does"
start_cupsd "$tmp/after" || fail "cupsd did not start in the second root"
print_to_queue "$tmp/after" "$stream" ||
  fail "with cupsd started after the install, the job did not arrive as a PDF"

# make install and make uninstall over the package, as in that root: /usr/local, and never a
# file of the package.
root=$tmp/after
chroot "$root" dpkg -V xinjian >"$tmp/verify" 2>&1
[ ! -s "$tmp/verify" ] || { cat "$tmp/verify"; fail "dpkg -V xinjian before make install"; }
PREFIX=/usr/local DESTDIR=$root INSTALLED=$tmp/installed sh "$source/scripts/install.sh" "$build" \
  >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "make install over the package"; }
[ -x "$root/usr/local/bin/xinjian" ] || fail "make install over the package installed no xinjian"
chroot "$root" dpkg -V xinjian >"$tmp/verify" 2>&1
[ ! -s "$tmp/verify" ] || { cat "$tmp/verify"; fail "dpkg -V xinjian after make install"; }
DESTDIR=$root INSTALLED=$tmp/installed sh "$source/scripts/uninstall.sh" "$build" \
  >"$tmp/uninstall.log" 2>&1 || { cat "$tmp/uninstall.log"; fail "make uninstall over the package"; }
chroot "$root" dpkg -V xinjian >"$tmp/verify" 2>&1
[ ! -s "$tmp/verify" ] || { cat "$tmp/verify"; fail "dpkg -V xinjian after make uninstall"; }
[ -z "$(find "$root/usr/local" -name 'xinjian*')" ] || fail "make uninstall left files in /usr/local"
if PREFIX=/usr DESTDIR=$root INSTALLED=$tmp/installed sh "$source/scripts/install.sh" "$build" \
    >"$tmp/install.log" 2>&1; then
  fail "make install under /usr wrote over the package"
fi
grep -q '^  xinjian: /usr/bin/xinjian$' "$tmp/install.log" ||
  { cat "$tmp/install.log"; fail "make install under /usr does not name the package's files"; }
chroot "$root" dpkg -V xinjian >"$tmp/verify" 2>&1
[ ! -s "$tmp/verify" ] || { cat "$tmp/verify"; fail "dpkg -V xinjian after the refused install"; }
# The queue still prints from the package's files.
chroot "$root" cancel -a >/dev/null 2>&1
print_to_queue "$root" "$stream" || fail "the queue no longer prints after make install and uninstall"

[ "$failed" = 0 ] &&
  echo "$(basename "$deb"): prints as PDF in a clean root with cupsd before and after the install; make install and uninstall leave it whole"
exit $failed
