#!/usr/bin/env bash
# Makes every package twice, each time as a packager does (scripts/package-*)
# in a clone of its own, in folders of other names and depths and checked out
# at other times, under other umasks, time zones and locales, and compares
# the bytes: one commit must always make the same packages. What is checked
# out here is what is built, uncommitted changes to tracked files included.
# Argument: the source folder.
set -euo pipefail
source_dir=$(cd "$1" && pwd)

# Each package script prints, last, the path of the package it made. The
# Windows one where its cross compiler is (the Windows tests name it where it
# is not).
scripts=(scripts/package-deb scripts/package-freedos)
command -v x86_64-w64-mingw32-g++-posix >/dev/null && scripts+=(scripts/package-windows)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

commit=$(git -C "$source_dir" stash create)
[ -n "$commit" ] || commit=$(git -C "$source_dir" rev-parse HEAD)

# Clones one checkout into $1 and makes every package there; a copy of each
# goes to $1.made/, named after its script.
make_packages() {
  local clone=$1
  git clone -q --shared --no-checkout "$source_dir" "$clone"
  git -C "$clone" checkout -q --detach "$commit"
  mkdir "$clone.made"
  for script in "${scripts[@]}"; do
    (cd "$clone" && env -u SOURCE_DATE_EPOCH "$script") >"$clone.made/log" 2>&1 ||
      { cat "$clone.made/log"; echo "$script failed in $clone (a clone holds only tracked files)"; return 1; }
    cp "$clone/$(tail -1 "$clone.made/log")" "$clone.made/$(basename "$script")"
  done
}

first=$scratch/a/drivolux
second=$scratch/second/build-place/drivolux-again
mkdir -p "$(dirname "$first")" "$(dirname "$second")"
# The two packagers differ in what a packager's shell may have set: the
# umask (the second's checkout and build are private to their owner), the time
# zone (a day apart, so that a date taken in local time differs) and the
# locale.
(umask 022; TZ=AOE12 LC_ALL=C.UTF-8 make_packages "$first") >"$scratch/first.log" 2>&1 &
first_job=$!
sleep 2  # the second checkout's files get other times
(umask 077; TZ=LINT-14 LC_ALL=C make_packages "$second") >"$scratch/second.log" 2>&1 &
second_job=$!
wait "$first_job" || { cat "$scratch/first.log" >&2; fail "the first build failed"; }
wait "$second_job" || { cat "$scratch/second.log" >&2; fail "the second build failed"; }

# What differs, shown as listings of both.
listing() {
  case $1 in
    *deb) dpkg-deb --info "$2"; dpkg-deb --info "$2" md5sums; dpkg-deb --contents "$2" ;;
    *) unzip -Zv "$2" ;;
  esac
}
status=0
for script in "${scripts[@]}"; do
  name=$(basename "$script")
  if cmp -s "$first.made/$name" "$second.made/$name"; then
    echo "ok: $name made the same $(stat -c %s "$first.made/$name") bytes twice"
  else
    echo "FAIL: $name made different packages in $first and in $second:" >&2
    cmp "$first.made/$name" "$second.made/$name" >&2 || true
    diff <(listing "$name" "$first.made/$name") <(listing "$name" "$second.made/$name") >&2 || true
    status=1
  fi
done
exit "$status"
