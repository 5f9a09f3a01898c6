#!/usr/bin/python3
"""Refuses flags and counters held by hand in production code.

    check_flag_scopes.py <source root>

A member set to true and back to false by the same block of one function
(`FBusy = true; Work(); FBusy = false;`), or raised and lowered there
(`++FDepth; Work(); --FDepth;`), stays stuck when the work in between
raises or returns early. Such a hold belongs in a scope object
(`TFlagScope`, `TCountScope`, `TUpdateGuard`, `TValueScope` in rtl/), which
puts the value back on every way out. The same holds for a flag set to a
value computed there and cleared (`FReplacing = Replace; ...
FReplacing = false;`), a value saved in a local, changed and put back from
it (`const int Saved = FDepth; FDepth = 0; ... FDepth = Saved;`), an update
taken with `BeginUpdate()` and given back with `EndUpdate()`, and a tree
view's state entered and left with `DoStateChange` (`TTreeStateScope`). A
hold taken by hand and given back by a `TScopeExit` that does nothing else
(`FBusy = true; const TScopeExit Done([this] { FBusy = false; });`), or that
only calls a method whose body does only that (`[this] { EndStop(); }` with
`void EndStop() { if (FStopping > 0) --FStopping; }`), is refused too: the
scope object made for it says so in one line, and puts back the value the
member had (a nested hold keeps the outer one's).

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


def pattern(regex):
    """A statement test from a regular expression that names the member in
    its first non-empty group."""
    compiled = re.compile(regex)

    def test(body, frame):
        m = compiled.fullmatch(body)
        return name_of(m) if m else None
    return test


# A local that keeps a member's value (`const int Saved = FDepth`): the local
# and the member.
SAVE = re.compile(r"(?:[\w:<>,*&]+\s+)+(\w+)\s*=\s*(" + MEMBER + r")")
ASSIGN = re.compile(r"(" + MEMBER + r")\s*=(?!=)\s*(.+)")


def set_to_saved_member(body, frame):
    """A member given a new value after its old one was saved in this block."""
    m = ASSIGN.fullmatch(body)
    if not m or m.group(2) in frame["saved"]:
        return None
    name = name_of(m)
    return name if name in frame["saved"].values() else None


def put_back_from_saved(body, frame):
    """A member given back the value a local of this block saved."""
    m = ASSIGN.fullmatch(body)
    return name_of(m) if m and frame["saved"].get(m.group(2)) == name_of(m) else None


# What a hold looks like: how a statement takes it and how one gives it back
# (each test answers the member's name, or None), what the report says and
# the scope object made for it.
HOLDS = (
    (pattern(r"(" + MEMBER + r")\s*=\s*true"), pattern(r"(" + MEMBER + r")\s*=\s*false"),
     "set to true at line {} and back to false here", "TFlagScope"),
    # A flag set to a value computed there (`FReplacing = Replace`) and
    # cleared after: held at that value for the time between.
    (pattern(r"(" + MEMBER + r")\s*=(?!=)\s*(?!(?:true|false)$)\S.*"),
     pattern(r"(" + MEMBER + r")\s*=\s*false"),
     "set at line {} and back to false here", "TFlagScope"),
    (pattern(r"\+\+\s*(" + MEMBER + r")|(" + MEMBER + r")\s*\+\+|(" + MEMBER + r")\s*\+=\s*1"),
     pattern(r"--\s*(" + MEMBER + r")|(" + MEMBER + r")\s*--|(" + MEMBER + r")\s*-=\s*1"),
     "raised at line {} and lowered here", "TCountScope"),
    # An update count raised and lowered through an object's methods
    # (the object's own when no name comes before).
    (pattern(r"(?:(\w+(?:(?:\.|->)\w+)*)(?:\.|->))?BeginUpdate\(\)"),
     pattern(r"(?:(\w+(?:(?:\.|->)\w+)*)(?:\.|->))?EndUpdate\(\)"),
     "BeginUpdate() at line {} and EndUpdate() here", "TUpdateGuard"),
    # A tree view's state entered and left (its own scope tells the change).
    (pattern(r"(?:this->)?DoStateChange\(\s*\{\s*(\w+)\s*\}\s*\)"),
     pattern(r"(?:this->)?DoStateChange\(\s*\{\s*\}\s*,\s*\{\s*(\w+)\s*\}\s*\)"),
     "entered at line {} and left here", "TTreeStateScope"),
    # A value saved in a local, changed, and put back from the local.
    (set_to_saved_member, put_back_from_saved, "saved and changed at line {} and put back here", "TValueScope"),
)


# A scope exit whose action is a lambda written in place: the statement
# before the lambda's body.
SCOPE_EXIT = re.compile(r"(?:const\s+)?TScopeExit(?:\s*<[^<>]*>)?\s+\w+\s*\(\s*\[[^\]]*\]\s*(?:\(\s*\))?"
                        r"\s*(?:mutable\s*)?(?:noexcept\s*)?")


LABEL = re.compile(r"(?:case\b.*?[^:]:(?!:)|default\s*:)\s*", re.S)
OUTER = re.compile(r"\b(namespace|class|struct|union|enum)\b|\bextern\s")


def bare(name):
    """A member's name without `this->`."""
    return name[len("this->"):] if name.startswith("this->") else name


