#!/bin/sh
# DRIVOLUX.COM runs on a 386 without a maths coprocessor: its code (the
# linked program, disassembled as real-mode code) holds no x87 instruction,
# not even a WAIT.
# Usage: no_x87_test.sh OBJDUMP PROGRAM.elf
set -eu
objdump=$1
program=$2
listing=$("$objdump" -d -M i8086 "$program")
mnemonics=$(printf '%s\n' "$listing" | awk -F '\t' 'NF >= 3 { split($3, word, " "); print word[1] }')
count=$(printf '%s\n' "$mnemonics" | wc -l)
if [ "$count" -lt 1000 ]; then
  echo "only $count instructions disassembled from $program" >&2
  exit 1
fi
x87=$(printf '%s\n' "$listing" | awk -F '\t' 'NF >= 3 { split($3, word, " "); if (word[1] ~ /^(f[a-z0-9]*|wait)$/ && word[1] != "fs") print }')
if [ -n "$x87" ]; then
  echo "x87 instructions in $program:" >&2
  printf '%s\n' "$x87" | head -20 >&2
  echo "$(printf '%s\n' "$x87" | wc -l) in all" >&2
  exit 1
fi
echo "$count instructions, none of them x87"
