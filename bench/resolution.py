#!/usr/bin/env python3
"""Reads the JSON Lines of `vinta UNIT OUT -PASCAL:FPC -FORMAT:JSON`, one run a unit, and
prints (a) the plain uses in the statements of method bodies and how many resolve, per unit
and in all, and (b) a deterministic sample of resolved uses, each with its line of source and
its target's, for checking by reading the code.

    resolution.py SEED COUNT CORPUS JSONDIR UNIT...

Each UNIT is a path in CORPUS; its records are read from JSONDIR/<UNIT>.jsonl, written from
the unit's directory, so that the paths of its `file` records are relative to that directory.
"""
import json
import os
import random
import re
import sys
from collections import Counter

RESERVED = set("""
absolute and array as asm begin case class const constructor destructor dispinterface div do
downto else end except exports file finalization finally for function goto if implementation
in inherited initialization inline interface is label library mod nil not object of on
operator or out packed procedure program property raise record repeat resourcestring set shl
shr string then threadvar to try type unit until uses var while with xor
""".split())
ROUTINE_WORDS = {"procedure", "function", "constructor", "destructor", "operator"}
STRUCTURE_WORDS = {"record", "object", "class", "interface", "dispinterface"}
STATEMENT_OPENERS = {"begin", "case", "try", "asm"}
# Behind these a structure word names no structure body (`class of`, `of object`,
# `class function`, a forward `TFoo = class;`).
NOT_A_BODY_BEHIND = {"of", ";", "function", "procedure", "constructor", "destructor",
                     "operator", "var", "property", "threadvar", "helper"}
SAMPLE_LINE_WIDTH = 110

TOKEN = re.compile(r"""
    (?P<blank>[ \t\r\f\v]+|\n)
  | (?P<comment>\{[^}]*\}|\(\*.*?\*\)|//[^\n]*)
  | (?P<string>(?:'[^'\n]*'|\#\$?[0-9A-Fa-f]+)+)
  | (?P<number>\$[0-9A-Fa-f]+|%[01]+|&[0-7]+|\d+(?:\.\d+)?(?:[eE][+-]?\d+)?)
  | (?P<name>&?[A-Za-z_][A-Za-z0-9_]*)
  | (?P<symbol>\(\.|\.\)|:=|<=|>=|<>|\.\.|.)
""", re.VERBOSE | re.DOTALL)


