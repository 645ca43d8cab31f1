#!/bin/sh
# Installs the build folder's files under DESTDIR, as `make install DESTDIR=...` does, checks
# that every file is in place (and nothing else), and that uninstalling leaves no file behind;
# then installs under a prefix of its own and checks where the CUPS files go and what the filter
# runs.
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
expected='usr/lib/cups/filter/xinjiantopdf
usr/local/bin/xinjian
usr/local/bin/xinjian-convert
usr/local/bin/xinjian-pdf
usr/local/share/doc/xinjian/README.md
usr/local/share/doc/xinjian/changelog.gz
usr/local/share/doc/xinjian/copyright
usr/local/share/doc/xinjian/examples/ADDRESS.DAT
usr/local/share/doc/xinjian/examples/LETTER.TXT
usr/local/share/man/man1/xinjian-convert.1.gz
usr/local/share/man/man1/xinjian-pdf.1.gz
usr/local/share/man/man1/xinjian.1.gz
usr/local/share/ppd/xinjian/xinjian.ppd
usr/share/cups/mime/xinjian.convs
usr/share/cups/mime/xinjian.types'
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
[ -x "$root/usr/lib/cups/filter/xinjiantopdf" ] || fail "the filter is not executable"
grep -q "^xinjian_pdf='/usr/local/bin/xinjian-pdf'$" "$root/usr/lib/cups/filter/xinjiantopdf" ||
  fail "the filter does not run /usr/local/bin/xinjian-pdf"
for example in LETTER.TXT ADDRESS.DAT; do
  cmp -s "$source/examples/$example" "$root/usr/local/share/doc/xinjian/examples/$example" ||
    fail "the installed $example differs from examples/$example"
done
for manual in $(cd "$source/docs" && ls *.md); do
  cmp -s "$source/docs/$manual" "$root/usr/local/share/doc/xinjian/docs/$manual" ||
    fail "the installed docs/$manual differs from the source's"
done
gzip -dc "$root/usr/local/share/man/man1/xinjian.1.gz" | cmp -s - "$source/man/xinjian.1" ||
  fail "the installed xinjian.1.gz is not man/xinjian.1"

if ! DESTDIR=$root INSTALLED=$tmp/installed sh "$source/scripts/uninstall.sh" "$build"; then
  fail "uninstall"
fi
left=$(cd "$root" && find . ! -type d -o -type d -name xinjian)
[ -z "$left" ] || fail "uninstall left behind: $left"
[ ! -e "$tmp/installed" ] || fail "uninstall kept its list of installed files"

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
[ -z "$(find "$tmp/opt" -path "$prefix" -prune -o -print | grep -v "^$tmp/opt$")" ] ||
  fail "files outside $prefix"

[ "$failed" = 0 ] && echo "install and uninstall: every file in place, none left behind"
exit $failed