def name_of(m):
    return bare(next((g for g in m.groups() if g), "this"))


def unguarded(body):
    """A statement without the condition that guards it
    (`if (FDepth > 0) --FDepth` gives `--FDepth`)."""
    if not re.match(r"if\s*\(", body):
        return body
    depth = 0
    for at, ch in enumerate(body):
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
            if depth == 0:
                return body[at + 1:].strip()
    return body


# A function whose body is a single statement, and a call of one.
ONE_STATEMENT = re.compile(r"(\w+)\s*\([^()]*\)\s*(?:(?:const|noexcept|override|final)\s*)*\{([^{};]*);\s*\}")
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof"}
CALL = re.compile(r"(?:this->)?(\w+)\s*\(\s*\)")


def resetting_methods(texts):
    """The methods, of any of the texts, whose body is one statement that
    gives a hold back (a guard before it aside): name -> that statement. A
    name whose definitions differ is left out."""
    bodies = {}
    empty = {"saved": {}}
    for text in texts:
        for m in ONE_STATEMENT.finditer(text):
            if m.group(1) in KEYWORDS:
                continue
            body = unguarded(" ".join(m.group(2).split()))
            if any(give(body, empty) for _, give, _, _ in HOLDS):
                bodies.setdefault(m.group(1), set()).add(body)
            else:
                bodies.setdefault(m.group(1), set()).add(None)
    return {name: next(iter(found)) for name, found in bodies.items() if len(found) == 1 and None not in found}


def given_back_on_exit(exit_frame, frame, shown, resetters):
    """The holds of frame that a scope exit's lambda (exit_frame, just
    closed) gives back and does nothing else, as report lines. The lambda
    may give it back itself or call a method that does only that; either
    may guard it with a condition."""
    gives = exit_frame["exit"]["gives"]
    if not gives or exit_frame.get("nested"):
        return []
    found = []
    for body in gives:
        body = unguarded(body)
        call = CALL.fullmatch(body)
        if call and call.group(1) in resetters:
            body = resetters[call.group(1)]
        for kind, ((_, give, _, _), held) in enumerate(zip(HOLDS, frame["held"])):
            name = give(body, frame)
            if name and name in held:
                found.append((kind, name))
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


def check_file(text, shown, resetters):
    """The holds of one file (its text stripped), as report lines."""
    faults = []
    # One frame per open brace: whether it is inside a function body, the
    # holds taken by statements directly in that block (per kind: name ->
    # line), the members whose value a local of the block saved (local ->
    # member), and for the body of a scope exit's lambda, what it does.
    stack = [{"code": False, "held": [{} for _ in HOLDS], "saved": {}}]
    statement = []
    start_line = 1
    started = False
    line = 1
    parens = 0  # open parentheses of the statement
    braced = 0  # open braces of a list given as an argument
    last = ""  # the statement's last character that is not a space
    for ch in text:
        if ch == "\n":
            line += 1
        # A braced list given as an argument (`DoStateChange({}, {tsPainting})`)
        # is part of the statement; a lambda's body there opens a block.
        listed = braced > 0 or ch == "{" and parens > 0 and last in "(,"
        if listed:
            braced += {"{": 1, "}": -1}.get(ch, 0)
        elif ch not in "{};":
            parens = max(0, parens + {"(": 1, ")": -1}.get(ch, 0))
        if listed or ch not in "{};":
            if not ch.isspace():
                if not started:
                    start_line = line
                started = True
                last = ch
            statement.append(ch)
            continue
        last = ""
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
            new = {"code": code, "held": [{} for _ in HOLDS], "saved": {}, "parens": parens}
            parens = 0
            if frame["code"] and SCOPE_EXIT.fullmatch(body):
                new["exit"] = {"line": start_line, "gives": []}
            stack.append(new)
            continue
        if ch == "}":
            if len(stack) > 1:
                closed = stack.pop()
                parens = closed["parens"]
                if "exit" in closed:
                    faults += given_back_on_exit(closed, stack[-1], shown, resetters)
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
        save = SAVE.fullmatch(body)
        if save:
            frame["saved"][save.group(1)] = bare(save.group(2))
            continue
        for (take, give, what, scope), held in zip(HOLDS, frame["held"]):
            name = take(body, frame)
            if name:
                held.setdefault(name, start_line)
                continue
            name = give(body, frame)
            if name and name in held:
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
    texts = {}
    for shown in sorted(files):
        with open(os.path.join(root, shown), encoding="utf-8", errors="replace") as f:
            texts[shown] = strip(f.read())
    resetters = resetting_methods(texts.values())
    faults = []
    for shown, text in texts.items():
        faults += check_file(text, shown, resetters)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} flag(s) or counter(s) held by hand ({len(files)} files checked)")
        return 1
    print(f"no flag held by hand: {len(files)} files checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
