#!/usr/bin/env bash
# A new user's way on a minimal Debian 12 (what a container or a fresh
# minimal install has: mmdebstrap's apt variant), from the README's first
# command to an installed and removed package:
#   - the tracked files of this checkout, as a clean clone has them, copied
#     into the root; scripts/run there installs what it needs, builds the
#     program and runs it, its output to a file: the report as plain text;
#   - the Debian package made from this build installed with apt-get (which
#     resolves its dependencies), `drivolux` and `man drivolux` run, the
#     package purged, and nothing of it left.
# The root is made once, through this machine's own apt sources and proxies,
# used in a private mount namespace (/proc and a terminal system of its own
# mounted in it, the root bound onto itself so that its mount table has a
# line for /), and removed after.
# Without root, or with no Debian archive within reach, it is skipped (exit
# code 77) with the reason.
# Arguments: the source folder, the build folder, the project's version, the
# cpack command.
set -euo pipefail
source_dir=$(cd "$1" && pwd) build=$(cd "$2" && pwd) version=$3 cpack=$4
suite=bookworm

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root: mmdebstrap, chroot and a private mount namespace"
for tool in mmdebstrap unshare chroot; do
  command -v "$tool" >/dev/null || fail "no $tool: apt-get install mmdebstrap util-linux coreutils"
done

scratch=$(mktemp -d "$build/clean-root.XXXXXX")
# The mounts die with their namespace, so the root is plain files by now; it
# is removed without crossing into any file system all the same.
trap 'rm -rf --one-file-system "$scratch"' EXIT
root=$scratch/root

# The Debian 12 archives that this machine's apt sources name (their release
# files say Origin: Debian), with their components; without any, mmdebstrap's
# own default. The main archive first: it is the one asked whether it can be
# reached.
sources=$scratch/sources.list
apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Identifier: Packages' 'Origin: Debian' 2>/dev/null |
  awk -v suite="$suite" '$1 == "deb" && $3 ~ "^" suite "(-updates|-security)?$"' | sort -u | sort -s -k3,3 |
  awk '{ key = $2 " " $3; if (!(key in parts)) order[++n] = key; parts[key] = parts[key] " " $4 }
       END { for (i = 1; i <= n; i++) print "deb " order[i] parts[order[i]] }' >"$sources"
if [ -s "$sources" ]; then
  read -r _ first_uri first_suite _ <"$sources"
else
  echo "deb http://deb.debian.org/debian $suite main" >"$sources"
  first_uri=http://deb.debian.org/debian/ first_suite=$suite
fi
# The options with which this machine's apt reaches them (proxies, and the
# checks of a release file's dates, which a mirror of a snapshot fails), for
# mmdebstrap and then for apt in the root, where mmdebstrap writes them.
aptopts=()
while IFS= read -r option; do
  aptopts+=(--aptopt="$option")
done < <(apt-config dump | grep -E '^Acquire::(https?|ftp)::Proxy|^Acquire::Check-(Valid-Until|Date) ' || true)

probe=${first_uri%/}/dists/$first_suite/InRelease
timeout 60 /usr/lib/apt/apt-helper -o APT::Sandbox::User=root -o Acquire::Retries=0 \
    -o Acquire::http::Timeout=20 -o Acquire::https::Timeout=20 \
    download-file "$probe" "$scratch/InRelease" >"$scratch/probe.log" 2>&1 || {
  reason=$(sed -n 's/^E: Failed to fetch //p' "$scratch/probe.log" | head -1)
  skip "Debian's archive cannot be reached through this machine's apt sources:" \
       "${reason:-no answer from $probe within 60 s}"
}

# The package as this build makes it.
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack could not make the package"; }
deb=drivolux_${version}_$(dpkg --print-architecture).deb
[ -f "$scratch/out/$deb" ] || fail "no $deb; made: $(ls "$scratch/out")"

echo "making a minimal Debian 12 root from: $(tr '\n' ';' <"$sources")"
# mmdebstrap mounts /proc and /dev in the root while the packages' scripts run:
# in a namespace of its own, so that nobody else sees them.
unshare -m --propagation private \
  mmdebstrap --variant=apt --quiet "${aptopts[@]}" "$suite" "$root" "$sources" \
    >"$scratch/mmdebstrap.log" 2>&1 ||
  { cat "$scratch/mmdebstrap.log" >&2; fail "mmdebstrap could not make the root"; }

# What is committed and checked out, as a clean clone has it: tracked files
# only (uncommitted changes to them included), no build folder, no git.
commit=$(git -C "$source_dir" stash create)
[ -n "$commit" ] || commit=$(git -C "$source_dir" rev-parse HEAD)
mkdir "$root/root/drivolux"
git -C "$source_dir" archive "$commit" | tar -x -C "$root/root/drivolux"
cp "$scratch/out/$deb" "$root/root/"

