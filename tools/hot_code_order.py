#!/usr/bin/env python3
"""Writes platform/terminal/hot_code.ld: the linker script that gathers the
code a run of build/drivolux goes through, so that starting it maps a few
windows of its text instead of all of them.

  tools/hot_code_order.py [build]

Runs build/drivolux under valgrind's callgrind, its output piped and in a
pseudo-terminal (through script), reads which input sections the
instructions it ran came from in the link map (build/drivolux.map), and
lists those of the static libraries, in the order they stand, in an output
section placed before .text. The program's own code comes first in .text
already. Patterns that a later C library no longer matches are left out by
the linker: the order is then only less good.
"""
import bisect
import os
import re
import subprocess
import sys
import tempfile

build = sys.argv[1] if len(sys.argv) > 1 else "build"
program = os.path.join(build, "drivolux")
link_map = os.path.join(build, "drivolux.map")
script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform", "terminal",
                      "hot_code.ld")


def ran_addresses(out_file):
    """The instruction addresses callgrind recorded (--dump-instr=yes)."""
    addresses, at = set(), 0
    for line in open(out_file):
        word = line.split(" ", 1)[0].strip()
        if word.startswith("0x"):
            at = int(word, 16)
        elif word[:1] in "+-" and word[1:].isdigit():
            at += int(word)
        else:
            continue
        addresses.add(at)
    return addresses


def input_sections():
    """(start, size, section, file) of each input section in the link map."""
    sections, pending, mapped = [], None, False
    for line in open(link_map):
        if line.startswith("Linker script and memory map"):
            mapped = True
            continue
        if not mapped:
            continue
        alone = re.match(r"^ (\.\S+)\s*$", line)
        if alone:
            pending = alone.group(1)
            continue
        entry = re.match(r"^ (\.\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)", line)
        if entry and (entry.group(1) or pending):
            size = int(entry.group(3), 16)
            if size:
                sections.append((int(entry.group(2), 16), size, entry.group(1) or pending,
                                 entry.group(4)))
        pending = None
    return sorted(sections)


def main():
    with tempfile.TemporaryDirectory() as work:
        piped, pty = os.path.join(work, "piped.out"), os.path.join(work, "pty.out")
        callgrind = ["valgrind", "--tool=callgrind", "--dump-instr=yes"]
        subprocess.run(callgrind + ["--callgrind-out-file=" + piped, program, "/T", ".01"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        command = " ".join(callgrind + ["--callgrind-out-file=" + pty, program, "/T", ".01"])
        subprocess.run(["script", "-q", "-c", command, "/dev/null"], env=dict(os.environ,
                       TERM="xterm-256color"), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        ran = ran_addresses(piped) | ran_addresses(pty)
    sections = input_sections()
    starts = [s[0] for s in sections]
    hot = {}
    for address in ran:
        i = bisect.bisect_right(starts, address) - 1
        if i >= 0 and address < sections[i][0] + sections[i][1]:
            hot[sections[i]] = True
    patterns = []
    for start, size, name, where in sorted(hot):
        member = re.match(r".*/([^/(]+\.a)\((.+)\)$", where)
        if member and name.startswith(".text"):
            pattern = "    *%s:%s(%s)" % (member.group(1), member.group(2), name)
            if pattern not in patterns:
                patterns.append(pattern)
    with open(script, "w") as out:
        out.write("/* Written by tools/hot_code_order.py: the code of the static libraries\n"
                  "   that a run goes through, gathered before the rest of the text. */\n"
                  "SECTIONS\n{\n  .text.run :\n  {\n")
        out.write("\n".join(patterns) + "\n  }\n}\nINSERT BEFORE .text;\n")
    print("%s: %d input sections" % (script, len(patterns)))


main()
