#!/usr/bin/env bash
# The three manuals say the same about switches and exit codes: the man page
# (the terminal program), the DOS manual DRIVOLUX.TXT and the README. From
# each it takes the lists that its format gives them:
#   man page  switches: the tags (.TP's next line, or .IP's argument) under
#               OPTIONS, their words that begin with / or -;
#             exit codes: the tags under EXIT STATUS that are numbers;
#   DOS manual  switches: under "Usage", the lines indented by two blanks that
#               begin with /, their words before the first two blanks that
#               begin with /;
#             exit codes: under "Exit codes", the lines indented by two
#               blanks that begin with a number;
#   README    switches: the first column of the table headed "switch";
#             exit codes: the first column of each table headed "exit code",
#               by the section (##) it stands in: Linux's or DOS's.
# The README's switches and Linux exit codes are the man page's; its DOS exit
# codes are the DOS manual's; the DOS program's switches are the terminal
# program's that begin with a slash (the ones the two share).
# Argument: the source folder.
set -euo pipefail
source_dir=$1
man=$source_dir/docs/drivolux.1.in
dos=$source_dir/packaging/freedos/DRIVOLUX.TXT.in
readme=$source_dir/README.md

# The words of a man page tag, without fonts, quotes and escapes.
man_tags() {
  awk -v section="$1" '
    function clean(text) {
      gsub(/\\f[A-Z]|\\f\(..|\\&|"/, "", text)
      gsub(/\\-/, "-", text)
      sub(/^\.[A-Z]+[ \t]*/, "", text)
      return text
    }
    /^\.SH/ { name = $0; sub(/^\.SH[ \t]+/, "", name); gsub(/"/, "", name); here = (name == section); next }
    !here { next }
    tag { print clean($0); tag = 0; next }
    /^\.TP/ { tag = 1; next }
    /^\.IP[ \t]/ { line = $0; sub(/^\.IP[ \t]+/, "", line)
                   if (line ~ /^"/) { sub(/^"/, "", line); sub(/".*/, "", line) } else sub(/[ \t].*/, "", line)
                   print clean(line) }
  ' "$man"
}
switch_words() { tr ' \t,' '\n\n\n' | grep -E '^[-/][^ ]' | sed 's/[.:;]$//' || true; }

man_switches() { man_tags OPTIONS | switch_words; }
man_exit_codes() { man_tags 'EXIT STATUS' | grep -Ex '[0-9]+' || true; }

# A section of the DOS manual: the lines after a title underlined with - or =.
# Each line is printed one line late, so that a title is left out.
dos_section() {
  tr -d '\r' <"$dos" | awk -v section="$1" '
    /^[-=]+$/ && held && last != "" { here = (tolower(last) == tolower(section)); held = 0; next }
    { if (held && here) print last; last = $0; held = 1 }
    END { if (held && here) print last }
  '
}
dos_switches() {
  dos_section Usage | grep '^  /' | sed -e 's/^  //' -e 's/  .*//' | switch_words
}
dos_exit_codes() { dos_section 'Exit codes' | sed -n 's/^  \([0-9][0-9]*\)\( .*\)\{0,1\}$/\1/p'; }

# The first cells of the README's tables whose first header cell matches $1,
# with the level-2 section each stands in: "section<TAB>cell".
readme_first_cells() {
  awk -v header="$1" '
    /^## / { section = substr($0, 4); next }
    /^\|/ {
      split($0, cells, "|"); cell = cells[2]; gsub(/^[ \t]+|[ \t]+$/, "", cell)
      if (!intable) { intable = 1; wanted = (tolower(cell) ~ header); next }
      if (wanted && cell !~ /^:?-+:?$/) print section "\t" cell
      next
    }
    { intable = 0 }
  ' "$readme"
}
readme_switches() {
  readme_first_cells '^switch' | cut -f2 | grep -o '`[^`]*`' | tr -d '`' | sed 's/ .*//' | switch_words
}
readme_exit_codes() {
  readme_first_cells '^exit code' | awk -F'\t' -v want="$1" '$1 ~ want { print $2 }' |
    tr -d '`' | grep -Ex '[0-9]+' || true
}

listed() { sort -u | tr '\n' ' ' | sed 's/ $//'; }
status=0
agree() {
  local what=$1 a_name=$2 a=$3 b_name=$4 b=$5
  if [ -z "$a" ] && [ -z "$b" ]; then
    echo "FAIL: $what: neither $a_name nor $b_name lists any" >&2
    status=1
  elif [ "$a" != "$b" ]; then
    echo "FAIL: $what: $a_name lists [$a], $b_name [$b]" >&2
    status=1
  else
    echo "ok: $what: $a"
  fi
}

man_s=$(man_switches | listed)
agree "switches" "the man page" "$man_s" "the README" "$(readme_switches | listed)"
agree "the DOS program's switches" "the man page (those with a slash)" \
      "$(man_switches | grep '^/' | listed)" "DRIVOLUX.TXT" "$(dos_switches | listed)"
agree "the terminal program's exit codes" "the man page" "$(man_exit_codes | listed)" \
      "the README (Linux)" "$(readme_exit_codes Linux | listed)"
agree "the DOS program's exit codes" "DRIVOLUX.TXT" "$(dos_exit_codes | listed)" \
      "the README (DOS)" "$(readme_exit_codes '^DOS' | listed)"
exit "$status"
