#!/usr/bin/env bash
# The manuals and the program's help say the same about switches and exit
# codes: the man page (the terminal program), the DOS manual DRIVOLUX.TXT,
# the README and `drivolux --help`. From each it takes the lists that its
# format gives them:
#   man page  switches: the tags (.TP's next line, or .IP's argument) under
#               OPTIONS, their words that begin with / or -;
#             forms: the ways a value follows a switch (below), anywhere
#               under OPTIONS;
#             exit codes: the tags under EXIT STATUS that are numbers;
#   DOS manual  switches: under "Usage", the lines indented by two blanks that
#               begin with /, their words before the first two blanks that
#               begin with /;
#             exit codes: under "Exit codes", the lines indented by two
#               blanks that begin with a number;
#   README    switches: the first column of the table headed "switch";
#             forms: anywhere in that table's code spans;
#             exit codes: the first column of each table headed "exit code",
#               by the section (##) it stands in: Linux's or DOS's;
#   --help    switches: the lines that begin with blanks and a dash, their
#               words before the first two blanks that begin with / or -;
#             forms: anywhere in those lines and the ones that go on from
#               them (indented further);
#             exit codes: the numbers that begin the indented lines after a
#               line that begins "Exit status".
# A form is a switch of one letter with its value: apart ("-t N"), joined
# ("-tN") or after a colon ("/T:N"), the value written as a placeholder or a
# number, so that "/T45", "/Tn" and "/TN" are one form.
# The README's and the help's switches, forms and Linux exit codes are the man
# page's; its DOS exit codes are the DOS manual's; the DOS program's switches
# are the terminal program's that begin with a slash (the ones the two share).
# Arguments: the source folder, the built terminal program.
set -euo pipefail
source_dir=$1 program=$2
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
switch_words() { tr ' \t,()' '\n\n\n\n\n' | grep -E '^[-/][^ ]' | sed 's/[.:;]$//' || true; }
# The forms in a text, each as "-t N", "-tN" or "/T:N".
switch_forms() {
  grep -oE '(^|[ (,`])(-[A-Za-z]|/[A-Z])(:| )?([Nn]|seconds|[0-9]+)([ ,.;)`]|$)' |
    sed -E 's/^[ (,`]//; s/[ ,.;)`]$//; s/([Nn]|seconds|[0-9]+)$/N/' || true
}

man_switches() { man_tags OPTIONS | switch_words; }
# A section of the man page as text: without requests, fonts, quotes and escapes.
man_text() {
  awk -v section="$1" '
    /^\.SH/ { name = $0; sub(/^\.SH[ \t]+/, "", name); gsub(/"/, "", name); here = (name == section); next }
    here { line = $0; sub(/^\.[A-Z]+[ \t]*/, "", line)
           gsub(/\\f[A-Z]|\\f\(..|\\&|"/, "", line); gsub(/\\-/, "-", line); print line }
  ' "$man"
}
man_forms() { man_text OPTIONS | switch_forms; }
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
# The forms: in every cell of the switch table.
readme_forms() {
  awk '
    /^\|/ { split($0, cells, "|"); cell = cells[2]; gsub(/^[ \t]+|[ \t]+$/, "", cell)
           if (!intable) { intable = 1; wanted = (tolower(cell) ~ "^switch"); next }
           if (wanted) print; next }
    { intable = 0 }
  ' "$readme" | grep -o '`[^`]*`' | switch_forms
}
readme_exit_codes() {
  readme_first_cells '^exit code' | awk -F'\t' -v want="$1" '$1 ~ want { print $2 }' |
    tr -d '`' | grep -Ex '[0-9]+' || true
}

# The help as a pipe gets it: plain text.
help=$("$program" --help | cat)
# The switch lines, each with the lines indented further that go on from it.
help_switch_lines() {
  awk '/^[ \t]+[-\/]/ { on = 1; match($0, /^[ \t]*/); indent = RLENGTH; print; next }
       on && match($0, /^[ \t]*/) && RLENGTH > indent && NF { print; next }
       { on = 0 }' <<<"$help"
}
# Its switch column may name the joined forms too: they are forms, not switches.
help_switches() {
  help_switch_lines | grep -E '^[ \t]+[-/]' | sed -E 's/^[ \t]+//; s/  .*//' | switch_words |
    grep -Ev '^(-[A-Za-z]|/[A-Z]):?([Nn]|[0-9]+)$' || true
}
help_forms() { help_switch_lines | switch_forms; }
help_exit_codes() {
  awk '/^Exit status/ { on = 1; next } on && /^[ \t]/ { print; next } { on = 0 }' <<<"$help" |
    sed -nE 's/^[ \t]+([0-9]+)([ \t].*)?$/\1/p'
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
agree "switches" "the man page" "$man_s" "drivolux --help" "$(help_switches | listed)"
man_f=$(man_forms | listed)
agree "the forms of a switch's value" "the man page" "$man_f" "the README" "$(readme_forms | listed)"
agree "the forms of a switch's value" "the man page" "$man_f" "drivolux --help" "$(help_forms | listed)"
agree "the DOS program's switches" "the man page (those with a slash)" \
      "$(man_switches | grep '^/' | listed)" "DRIVOLUX.TXT" "$(dos_switches | listed)"
agree "the terminal program's exit codes" "the man page" "$(man_exit_codes | listed)" \
      "the README (Linux)" "$(readme_exit_codes Linux | listed)"
agree "the terminal program's exit codes" "the man page" "$(man_exit_codes | listed)" \
      "drivolux --help" "$(help_exit_codes | listed)"
agree "the DOS program's exit codes" "DRIVOLUX.TXT" "$(dos_exit_codes | listed)" \
      "the README (DOS)" "$(readme_exit_codes '^DOS' | listed)"
exit "$status"
