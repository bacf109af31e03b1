#!/usr/bin/env bash
# Makes the Debian package from the finished build into a scratch folder,
# unpacks it into a scratch root and runs the installed program there.
# Arguments: the build folder, the project's version, the cpack command, the
# source folder.
set -euo pipefail
build=$1 version=$2 cpack=$3 source_dir=$4

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack could not make the package"; }
deb=$scratch/out/drivolux_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; made: $(ls "$scratch/out")"

# The control fields: the project's version, dependencies from the binary.
[ "$(dpkg-deb -f "$deb" Package)" = drivolux ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version), not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libtinfo6; do
  [[ "$depends" == *"$lib ("* ]] || fail "Depends lacks $lib: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Description | sed -n 2p)" ] || fail "no long description"

root=$scratch/root
dpkg -x "$deb" "$root"
doc=$root/usr/share/doc/drivolux
[ -x "$root/usr/bin/drivolux" ] || fail "no usr/bin/drivolux"
[ "$(head -1 "$doc/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "copyright is not in the machine-readable format"
# The licence: every file under MIT, the notice as LICENSE has it.
grep -A2 -x 'Files: \*' "$doc/copyright" | grep -qx 'License: MIT' || fail "copyright: Files: * is not under MIT"
grep -qx 'Copyright: 2026 The Drivolux developers' "$doc/copyright" || fail "copyright: the Copyright line"
notice=$(sed -n '/^License: MIT$/,$p' "$doc/copyright" | sed -n '/^ /p' | sed -e 's/^ //' -e 's/^\.$//')
[ "$notice" = "$(sed -n '/^Permission /,$p' "$source_dir/LICENSE")" ] ||
  fail "copyright: the MIT licence's text is not the one in LICENSE"
changelog_version=$(gzip -dc "$doc/changelog.gz" | sed -n '1s/^drivolux (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] ||
  fail "the changelog's first entry is '$changelog_version', the project is $version: add an entry"
man_header=$(gzip -dc "$root/usr/share/man/man1/drivolux.1.gz" | sed -n 1p)
[[ "$man_header" == ".TH DRIVOLUX 1 \""[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]"\" \"Drivolux $version\" "* ]] ||
  fail "man page header does not carry a date and version $version: $man_header"

# The installed program, its output piped: the report as plain text, with no
# prompt for a key, since nothing waits.
report=$("$root/usr/bin/drivolux" /t .4 | cat)
for text in '╔═' "Drivolux $version " '0%  10%  20%' '   Free    Drive Size' 'C: ■' '---------' \
            '╚═'; do
  [[ "$report" == *"$text"* ]] || { printf '%s\n' "$report" >&2; fail "the report lacks '$text'"; }
done
[[ "$report" != *'Press any key'* ]] || fail "the piped report asks for a key"
[[ "$report" != *$'\e'* ]] || fail "the piped report holds escape sequences"
# and the report for scripts, which the installed program writes too
json=$("$root/usr/bin/drivolux" --json /)
[[ "$json" == *'"mount_point": "/"'* ]] || { printf '%s\n' "$json" >&2; fail "--json lacks /"; }
help=$("$root/usr/bin/drivolux" /h | cat)
[[ "$help" == *"Version $version - "* ]] || fail "the help screen does not show Version $version"
echo "ok: $(basename "$deb")"