# The steps in the root, each leaving its output in /root/out.
cat >"$root/root/steps" <<EOF
set -uo pipefail
export DEBIAN_FRONTEND=noninteractive
mkdir /root/out
cd /root/drivolux
scripts/run </dev/null >/root/out/run 2>/root/out/run.err
echo \$? >/root/out/run.status
# man itself is no part of a minimal system.
apt-get install -y man-db >/root/out/apt.log 2>&1 || exit 1
cd /root
apt-get install -y ./$deb >>/root/out/apt.log 2>&1
echo \$? >/root/out/install.status
dpkg -L drivolux >/root/out/files 2>&1
drivolux </dev/null >/root/out/installed 2>&1
echo \$? >/root/out/installed.status
MANWIDTH=80 man drivolux >/root/out/man 2>&1
echo \$? >/root/out/man.status
apt-get purge -y drivolux >>/root/out/apt.log 2>&1
echo \$? >/root/out/purge.status
dpkg-query -W -f='\${db:Status-Abbrev}' drivolux >/root/out/left 2>/dev/null
exit 0
EOF
timeout 800 unshare -m --propagation private sh -ec '
  mount --bind "$1" "$1"
  mount -t proc proc "$1/proc"
  # A terminal system of its own, as a container has: apt logs dpkg through one.
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$1/dev/pts"
  mount --bind "$1/dev/pts/ptmx" "$1/dev/ptmx"
  exec chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    /bin/bash /root/steps' - "$root" ||
  { cat "$root/root/out/apt.log" >&2 2>/dev/null; fail "the steps in the root did not run to their end"; }

out=$root/root/out
status() { cat "$out/$1.status" 2>/dev/null || echo none; }
report_has() {  # file, what it is, texts
  local file=$1 what=$2 text
  shift 2
  for text in "$@"; do
    grep -qF -- "$text" "$file" || { head -40 "$file" >&2; fail "$what lacks '$text'"; }
  done
}
report=('╔═' "Drivolux $version " '0%  10%  20%' 'C: ■' '---------   ---------' '╚═' 'C: /')

[ "$(status run)" = 0 ] ||
  { cat "$out/run" "$out/run.err" >&2; fail "scripts/run ended with $(status run) in the clean root"; }
report_has "$out/run" "scripts/run's report in the clean root" "${report[@]}"
grep -q $'\e' "$out/run" && fail "scripts/run's report in a file holds escape sequences"

[ "$(status install)" = 0 ] || { cat "$out/apt.log" >&2; fail "apt-get install ./$deb failed"; }
[ "$(status installed)" = 0 ] ||
  { cat "$out/installed" >&2; fail "the installed drivolux ended with $(status installed)"; }
report_has "$out/installed" "the installed program's report" "${report[@]}"
[ "$(status man)" = 0 ] || { cat "$out/man" >&2; fail "man drivolux ended with $(status man)"; }
report_has "$out/man" "man drivolux" "DRIVOLUX(1)" "drivolux - show how full each mounted filesystem is" \
           "SEE ALSO" "Drivolux $version"

[ "$(status purge)" = 0 ] || { cat "$out/apt.log" >&2; fail "apt-get purge drivolux failed"; }
left=$(cat "$out/left" 2>/dev/null || true)
[ -z "$left" ] || [ "$left" = un ] || fail "dpkg still knows drivolux after the purge: '$left'"
grep -qx /usr/bin/drivolux "$out/files" || { cat "$out/files" >&2; fail "dpkg -L listed no /usr/bin/drivolux"; }
# What the package brought and nobody else has: its files and its own folder.
while IFS= read -r path; do
  [ "$path" = /. ] && continue
  owners=$(chroot "$root" dpkg-query -S "$path" 2>/dev/null || true)
  if [ -e "$root$path" ] || [ -L "$root$path" ]; then
    [ -d "$root$path" ] && [ -n "$owners" ] ||
      fail "$path is left in the root after the purge"
  fi
done <"$out/files"
[ -e "$root/usr/share/doc/drivolux" ] && fail "/usr/share/doc/drivolux is left after the purge"
dpkg_left=$(cd "$root/var/lib/dpkg/info" && ls -d drivolux.* 2>/dev/null || true)
[ -z "$dpkg_left" ] || fail "dpkg keeps files of drivolux after the purge: $dpkg_left"
echo "ok: scripts/run, then $deb installed, run, read and purged, in a minimal Debian 12 root"
