#!/bin/sh
# Checks the manual pages: groff reads each one without a warning, and each program's --help and
# its page name the same options (every --option anywhere in either).
#   check-man-pages.sh BUILD MAN_FOLDER PROGRAM...
build=$1 folder=$2
shift 2
options() { grep -o -- '--[a-z][a-z0-9-]*' | sort -u; }
failed=0
for program in "$@"; do
  page=$folder/$program.1
  warnings=$(man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page: groff warns:"
    echo "$warnings"
    failed=1
  fi
  if ! "$build/$program" --help >"$build/$program.help" 2>&1; then
    echo "$program --help failed"
    failed=1
  fi
  help=$(options <"$build/$program.help")
  # roff writes a hyphen of an option as \-; comment lines are not shown.
  shown=$(grep -v '^\.\\"' "$page" | sed 's/\\-/-/g' | options)
  if [ "$help" != "$shown" ]; then
    echo "$program: --help and $page name different options (< only in --help, > only in the page):"
    printf '%s\n' "$help" >"$build/$program.help-options"
    printf '%s\n' "$shown" >"$build/$program.page-options"
    diff "$build/$program.help-options" "$build/$program.page-options" | grep '^[<>]'
    failed=1
  fi
  rm -f "$build/$program.help" "$build/$program.help-options" "$build/$program.page-options"
done
[ "$failed" = 0 ] && echo "$# manual pages checked"
exit $failed
