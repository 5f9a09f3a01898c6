#!/usr/bin/python3
"""Draws the layer picture of the README from the table of docs/LAYERS.md.

    gen_layers_picture.py            prints the picture
    gen_layers_picture.py --write    puts it into README.md's "## Layers" section
    gen_layers_picture.py --check    fails (exit 1) when README.md's picture is not
                                     the one the table gives (the ctest readme_layers)

One line per folder of the table, the folders that use the most layers below
them first: the folder, "(Windows)" for a Windows-only one, then the folders
it uses as the table lists them (what those use in turn is on their own
lines), and what its Windows files may use besides.
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TABLE = os.path.join(ROOT, "docs", "LAYERS.md")
README = os.path.join(ROOT, "README.md")
SECTION = "## Layers"


def read_table(path):
    """The rows of the table in order: (folder, kind, uses, windows uses)."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not re.match(r"^\|\s*`[^`]+/`\s*\|", line):
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 4:
                raise SystemExit(f"{path}: a row needs four cells: {line.strip()}")
            folder = re.fullmatch(r"`([^`]+/)`", cells[0]).group(1)
            uses = re.findall(r"`([^`]+/)`", cells[2])
            wuses = re.findall(r"`([^`]+/)`", cells[3])
            rows.append((folder, cells[1], uses, wuses))
    return rows


def picture(rows):
    known = {r[0] for r in rows}
    for folder, _, uses, wuses in rows:
        for dep in uses + wuses:
            if dep not in known:
                raise SystemExit(f"{TABLE}: {folder} uses {dep}, which has no row")
    below = {r[0]: r[2] + r[3] for r in rows}
    depth = {}

    def depth_of(folder, path=()):
        if folder in path:
            raise SystemExit(f"{TABLE}: {folder} uses itself through its dependencies")
        if folder not in depth:
            depth[folder] = 1 + max((depth_of(d, path + (folder,)) for d in below[folder]), default=-1)
        return depth[folder]

    order = sorted(range(len(rows)), key=lambda i: (-depth_of(rows[i][0]), i))
    names = {r[0]: r[0] + (" (Windows)" if r[1] == "windows" else "") for r in rows}
    width = max(len(n) for n in names.values()) + 2
    # Every folder reaches the one folder that uses nothing: a line of its own.
    bottom = [r[0] for r in rows if depth_of(r[0]) == 0]
    lines = []
    for i in order:
        folder, _, uses, wuses = rows[i]
        if len(bottom) == 1 and folder == bottom[0]:
            continue
        used = "  ".join(uses)
        if wuses:
            used += ("; " if uses else "") + "its *_win files: " + "  ".join(wuses)
        head = names[folder]
        lines.append((head + " " + "─" * (width - len(head)) + " " + used) if used else head)
    if len(bottom) == 1:
        head = "every folder"
        lines.append(head + " " + "─" * (width - len(head)) + " " + bottom[0])
    return "\n".join(lines) + "\n"


def section_picture(text):
    """The span of the first code block after the "## Layers" heading."""
    start = text.find("\n" + SECTION + "\n")
    if start < 0:
        raise SystemExit(f"{README}: no \"{SECTION}\" section")
    open_fence = text.find("```\n", start)
    close_fence = text.find("```\n", open_fence + 4)
    if open_fence < 0 or close_fence < 0:
        raise SystemExit(f"{README}: the \"{SECTION}\" section has no picture in a code block")
    return open_fence + 4, close_fence


def main(argv):
    drawn = picture(read_table(TABLE))
    if len(argv) == 1:
        sys.stdout.write(drawn)
        return 0
    with open(README, encoding="utf-8") as f:
        text = f.read()
    begin, end = section_picture(text)
    if argv[1] == "--write":
        with open(README, "w", encoding="utf-8") as f:
            f.write(text[:begin] + drawn + text[end:])
        return 0
    if argv[1] == "--check":
        if text[begin:end] == drawn:
            return 0
        sys.stderr.write("README.md's layer picture is not the one docs/LAYERS.md gives; "
                         "run tools/gen_layers_picture.py --write. It should read:\n" + drawn)
        return 1
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
