#!/usr/bin/env bash
# Makes the FreeDOS package into a scratch folder and checks what the FreeDOS
# package tools and a DOS user get: the listing, the package description,
# the manual and the licence in code page 437 with CR LF line ends, and one
# time for every entry, the last commit's.
# Arguments: make-zip, the source folder, the built DRIVOLUX.COM, the project's version.
set -euo pipefail
make_zip=$1 source_dir=$2 com=$3 version=$4

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
zip=$scratch/DRIVOLUX.ZIP
env -u SOURCE_DATE_EPOCH "$make_zip" "$source_dir" "$com" "$version" "$zip"

# The files, each name in 8.3 upper case so that DOS can hold it as it is.
files=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
expected=$(printf '%s\n' APPINFO/DRIVOLUX.LSM BIN/DRIVOLUX.COM DOC/DRIVOLUX/DRIVOLUX.TXT \
                         DOC/DRIVOLUX/LICENSE.TXT SOURCE/DRIVOLUX/SOURCES.ZIP | sort)
[ "$files" = "$expected" ] || fail "the zip holds"$'\n'"$files"$'\n'"not"$'\n'"$expected"
unzip -Z1 "$zip" | tr '/' '\n' | grep -v '^$' | grep -Ev '^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$' &&
  fail "names that are not 8.3 upper case"
# FreeDOS's tools unpack only stored or deflated entries, none encrypted.
unzip -Z "$zip" | awk 'NF >= 9 && $1 ~ /^[d-]/ && ($6 !~ /^(stor|def.)$/ || $5 ~ /^[BT]/) { bad = 1; print }
                        END { exit bad }' >&2 || fail "entries that FreeDOS's tools cannot unpack"
unzip -p "$zip" BIN/DRIVOLUX.COM | cmp -s - "$com" || fail "BIN/DRIVOLUX.COM is not the built program"
unzip -d "$scratch/src" -q "$zip" SOURCE/DRIVOLUX/SOURCES.ZIP
sources=$(unzip -Z1 "$scratch/src/SOURCE/DRIVOLUX/SOURCES.ZIP")
for file in CMakeLists.txt LICENSE app/main_sequence.h platform/dos/CMakeLists.txt docs/drivolux.1.in; do
  grep -qxF "$file" <<<"$sources" || fail "SOURCES.ZIP lacks $file"
done
grep -q FREEDOS.IMG <<<"$sources" && fail "SOURCES.ZIP holds the FreeDOS boot floppy, which is not ours"

# Every entry of both zips dated as the last commit (a DOS time counts in
# steps of 2 seconds), whenever and wherever the files were checked out.
epoch=$(git -C "$source_dir" log -1 --format=%ct)
for archive in "$zip" "$scratch/src/SOURCE/DRIVOLUX/SOURCES.ZIP"; do
  times=$(unzip -ZT "$archive" | awk 'NF >= 7 && $1 ~ /^[d-]/ { print $7 }' | sort -u)
  [ "$(wc -l <<<"$times")" = 1 ] || fail "$(basename "$archive") holds more than one time: $times"
  dated=$(TZ=UTC date -d "${times:0:8} ${times:9:2}:${times:11:2}:${times:13:2}" +%s)
  [ $((dated - epoch)) -ge -1 ] && [ $((dated - epoch)) -le 1 ] ||
    fail "$(basename "$archive") is dated $times, the last commit $(TZ=UTC date -d "@$epoch" +%Y%m%d.%H%M%S)"
done

# Both texts: CR LF at the end of every line and nowhere else.
crlf_only() {
  unzip -p "$zip" "$1" >"$scratch/text"
  [ "$(tail -c 2 "$scratch/text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$1 does not end in CR LF"
  [ "$(tr -cd '\n' <"$scratch/text" | wc -c)" = "$(grep -c $'\r$' "$scratch/text")" ] ||
    fail "$1 has a line without CR LF"
  [ "$(tr -cd '\r' <"$scratch/text" | wc -c)" = "$(tr -cd '\n' <"$scratch/text" | wc -c)" ] ||
    fail "$1 has a CR that does not end a line"
}

lsm=APPINFO/DRIVOLUX.LSM
crlf_only "$lsm"
fields=$(unzip -p "$zip" "$lsm" | tr -d '\r')
[ "$(head -1 <<<"$fields")" = Begin3 ] && [ "$(tail -1 <<<"$fields")" = End ] || fail "$lsm is not Begin3 ... End"
for field in Title Version Entered-date Description Keywords Author Maintained-by Primary-site \
             Platforms Copying-policy; do
  [ "$(grep -c "^$field:" <<<"$fields")" = 1 ] || fail "$lsm lacks $field, or has it twice"
done
[ "$(sed -n 's/^Version: *//p' <<<"$fields")" = "$version" ] || fail "$lsm: not version $version"
sed -n 's/^Entered-date: *//p' <<<"$fields" | grep -Eqx '[0-9]{4}-[0-9]{2}-[0-9]{2}' || fail "$lsm: Entered-date"
grep -qx 'Platforms: *DOS' <<<"$fields" || fail "$lsm: Platforms"
grep -qx 'Copying-policy: *MIT' <<<"$fields" || fail "$lsm: Copying-policy"
LC_ALL=C awk 'length > 127 { exit 1 }' <<<"$fields" || fail "$lsm has lines longer than FreeDOS's tools read"
LC_ALL=C grep -q '[^ -~]' <<<"$fields" && fail "$lsm holds more than printable ASCII"

txt=DOC/DRIVOLUX/DRIVOLUX.TXT
crlf_only "$txt"
unzip -p "$zip" "$txt" >"$scratch/txt"
# Code page 437: the bar cell is the byte FE and the ruler is drawn with C4
# and C5, where UTF-8 would have E2 96 A0 and E2 94 80.
LC_ALL=C grep -q $'\xfe' "$scratch/txt" && LC_ALL=C grep -q $'\xc4\xc5' "$scratch/txt" ||
  fail "$txt lacks the code page 437 bar and ruler bytes"
LC_ALL=C grep -q $'\xe2[\x80-\xbf]' "$scratch/txt" && fail "$txt holds UTF-8 sequences"
manual=$(iconv -f CP437 -t UTF-8 "$scratch/txt" | tr -d '\r')
[[ "$manual" == *"DRIVOLUX $version"* ]] || fail "$txt does not name version $version"
tr -d '\r' <"$scratch/txt" | LC_ALL=C awk 'length > 79 { exit 1 }' ||
  fail "$txt has lines wider than the DOS screen"
licence=DOC/DRIVOLUX/LICENSE.TXT
crlf_only "$licence"
unzip -p "$zip" "$licence" | tr -d '\r' | cmp -s - "$source_dir/LICENSE" || fail "$licence is not LICENSE"
echo "ok: $(unzip -Z1 "$zip" | wc -l) entries"
