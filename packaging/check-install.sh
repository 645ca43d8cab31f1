#!/bin/sh
# Installs the build folder's files under DESTDIR, as `make install DESTDIR=...` does, checks
# that every file is in place (and nothing else, none outside the prefix), and that uninstalling
# leaves no file behind; that an install which would write over a file a Debian package owns
# installs nothing, and that uninstalling keeps such a file; then installs under a prefix of its
# own and checks where the CUPS files go and what the filter, the MIME rules and the PPD run.
#   check-install.sh BUILD SOURCE
build=$1 source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

root=$tmp/root
if ! PREFIX=/usr/local DESTDIR=$root INSTALLED=$tmp/installed sh "$source/scripts/install.sh" \
    "$build" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  fail "install under DESTDIR"
fi
expected='usr/local/bin/xinjian
usr/local/bin/xinjian-convert
usr/local/bin/xinjian-pdf
usr/local/lib/cups/filter/xinjiantopdf
usr/local/share/cups/mime/xinjian.convs
usr/local/share/cups/mime/xinjian.types
usr/local/share/doc/xinjian/README.md
usr/local/share/doc/xinjian/changelog.gz
usr/local/share/doc/xinjian/copyright
usr/local/share/doc/xinjian/examples/ADDRESS.DAT
usr/local/share/doc/xinjian/examples/LETTER.TXT
usr/local/share/man/man1/xinjian-convert.1.gz
usr/local/share/man/man1/xinjian-pdf.1.gz
usr/local/share/man/man1/xinjian.1.gz
usr/local/share/ppd/xinjian/xinjian.ppd'
# The manuals of docs/ and their pictures, whichever there are.
manuals=$(cd "$source/docs" && ls *.md *.png | sed 's|^|usr/local/share/doc/xinjian/docs/|')
expected=$(printf '%s\n%s\n' "$expected" "$manuals" | LC_ALL=C sort)
found=$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$found" != "$expected" ]; then
  fail "the installed files differ from the expected ones (< expected, > installed):"
  printf '%s\n' "$expected" >"$tmp/expected"
  printf '%s\n' "$found" >"$tmp/found"
  diff "$tmp/expected" "$tmp/found" | grep '^[<>]'
fi
for program in xinjian xinjian-convert xinjian-pdf; do
  [ -x "$root/usr/local/bin/$program" ] || fail "$program is not executable"
done
filter=/usr/local/lib/cups/filter/xinjiantopdf
[ -x "$root$filter" ] || fail "the filter is not executable"
grep -q "^xinjian_pdf='/usr/local/bin/xinjian-pdf'$" "$root$filter" ||
  fail "the filter does not run /usr/local/bin/xinjian-pdf"
grep -q "^application/vnd.xinjian-escp	application/pdf		66	$filter$" \
  "$root/usr/local/share/cups/mime/xinjian.convs" || fail "the conversion rule does not run $filter"
[ "$(grep -c "^\*cupsFilter2: \".* $filter\"$" "$root/usr/local/share/ppd/xinjian/xinjian.ppd")" = 2 ] ||
  fail "the PPD does not name $filter in its two filter lines"
grep -q 'sudo ln -sf /usr/local/share/cups/mime/xinjian.types /usr/local/share/cups/mime/xinjian.convs /etc/cups/' \
  "$tmp/install.log" || fail "make install does not say how to point CUPS at the MIME rules"
for example in LETTER.TXT ADDRESS.DAT; do
  cmp -s "$source/examples/$example" "$root/usr/local/share/doc/xinjian/examples/$example" ||
    fail "the installed $example differs from examples/$example"
done
for manual in $(cd "$source/docs" && ls *.md); do
  cmp -s "$source/docs/$manual" "$root/usr/local/share/doc/xinjian/docs/$manual" ||
    fail "the installed docs/$manual differs from the source's"
done
cmp -s "$source/README-users.md" "$root/usr/local/share/doc/xinjian/README.md" ||
  fail "the installed README.md is not the README for users (README-users.md)"
gzip -dc "$root/usr/local/share/man/man1/xinjian.1.gz" | cmp -s - "$source/man/xinjian.1" ||
  fail "the installed xinjian.1.gz is not man/xinjian.1"

