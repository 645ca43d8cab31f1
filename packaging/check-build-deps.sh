#!/bin/sh
# `make run` on a machine that has only the build dependencies: a clean Debian root made by
# mmdebstrap from the archive with the packages of `scripts/check-deps.sh --list build` and no
# more, the source tree copied in, and `make run` in a terminal (script(1) gives it one): it must
# build the program without asking for a package and start it at its first question, where F1
# leaves it. A user without root there is told only the packages of the level asked for.
#   check-build-deps.sh BUILD SOURCE SANITIZED
# Exits 77 (skipped) with the reason where that cannot run: a sanitizer build, not root, no
# mmdebstrap, or no root could be made. The root is kept in BUILD/build-deps-root/.
build=$1 source=$(cd "$2" && pwd) sanitized=$3
skip() { echo "SKIP: $*"; exit 77; }
case $sanitized in
  ON|On|on|TRUE|True|true|YES|Yes|yes|1) skip "run once, from the build without sanitizers" ;;
esac
[ "$(id -u)" = 0 ] || skip "a Debian root and chroot need root"
for tool in mmdebstrap chroot script mkfifo; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (Debian packages mmdebstrap, util-linux)"
done
tmp=$(mktemp -d)
root=$tmp/root
cleanup() {
  exec 3>&-
  umount "$root/dev/pts" 2>/dev/null
  umount "$root/proc" 2>/dev/null
  # Never remove a folder with the machine's /proc or /dev/pts still mounted in it.
  if mountpoint -q "$root/dev/pts" || mountpoint -q "$root/proc"; then
    echo "still mounted, left in place: $root/proc, $root/dev/pts"
  else
    rm -rf "$tmp"
  fi
}
trap cleanup EXIT
# The keys go to a terminal that may have ended: no SIGPIPE for the script.
trap '' PIPE
failed=0
fail() { echo "FAILED: $*"; failed=1; }

includes=$(sh "$source/scripts/check-deps.sh" --list build | paste -sd, -)
tarball=$(sh "$source/packaging/debian-root.sh" "$build/build-deps-root" "$includes") || skip "$tarball"
mkdir -p "$root"
tar -C "$root" -xf "$tarball" || skip "cannot lay out a root in $tmp"
# The terminal that script(1) opens, and the processes make and the build look at.
mount -t proc proc "$root/proc" && mount --bind /dev/pts "$root/dev/pts" ||
  skip "cannot mount /proc and /dev/pts in the root"
[ ! -e "$root/usr/include/gtest/gtest.h" ] || fail "the root has GoogleTest, a test dependency"

# The source tree as version control has it, without the build folders.
mkdir -p "$root/src"
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard) |
    (cd "$source" && tar --null -T - -cf -) | tar -C "$root/src" -xf -
else
  (cd "$source" && tar --exclude='./build*' -cf - .) | tar -C "$root/src" -xf -
fi
[ -f "$root/src/Makefile" ] || fail "the source tree was not copied"

# A user without root asking for more than the build needs is told the missing packages of that
# level alone.
chroot --userspec=nobody:nogroup "$root" sh /src/scripts/check-deps.sh build >"$tmp/deps.log" 2>&1 ||
  { cat "$tmp/deps.log"; fail "the build level is not complete in the root"; }
if chroot --userspec=nobody:nogroup "$root" sh /src/scripts/check-deps.sh package \
    >"$tmp/deps.log" 2>&1; then
  fail "the package level is complete in a root without dpkg-dev"
fi
grep -qx '  sudo apt-get install -y dpkg-dev file ' "$tmp/deps.log" ||
  { cat "$tmp/deps.log"; fail "a user without root is not told the package level's missing packages"; }

# make run in a terminal of 80 x 25: the build, then the program's first question, then F1.
mkfifo "$tmp/keys"
(chroot "$root" env TERM=xterm HOME=/root script -qfec \
  "stty rows 25 cols 80; cd /src && make run JOBS=$(nproc 2>/dev/null || echo 2)" /dev/null \
  <"$tmp/keys" >"$tmp/screen" 2>&1
  echo $? >"$tmp/status") &
exec 3>"$tmp/keys"
question=$(printf '\350\257\267\350\276\223\345\205\245\344\270\273\346\226\207\344\273\266\345\220\215:')
n=0
while ! grep -q "$question" "$tmp/screen" 2>/dev/null && [ ! -f "$tmp/status" ]; do
  n=$((n + 1))
  [ "$n" -lt 3600 ] || break
  sleep 0.5
done
grep -q "$question" "$tmp/screen" || {
  tail -c 3000 "$tmp/screen"
  fail "make run did not start the program at its first question"
}
printf '\033OP' >&3 2>/dev/null
exec 3>&-
wait
[ "$(cat "$tmp/status" 2>/dev/null)" = 0 ] ||
  { tail -c 3000 "$tmp/screen"; fail "make run ended with status $(cat "$tmp/status" 2>/dev/null)"; }
! grep -q 'Installing missing\|apt-get' "$tmp/screen" || fail "make run asked for packages"
[ -x "$root/src/build/xinjian" ] && [ -x "$root/src/build/xinjian-pdf" ] ||
  fail "make run did not build the programs"

[ "$failed" = 0 ] && echo "make run builds and starts the program with the build dependencies alone"
exit $failed