def read_text(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("latin-1")


def tokens(text):
    """The significant tokens of a file: (word folded, line, column), columns from 1."""
    out = []
    line, start = 1, 0
    for m in TOKEN.finditer(text):
        kind = m.lastgroup
        if kind in ("name", "symbol", "number", "string"):
            word = m.group().lower().lstrip("&") if kind == "name" else m.group()
            out.append((word, line, m.start() - start + 1))
        newlines = m.group().count("\n")
        if newlines:
            line += newlines
            start = m.start() + m.group().rfind("\n") + 1
    return out


class Routine:
    """Finds a routine's statement part from the name in its heading, skipping the
    declaration part with its nested routines and local structure types."""

    def __init__(self, toks):
        self.toks = toks

    def word(self, i):
        return self.toks[i][0] if i < len(self.toks) else ""

    def heading_end(self, i):
        depth = 0
        while i < len(self.toks):
            w = self.word(i)
            if w in ("(", "["):
                depth += 1
            elif w in (")", "]"):
                depth -= 1
            elif w == ";" and depth == 0:
                return i
            i += 1
        return i

    def statements(self, i):
        """From the heading's name at i: the statement part's bounds and the index behind."""
        i = self.heading_end(i) + 1
        if self.word(i) in ("forward", "external"):
            return None, self.heading_end(i) + 1
        structures = 0
        while i < len(self.toks):
            w = self.word(i)
            if structures == 0 and w in ("begin", "asm"):
                last = self.block_end(i)
                return (i, last), last + 1
            if w in STRUCTURE_WORDS and self.word(i + 1) not in NOT_A_BODY_BEHIND \
                    and self.word(i - 1) != "of":
                structures += 1
            elif w == "end" and structures:
                structures -= 1
            elif structures == 0 and w in ROUTINE_WORDS \
                    and self.word(i - 1) not in ("=", ":", "of", "class"):
                _, i = self.statements(i + 1)
                continue
            i += 1
        return None, i

    def block_end(self, i):
        depth = 0
        while i < len(self.toks):
            w = self.word(i)
            if w in STATEMENT_OPENERS:
                depth += 1
            elif w == "end":
                depth -= 1
                if depth == 0:
                    return i
            i += 1
        return len(self.toks) - 1


def behind_dot(lines, line, column):
    """Whether the character before (line, column), blanks and line ends skipped, is '.'."""
    text = lines[line - 1][:column - 1]
    while True:
        text = text.rstrip(" \t\r")
        if text:
            return text.endswith(".")
        line -= 1
        if line < 1:
            return False
        text = lines[line - 1]


class Unit:
    def __init__(self, corpus, unit, jsonl):
        self.name = unit
        self.dir = os.path.dirname(os.path.join(corpus, unit))
        self.paths, self.refs, self.decls = {}, [], {}
        with open(jsonl, encoding="utf-8", errors="replace") as f:
            for raw in f:
                r = json.loads(raw)
                if r["type"] == "file":
                    self.paths[r["file"]] = r["path"]
                elif r["type"] == "ref":
                    self.refs.append(r)
                elif r["type"] == "decl":
                    self.decls[(r["file"], r["line"], r["column"])] = r
        self.lines = {n: read_text(self.path(n)).split("\n") for n in self.paths}

    def path(self, n):
        return os.path.normpath(os.path.join(self.dir, self.paths[n]))

    def source(self, n, line):
        text = self.lines[n][line - 1] if line <= len(self.lines[n]) else ""
        return text.expandtabs(1).strip()[:SAMPLE_LINE_WIDTH]

    def method_statements(self):
        """Per file, the (first, last) positions of each method body's statement part."""
        parts = {}
        for n in self.paths:
            toks = tokens("\n".join(self.lines[n]))
            at = {(t[1], t[2]): k for k, t in enumerate(toks)}
            routine = Routine(toks)
            for d in self.decls.values():
                if d["file"] != n or not d["body"] or d["kind"] not in ROUTINE_WORDS:
                    continue
                k = at.get((d["line"], d["column"]))
                if k is None or k == 0 or toks[k - 1][0] != ".":
                    continue
                bounds, _ = routine.statements(k)
                if bounds:
                    first, last = toks[bounds[0]], toks[bounds[1]]
                    parts.setdefault(n, []).append(((first[1], first[2]), (last[1], last[2])))
        return parts

    def method_uses(self):
        parts = self.method_statements()
        uses = []
        for r in self.refs:
            if "decl" in r or r["name"] in RESERVED or r["name"][0].isdigit():
                continue
            pos = (r["line"], r["column"])
            if not any(a < pos < b for a, b in parts.get(r["file"], [])):
                continue
            if behind_dot(self.lines[r["file"]], r["line"], r["column"]):
                continue
            uses.append(r)
        return uses


def share(part, whole):
    return f"{100.0 * part / whole:5.1f} %" if whole else "    - "


def report_method_uses(units):
    print("(a) plain uses in the statements of method bodies, and how many resolve")
    print(f"    {'unit':52} {'uses':>6} {'resolved':>9} {'share':>8}   most met unresolved")
    total = resolved = 0
    for u in units:
        uses = u.method_uses()
        hit = sum(1 for r in uses if "target" in r)
        missed = Counter(r["name"] for r in uses if "target" not in r).most_common(5)
        names = ", ".join(f"{name} {count}" for name, count in missed)
        print(f"    {u.name:52} {len(uses):6} {hit:9} {share(hit, len(uses)):>8}   {names}")
        total += len(uses)
        resolved += hit
    print(f"    {'all':52} {total:6} {resolved:9} {share(resolved, total):>8}")


def report_sample(units, seed, count):
    print()
    print(f"(b) {count} resolved uses, seed {seed}, spread over the {len(units)} units")
    rng = random.Random(seed)
    for index, u in enumerate(units):
        wanted = count // len(units) + (1 if index < count % len(units) else 0)
        resolved = [r for r in u.refs if "target" in r]
        picked = sorted(rng.sample(resolved, min(wanted, len(resolved))),
                        key=lambda r: (r["file"], r["line"], r["column"]))
        for r in picked:
            t = r["target"]
            d = u.decls.get((t["file"], t["line"], t["column"]), {})
            where = "" if r["file"] == 1 else u.paths[r["file"]] + ":"
            there = u.paths[t["file"]] + ":"
            print(f"{u.name} {where}{r['line']}:{r['column']} {r['spelling']}"
                  f"  [scope {r['scope']}]")
            print(f"    use:    {u.source(r['file'], r['line'])}")
            print(f"    target: {there}{t['line']}:{t['column']} {d.get('kind', '?')}"
                  f" {d.get('scope', '?')}.{d.get('name', '?')}")
            print(f"            {u.source(t['file'], t['line'])}")


def main(argv):
    seed, count, corpus, jsondir, names = int(argv[1]), int(argv[2]), argv[3], argv[4], argv[5:]
    units = []
    for name in names:
        jsonl = os.path.join(jsondir, name + ".jsonl")
        if os.path.exists(jsonl):
            units.append(Unit(corpus, name, jsonl))
        else:
            print(f"resolution: no records for {name}", file=sys.stderr)
    report_method_uses(units)
    report_sample(units, seed, count)


if __name__ == "__main__":
    main(sys.argv)
