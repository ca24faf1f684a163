#!/usr/bin/env python3
"""Keeps the .ui forms as Qt Designer writes them: one element per line, indented by one
blank per level. With --check it changes nothing and fails on a form that differs."""
import pathlib
import sys
import xml.etree.ElementTree as ET


def formatted(path):
    tree = ET.parse(path)
    ET.indent(tree, space=" ")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            + ET.tostring(tree.getroot(), encoding="unicode") + "\n")


def main():
    check = "--check" in sys.argv[1:]
    root = pathlib.Path(__file__).resolve().parent.parent
    bad = []
    for path in sorted(root.glob("*/**/*.ui")):
        if any(part.startswith("build") for part in path.relative_to(root).parts):
            continue
        want = formatted(path)
        have = path.read_text(encoding="utf-8")
        long_lines = [n for n, line in enumerate(want.splitlines(), 1) if len(line) > 200]
        if long_lines:
            bad.append(f"{path.relative_to(root)}: lines over 200 characters: {long_lines[:5]}")
        if have != want:
            if check:
                bad.append(f"{path.relative_to(root)}: not formatted (run tools/format-forms.py)")
            else:
                path.write_text(want, encoding="utf-8")
    for line in bad:
        print(line, file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
