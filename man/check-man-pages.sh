#!/bin/sh
# Checks the manual pages: groff reads each one without a warning, and each program's --help and
# its page name the same options (every --option anywhere in either); -h is --help, and --help
# lists it; --version names the program, its version and the licence, which the page names too.
#   check-man-pages.sh BUILD MAN_FOLDER VERSION PROGRAM...
build=$1 folder=$2 version_number=$3
shift 3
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
  short=$("$build/$program" -h 2>&1)
  if [ "$short" != "$(cat "$build/$program.help")" ]; then
    echo "$program -h is not $program --help"
    failed=1
  fi
  grep -qE -- '(^|[ ,|])-h([ ,|]|$)' "$build/$program.help" || { echo "$program --help does not list -h"; failed=1; }
  version=$("$build/$program" --version 2>&1)
  case $version in
    "$program $version_number"*"MIT License (Expat)"*) ;;
    *) echo "$program --version does not give '$program $version_number' and the licence: $version"
       failed=1 ;;
  esac
  grep -q 'MIT License (the Expat text)' "$page" || { echo "$page does not name the licence"; failed=1; }
  rm -f "$build/$program.help" "$build/$program.help-options" "$build/$program.page-options"
done
[ "$failed" = 0 ] && echo "$# manual pages checked"
exit $failed
