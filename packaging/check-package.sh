#!/bin/sh
# Builds the Debian package from the build folder with CPack and checks it: its name, the files
# it holds, the dependencies computed from its binaries and its recommends, lintian's verdict
# where lintian is installed, and an install into a fresh root (dpkg --root) whose xinjian makes
# the example letter's copies, and whose removal leaves no file.
#   check-package.sh BUILD SOURCE SANITIZED
# Exits 77 (skipped) for a sanitizer build, whose programs are not the ones to ship, and, after
# the checks that need no root, for a user other than root, for whom dpkg installs nowhere.
build=$1 source=$2 sanitized=$3
case $sanitized in
  ON|On|on|TRUE|True|true|YES|Yes|yes|1)
    echo "SKIP: the package is built from the build without sanitizers (build/, not build-asan/)"
    exit 77
    ;;
esac
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is missing (Debian packages cmake, dpkg and dpkg-dev)"
    exit 77
  fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

if ! (cd "$build" && cpack -G DEB -B "$tmp/package") >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAILED: cpack"
  exit 1
fi
version=$(sed -n 's/^project(xinjian VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
deb=$tmp/package/xinjian_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
  ls "$tmp/package"
  echo "FAILED: no package $(basename "$deb")"
  exit 1
fi

expected='usr/bin/xinjian
usr/bin/xinjian-convert
usr/bin/xinjian-pdf
usr/lib/cups/filter/xinjiantopdf
usr/share/cups/mime/xinjian.convs
usr/share/cups/mime/xinjian.types
usr/share/doc/xinjian/README.md
usr/share/doc/xinjian/changelog.gz
usr/share/doc/xinjian/copyright
usr/share/doc/xinjian/examples/ADDRESS.DAT
usr/share/doc/xinjian/examples/LETTER.TXT
usr/share/man/man1/xinjian-convert.1.gz
usr/share/man/man1/xinjian-pdf.1.gz
usr/share/man/man1/xinjian.1.gz
usr/share/ppd/xinjian/xinjian.ppd'
# The manuals of docs/ and their pictures, whichever there are.
manuals=$(cd "$source/docs" && ls *.md *.png | sed 's|^|usr/share/doc/xinjian/docs/|')
expected=$(printf '%s\n%s\n' "$expected" "$manuals" | LC_ALL=C sort)
contents=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' |
  LC_ALL=C sort)
if [ "$contents" != "$expected" ]; then
  fail "the package's files differ from the expected ones (< expected, > packed):"
  printf '%s\n' "$expected" >"$tmp/expected"
  printf '%s\n' "$contents" >"$tmp/contents"
  diff "$tmp/expected" "$tmp/contents" | grep '^[<>]'
fi
depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libcairo2 libpango-1.0-0 libfontconfig1 libtinfo6; do
  case ", $depends," in
    *", $library "*|*", $library,"*) ;;
    *) fail "Depends lacks $library: $depends" ;;
  esac
done
recommends=$(dpkg-deb --field "$deb" Recommends)
[ "$recommends" = "fonts-noto-cjk, cups-client" ] || fail "Recommends is '$recommends'"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/xinjian/README.md |
  cmp -s - "$source/README-users.md" || fail "the packed README.md is not README-users.md"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/lib/cups/filter/xinjiantopdf |
  grep -q "^xinjian_pdf='/usr/bin/xinjian-pdf'$" ||
  fail "the packed filter does not run /usr/bin/xinjian-pdf"

if command -v lintian >/dev/null 2>&1; then
  lintian "$deb" >"$tmp/lintian.out" 2>"$tmp/lintian.err"
  if [ -s "$tmp/lintian.out" ]; then
    cat "$tmp/lintian.out"
    fail "lintian has something to say"
  fi
  # Its pedantic run finds the hardening of Debian's build flags: fortify and bindnow.
  lintian --pedantic --info "$deb" 2>/dev/null | grep 'hardening-' && fail "lintian: not hardened"
else
  echo "lintian is not installed: the package is not linted"
fi
# The maintainer scripts that reload CUPS, and the PPD and rule that name the installed filter.
for script in postinst prerm postrm; do
  dpkg-deb --info "$deb" "$script" >/dev/null 2>&1 || fail "the package has no $script"
done
for file in ./usr/share/ppd/xinjian/xinjian.ppd ./usr/share/cups/mime/xinjian.convs; do
  dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "$file" | grep -q '/usr/lib/cups/filter/xinjiantopdf"*$' ||
    fail "the packed $file does not name /usr/lib/cups/filter/xinjiantopdf"
done

# A fresh root: an empty dpkg database, nothing else. The libraries the programs need are the
# machine's own, so they run from there; the maintainer scripts run outside the root with
# DPKG_ROOT set, and do nothing to this machine's services. dpkg installs into a root only for
# root; another user unpacks the package there instead, so that its programs are still tried, and
# the test says what it left out.
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
as_root=no
[ "$(id -u)" = 0 ] && as_root=yes
if [ $as_root = yes ]; then
  if ! dpkg --root="$root" --force-depends --force-script-chrootless --log=/dev/null -i "$deb" \
    >"$tmp/dpkg.log" 2>&1; then
    cat "$tmp/dpkg.log"
    fail "dpkg --root could not install the package"
  fi
  dpkg --root="$root" -s xinjian 2>/dev/null | grep -q '^Status: install ok installed$' ||
    fail "the package is not installed in the fresh root"
else
  dpkg-deb -x "$deb" "$root" || fail "dpkg-deb could not unpack the package"
fi
work=$tmp/work
mkdir -p "$work"
cp "$root/usr/share/doc/xinjian/examples/"* "$work/"
printf 'LETTER.TXT<Enter>YADDRESS.DAT<Enter>1<Enter>A2027年1月8日<Enter><F1>' >"$work/keys"
(cd "$work" && "$root/usr/bin/xinjian" --keys keys >run.out 2>&1)
status=$?
[ "$status" = 0 ] || { cat "$work/run.out"; fail "the installed xinjian ended with status $status"; }
"$root/usr/bin/xinjian-convert" to-utf8 "$work/LETTER.001" "$work/copy.txt" 2>/dev/null ||
  fail "the installed xinjian-convert could not read the copy"
grep -q '张伟' "$work/copy.txt" 2>/dev/null || fail "the copy does not name its addressee"
"$root/usr/bin/xinjian-pdf" --paper a4 "$work/LETTER.001" "$work/copy.pdf" 2>/dev/null ||
  fail "the installed xinjian-pdf could not print the copy"
if [ $as_root = no ]; then
  [ "$failed" = 0 ] || exit 1
  echo "SKIP: dpkg installs into a fresh root only as root (the files, dependencies, lint and the unpacked programs were checked)"
  exit 77
fi
dpkg --root="$root" --force-script-chrootless --log=/dev/null -r xinjian >"$tmp/dpkg.log" 2>&1 || {
  cat "$tmp/dpkg.log"
  fail "dpkg --root could not remove the package"
}
left=$(cd "$root" && find usr ! -type d 2>/dev/null)
[ -z "$left" ] || fail "removing the package left behind: $left"

[ "$failed" = 0 ] && echo "$(basename "$deb"): files, dependencies, lint and a fresh root all good"
exit $failed
