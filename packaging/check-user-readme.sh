#!/bin/sh
# The letter of print-control codes in the README for users, made as it says (perl turns its
# <U+E0xx> into the characters, xinjian-convert into the program's form) and printed by the
# built program with general print: the printer gets every code's effect, and xinjian-pdf prints
# the stream.
#   check-user-readme.sh BUILD SOURCE
build=$(cd "$1" && pwd) source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }
readme=$source/README-users.md
sed -n "/^cat >codes.src <<'EOF'$/,/^EOF$/p" "$readme" | sed '1d;$d' >"$tmp/codes.src"
[ -s "$tmp/codes.src" ] || { echo "FAILED: no letter of codes in $readme"; exit 1; }
for code in E001 E002 E003 E004 E005 E006 E007 E008 E00B; do
  grep -q "<U+$code>" "$tmp/codes.src" || fail "the letter does not use U+$code"
done
perl -CSD -pe 's/<U\+(E0[0-9A-F]{2})>/chr hex $1/ge' "$tmp/codes.src" >"$tmp/codes.txt" ||
  fail "perl"
"$build/xinjian-convert" to-gb --master "$tmp/codes.txt" "$tmp/CODES.TXT" || fail "to-gb"
printf 'CODES.TXT<Enter>N1<Enter>C<Enter><F2><F1>' >"$tmp/keys"
(cd "$tmp" && "$build/xinjian" --keys keys --printer out.prn) || fail "the program's run"
# What the printer gets: ESC 'I' C and A, the underline pass, the strike-through pass, the
# sub-line steps, a bold word struck twice and the heading struck three times.
stream=$(od -An -tx1 -v "$tmp/out.prn" | tr -s ' \n' ' ')
for part in '1b 49 43' '1b 49 41' '5f 5f 5f 5f 5f 5f 5f 5f' '2d 2d 2d 2d' '1b 25 35 00 0a'; do
  case $stream in *"$part"*) ;; *) fail "the stream lacks '$part'" ;; esac
done
bold=$(printf '\322\273\324\302\260\313\310\325')    # 一月八日
heading=$(printf '\270\367\262\277\303\305')        # 各部门
[ "$(grep -ao "$bold" "$tmp/out.prn" | wc -l)" -ge 2 ] || fail "the re-strike is not struck twice"
[ "$(grep -ao "$heading" "$tmp/out.prn" | wc -l)" -ge 3 ] ||
  fail "the heading re-strike is not struck three times"
"$build/xinjian-pdf" --quiet --paper a4 "$tmp/out.prn" "$tmp/out.pdf" || fail "xinjian-pdf"
[ "$failed" = 0 ] && echo "the README's letter of print-control codes prints every one of them"
exit $failed
