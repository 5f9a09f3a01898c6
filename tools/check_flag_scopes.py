#!/usr/bin/python3
"""Refuses flags and counters held by hand in production code.

    check_flag_scopes.py <source root>

A member set to true and back to false by the same block of one function
(`FBusy = true; Work(); FBusy = false;`), or raised and lowered there
(`++FDepth; Work(); --FDepth;`), stays stuck when the work in between
raises or returns early. Such a hold belongs in a scope object
(`TFlagScope`, `TCountScope`, `TUpdateGuard`, `TScopeExit` in rtl/), which
puts the value back on every way out. The same holds for an update taken with
`BeginUpdate()` and given back with `EndUpdate()`. A hold taken by hand and
given back by a `TScopeExit` that does nothing else
(`FBusy = true; const TScopeExit Done([this] { FBusy = false; });`) is
refused too: the scope object made for it says so in one line, and puts back
the value the member had (a nested hold keeps the outer one's).

The folders checked are those of the table in docs/LAYERS.md, less rtl/
(where the scope objects themselves live) and the test, benchmark and fuzz
support folders. A member is a name in the F-prefixed field style or one
reached through `.` or `->`; locals are left alone. A set and a reset in
different blocks (a state kept between calls, or set in one branch) are not
a scope and pass. Prints one line per hold (file:line: what) and exits 1
when there is one.
"""
import os
import re
import sys

SKIPPED = ("rtl/", "tests/", "bench/", "fuzz/")
MEMBER = r"(?:this->)?(?:F[A-Z]\w*|\w+(?:(?:\.|->)\w+)+)"


