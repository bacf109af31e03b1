#!/usr/bin/env bash
# Makes the Windows package into a scratch folder and checks what a Windows
# user gets: one folder with the program (which needs no DLL beyond KERNEL32
# and msvcrt), the manual and the licence with CR LF line ends, and one time
# for every entry, the last commit's.
# Arguments: make-zip, the source folder, the built drivolux.exe, the project's version.
set -euo pipefail
make_zip=$1 source_dir=$2 exe=$3 version=$4

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
zip=$scratch/drivolux-$version-win64.zip
env -u SOURCE_DATE_EPOCH "$make_zip" "$source_dir" "$exe" "$version" "$zip"

folder=drivolux-$version-win64
entries=$(unzip -Z1 "$zip" | sort)
expected=$(printf '%s\n' "$folder/" "$folder/LICENSE.txt" "$folder/drivolux.exe" "$folder/drivolux.txt" | sort)
[ "$entries" = "$expected" ] || fail "the zip holds"$'\n'"$entries"$'\n'"not"$'\n'"$expected"
unzip -p "$zip" "$folder/drivolux.exe" | cmp -s - "$exe" || fail "drivolux.exe is not the built program"
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | sort | tr '\n' ' ')
[ "$dlls" = "KERNEL32.dll msvcrt.dll " ] || fail "drivolux.exe needs the DLLs $dlls"

epoch=$(git -C "$source_dir" log -1 --format=%ct)
times=$(unzip -ZT "$zip" | awk 'NF >= 7 && $1 ~ /^[d-]/ { print $7 }' | sort -u)
[ "$(wc -l <<<"$times")" = 1 ] || fail "the zip holds more than one time: $times"
dated=$(TZ=UTC date -d "${times:0:8} ${times:9:2}:${times:11:2}:${times:13:2}" +%s)
[ $((dated - epoch)) -ge -1 ] && [ $((dated - epoch)) -le 1 ] || fail "the zip is dated $times"

for text in drivolux.txt LICENSE.txt; do
  unzip -p "$zip" "$folder/$text" >"$scratch/text"
  [ "$(tr -cd '\n' <"$scratch/text" | wc -c)" = "$(grep -c $'\r$' "$scratch/text")" ] ||
    fail "$text has a line without CR LF"
done
unzip -p "$zip" "$folder/drivolux.txt" | tr -d '\r' >"$scratch/manual"
grep -q "^Drivolux $version for Windows" "$scratch/manual" || fail "the manual does not name version $version"
iconv -f UTF-8 -t UTF-8 "$scratch/manual" >/dev/null || fail "the manual is not UTF-8"
unzip -p "$zip" "$folder/LICENSE.txt" | tr -d '\r' | cmp -s - "$source_dir/LICENSE" ||
  fail "LICENSE.txt is not the licence"
echo "ok: $(unzip -Z1 "$zip" | wc -l) entries, $(stat -c %s "$zip") bytes"
