#!/usr/bin/env bash
# The program asks DOS, the BIOS and the drivers through the names of
# platform/dos_facts.h (pc_numbers.h in assembly), and the emulated PC answers
# through the same names: a function, sub-function, answer, flag bit or error
# code written as a bare number on either side of the seam fails here, with
# the line that has it.
#   dos_contract_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# Where the calls are made and answered.
asking=(services/*.cpp platform/dos/runtime.cpp tools/scenario_run.cpp)
answering=(platform/emulated/dos.cpp platform/emulated/breaks.cpp
           platform/emulated/keyboard_mouse.cpp platform/emulated/video_bios.cpp)
assembly=(platform/dos/*.S)

# The shapes a bare number takes there (extended regular expressions), each
# with what it is.
cpp_shapes=(
  '\.ax[[:space:]]*(=|==|!=)[[:space:]]*0x[0-9A-Fa-f]+|AX set to or compared with a number'
  'Word\([[:space:]]*0x[0-9A-Fa-f]+[[:space:]]*,|a function as a number in AH'
  'case[[:space:]]+0x[0-9A-Fa-f]+[[:space:]]*:|a function answered by its number'
  '[Ff]unction[[:space:]]*(=|==|!=)[[:space:]]*0x[0-9A-Fa-f]+|a function as a number'
  '\.(ax|bx|cx|dx|di)[[:space:]]*&[[:space:]]*0x[0-9A-Fa-f]+|a flag bit as a number'
  '(Low|High)\([^()]*\)[[:space:]]*(==|!=)[[:space:]]*0x[0-9A-Fa-f]+|a register half compared with a number'
  'return[[:space:]]*\{[[:space:]]*0x[0-9A-Fa-f]+|an answer as a number'
  '(recorded|code|error)[[:space:]]*(==|!=)[[:space:]]*0x[0-9A-Fa-f]+|an error code as a number'
  '>>[[:space:]]*8\)[[:space:]]*(==|!=)[[:space:]]*0x[0-9A-Fa-f]+|a function as a number in AH'
)
assembly_shapes=(
  'mov[bwl]?[[:space:]]+\$(0x[0-9A-Fa-f]+|[0-9]+)[[:space:]]*,[[:space:]]*%(ah|al|ax|bx)\b|a function or reply as a number'
)

found=0
check() {  # file, shapes...
  local file=$1
  shift
  # Comments say what a number is; only code counts.
  local code
  code=$(sed -e 's://.*$::' "$file")
  local shape
  for shape in "$@"; do
    local pattern=${shape%|*} what=${shape##*|}
    local hits
    hits=$(grep -nE -- "$pattern" <<<"$code" || true)
    [ -z "$hits" ] && continue
    while IFS= read -r hit; do
      echo "$file:${hit%%:*}: $what:${hit#*:}"
      found=$((found + 1))
    done <<<"$hits"
  done
}

for file in "${asking[@]}" "${answering[@]}"; do
  [ -f "$file" ] || { echo "missing: $file"; exit 1; }
  check "$file" "${cpp_shapes[@]}"
done
for file in "${assembly[@]}"; do
  check "$file" "${assembly_shapes[@]}"
done

if [ "$found" -ne 0 ]; then
  echo "$found bare number(s): name them in platform/dos_facts.h (platform/pc_numbers.h for assembly)"
  exit 1
fi
echo "every call and answer by its name"