def folders(root):
    """The production folders of the layer table."""
    found = []
    with open(os.path.join(root, "docs", "LAYERS.md"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^\|\s*`([^`]+/)`\s*\|", line)
            if m and not m.group(1).startswith(SKIPPED):
                found.append(m.group(1))
    return found


def strip(text):
    """The text with comments, literals and preprocessor lines blanked
    (line breaks kept, so line numbers hold)."""
    def blank(m):
        return re.sub(r"[^\n]", " ", m.group(0))

    token = re.compile(
        r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|'
        r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*",
        re.S | re.M)
    return token.sub(blank, text)


# What a hold looks like: the statement that takes it and the one that gives
# it back, each naming the member in its first non-empty group.
HOLDS = (
    (re.compile(r"(" + MEMBER + r")\s*=\s*true"), re.compile(r"(" + MEMBER + r")\s*=\s*false"),
     "set to true at line {} and back to false here", "TFlagScope"),
    (re.compile(r"\+\+\s*(" + MEMBER + r")|(" + MEMBER + r")\s*\+\+|(" + MEMBER + r")\s*\+=\s*1"),
     re.compile(r"--\s*(" + MEMBER + r")|(" + MEMBER + r")\s*--|(" + MEMBER + r")\s*-=\s*1"),
     "raised at line {} and lowered here", "TCountScope"),
    # An update count raised and lowered through an object's methods
    # (the object's own when no name comes before).
    (re.compile(r"(?:(\w+(?:(?:\.|->)\w+)*)(?:\.|->))?BeginUpdate\(\)"),
     re.compile(r"(?:(\w+(?:(?:\.|->)\w+)*)(?:\.|->))?EndUpdate\(\)"),
     "BeginUpdate() at line {} and EndUpdate() here", "TUpdateGuard"),
)


# A scope exit whose action is a lambda written in place: the statement
# before the lambda's body.
SCOPE_EXIT = re.compile(r"(?:const\s+)?TScopeExit(?:\s*<[^<>]*>)?\s+\w+\s*\(\s*\[[^\]]*\]\s*(?:\(\s*\))?"
                        r"\s*(?:mutable\s*)?(?:noexcept\s*)?")


LABEL = re.compile(r"(?:case\b.*?[^:]:(?!:)|default\s*:)\s*", re.S)
OUTER = re.compile(r"\b(namespace|class|struct|union|enum)\b|\bextern\s")


def name_of(m):
    name = next((g for g in m.groups() if g), "this")
    return name[len("this->"):] if name.startswith("this->") else name


def given_back_on_exit(exit_frame, frame, shown):
    """The holds of frame that a scope exit's lambda (exit_frame, just
    closed) gives back and does nothing else, as report lines."""
    gives = exit_frame["exit"]["gives"]
    if not gives or exit_frame.get("nested"):
        return []
    found = []
    for body in gives:
        for kind, ((_, give, _, _), held) in enumerate(zip(HOLDS, frame["held"])):
            m = give.fullmatch(body)
            if m and name_of(m) in held:
                found.append((kind, name_of(m)))
                break
        else:
            return []  # the lambda does other work too: a clean-up, not just a hold
    faults = []
    for kind, name in found:
        what, scope = HOLDS[kind][2], HOLDS[kind][3]
        taken = frame["held"][kind].pop(name)
        faults.append(f"{shown}:{exit_frame['exit']['line']}: {name}: {what.format(taken)} by a TScopeExit,"
                      f" by hand: hold it with a scope ({scope})")
    return faults


def check_file(path, shown):
    """The holds of one file, as report lines."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip(f.read())
    faults = []
    # One frame per open brace: whether it is inside a function body, the
    # holds taken by statements directly in that block (per kind: name ->
    # line), and for the body of a scope exit's lambda, what it does.
    stack = [{"code": False, "held": [{} for _ in HOLDS]}]
    statement = []
    start_line = 1
    started = False
    line = 1
    for ch in text:
        if ch == "\n":
            line += 1
        if ch not in "{};":
            if not ch.isspace():
                if not started:
                    start_line = line
                started = True
            statement.append(ch)
            continue
        raw = "".join(statement)
        body = " ".join(raw.split())
        statement = []
        started = False
        frame = stack[-1]
        if ch == "{":
            # A function body opens after a parameter list (or after a
            # constructor's initialisers); namespaces, classes and
            # initialisers at file scope hold no statements.
            code = frame["code"] or ("(" in body or not body) and not OUTER.search(body)
            frame["nested"] = True
            new = {"code": code, "held": [{} for _ in HOLDS]}
            if frame["code"] and SCOPE_EXIT.fullmatch(body):
                new["exit"] = {"line": start_line, "gives": []}
            stack.append(new)
            continue
        if ch == "}":
            if len(stack) > 1:
                closed = stack.pop()
                if "exit" in closed:
                    faults += given_back_on_exit(closed, stack[-1], shown)
            continue
        if not frame["code"]:
            continue
        if "exit" in frame and body:
            frame["exit"]["gives"].append(body)
        lead = len(raw) - len(raw.lstrip())
        label = LABEL.match(raw, lead)
        if label:
            # Another case of a switch: what the cases before took is theirs.
            for held in frame["held"]:
                held.clear()
            start_line += raw.count("\n", lead, label.end())
            body = " ".join(raw[label.end():].split())
        for (take, give, what, scope), held in zip(HOLDS, frame["held"]):
            m = take.fullmatch(body)
            if m:
                held.setdefault(name_of(m), start_line)
                continue
            m = give.fullmatch(body)
            if m and name_of(m) in held:
                name = name_of(m)
                faults.append(f"{shown}:{start_line}: {name}: {what.format(held.pop(name))}, by hand:"
                              f" hold it with a scope ({scope})")
    return faults


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: check_flag_scopes.py <source root>")
    root = sys.argv[1]
    files = set()
    for folder in folders(root):
        top = os.path.join(root, folder)
        for here, _, names in os.walk(top):
            for name in names:
                if name.endswith((".cpp", ".h")):
                    files.add(os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/"))
    faults = []
    for shown in sorted(files):
        faults += check_file(os.path.join(root, shown), shown)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} flag(s) or counter(s) held by hand ({len(files)} files checked)")
        return 1
    print(f"no flag held by hand: {len(files)} files checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
