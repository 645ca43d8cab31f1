#!/bin/sh
# Checks that every C++ source and header is formatted as the root .clang-format says; with --fix
# it reformats them in place instead. Fails, naming the files, when one is not.
cd "$(dirname "$0")/.." || exit 1
files=$(find src bench fuzz -name '*.cc' -o -name '*.h' | sort)
if [ "$1" = "--fix" ]; then
  exec clang-format -i $files
fi
bad=""
for f in $files; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad="$bad $f"
done
[ -z "$bad" ] && exit 0
echo "Not formatted with clang-format (run 'make format'):" >&2
for f in $bad; do echo "  $f" >&2; done
exit 1