if ! DESTDIR=$root INSTALLED=$tmp/installed sh "$source/scripts/uninstall.sh" "$build"; then
  fail "uninstall"
fi
left=$(cd "$root" && find . ! -type d -o -type d -name xinjian)
[ -z "$left" ] || fail "uninstall left behind: $left"
[ ! -e "$tmp/installed" ] || fail "uninstall kept its list of installed files"

# A root whose dpkg database gives /usr/local/bin/xinjian-pdf to a package: install writes nothing
# there, and names the file.
owned=$tmp/owned
mkdir -p "$owned/var/lib/dpkg/info" "$owned/usr/local/bin"
printf 'Package: other\nStatus: install ok installed\nVersion: 1\nArchitecture: all\nMaintainer: x <x@example.org>\nDescription: x\n' \
  >"$owned/var/lib/dpkg/status"
printf '/usr/local/bin/xinjian-pdf\n' >"$owned/var/lib/dpkg/info/other.list"
printf 'theirs\n' >"$owned/usr/local/bin/xinjian-pdf"
if PREFIX=/usr/local DESTDIR=$owned INSTALLED=$tmp/owned-installed sh "$source/scripts/install.sh" \
    "$build" >"$tmp/install.log" 2>&1; then
  fail "install wrote over a file that a package owns"
fi
grep -q '^  other: /usr/local/bin/xinjian-pdf$' "$tmp/install.log" ||
  { cat "$tmp/install.log"; fail "install does not name the package's file"; }
[ "$(cat "$owned/usr/local/bin/xinjian-pdf")" = theirs ] || fail "the package's file was replaced"
[ ! -e "$owned/usr/local/bin/xinjian" ] && [ ! -e "$tmp/owned-installed" ] ||
  fail "install installed files although it refused"
# A package installed over make install's files by now: uninstall keeps its file.
rm "$owned/usr/local/bin/xinjian-pdf"
: >"$owned/var/lib/dpkg/info/other.list"
if ! PREFIX=/usr/local DESTDIR=$owned INSTALLED=$tmp/owned-installed sh "$source/scripts/install.sh" \
    "$build" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  fail "install into a root with a dpkg database"
fi
printf '/usr/local/bin/xinjian\n' >"$owned/var/lib/dpkg/info/other.list"
DESTDIR=$owned INSTALLED=$tmp/owned-installed sh "$source/scripts/uninstall.sh" "$build" \
  >"$tmp/uninstall.log" 2>&1
[ -f "$owned/usr/local/bin/xinjian" ] || fail "uninstall removed a file that a package owns"
grep -q 'keeping /usr/local/bin/xinjian: it belongs to a Debian package' "$tmp/uninstall.log" ||
  fail "uninstall does not say which file it kept"
[ ! -e "$owned/usr/local/bin/xinjian-pdf" ] || fail "uninstall left its own xinjian-pdf"

# Under another prefix the CUPS files stay below it, and the filter runs the xinjian-pdf there.
prefix=$tmp/opt/xinjian
if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  fail "install under $prefix"
fi
for file in lib/cups/filter/xinjiantopdf share/cups/mime/xinjian.types \
  share/cups/mime/xinjian.convs share/ppd/xinjian/xinjian.ppd bin/xinjian-pdf; do
  [ -f "$prefix/$file" ] || fail "$prefix/$file is missing"
done
grep -q "^xinjian_pdf='$prefix/bin/xinjian-pdf'$" "$prefix/lib/cups/filter/xinjiantopdf" ||
  fail "the filter under $prefix does not run $prefix/bin/xinjian-pdf"
grep -q "	$prefix/lib/cups/filter/xinjiantopdf$" "$prefix/share/cups/mime/xinjian.convs" ||
  fail "the conversion rule under $prefix does not run the filter there"
[ -z "$(find "$tmp/opt" -path "$prefix" -prune -o -print | grep -v "^$tmp/opt$")" ] ||
  fail "files outside $prefix"

[ "$failed" = 0 ] && echo "install and uninstall: every file in place, none left behind"
exit $failed
