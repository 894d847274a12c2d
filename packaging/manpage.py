#!/usr/bin/env python3
"""Writes the manual page of a program from its --help text.

The help text has a synopsis ("usage: NAME ..." and its continuation lines), paragraphs, and an
"Options:" list whose entries start with two spaces and a dash; wider-indented lines continue
the entry above. usage: manpage.py PROGRAM VERSION SECTION > NAME.SECTION
"""
import re
import subprocess
import sys


def escape(text):
    return text.replace("\\", "\\e").replace("-", "\\-")


def main():
    program, version, section = sys.argv[1:4]
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    lines = text.rstrip("\n").split("\n")
    name = lines[0].split()[1]
    synopsis, i = [], 0
    while i < len(lines) and lines[i].strip():
        synopsis.append(lines[i].replace("usage:", "").strip())
        i += 1
    out = [f'.TH {name.upper()} {section} "" "{name} {version}" "Games"',
           ".SH NAME", f"{name} \\- {escape('make a paper kite step by step and fly it')}",
           ".SH SYNOPSIS", ".B " + name, escape(" ".join(synopsis)[len(name):].strip()),
           ".SH DESCRIPTION"]
    in_options = False
    for line in lines[i:]:
        if not line.strip():
            if not in_options:
                out.append(".PP")
            continue
        if line.strip() == "Options:":
            out.append(".SH OPTIONS")
            in_options = True
            continue
        m = re.match(r"^  (-\S+(?: [A-Z]\S*)?)\s{2,}(.*)$", line)
        if in_options and m:
            out += [".TP", ".B " + escape(m.group(1)), escape(m.group(2))]
        else:
            out.append(escape(line.strip()))
    out += [".SH FILES", ".TP", escape("~/.local/share/breezle"),
            escape("settings, saved kite pictures and screenshots")]
    print("\n".join(out))


if __name__ == "__main__":
    main()
