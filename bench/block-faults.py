#!/usr/bin/env python3
"""How many of the faults that the block and bracket checks exist for they find (FPC, DELPHI).

Takes the Free Pascal sources (fpc-source-3.2.2) that draw no block or bracket report, puts
one fault of a class into a copy of each at a seeded random place outside comments, strings,
asm blocks and the later branches of conditionals (the structure follows the first branch,
so a fault there is out of sight by design), lists the copy from the original's directory so
that its includes are found, and prints per class: the mutants, the share reported (a mutant
counts when its first report in the source stands at or after the fault's line) and the
median distance in lines from the fault to that report. It also prints how many unmodified
files draw a report in each dialect. It measures; it exits 0 whatever the figures.

    bench/block-faults.py [-b VINTA] [-d "FPC DELPHI"] [-n FILES] [-s SEED] [-j JOBS]
"""

import argparse
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The Console's block and bracket reports: the line alone in the source, FILE:LINE in an
# include file of FPC and DELPHI.
REPORT = re.compile(rb"error in (?:blockstructure|bracket structure), detected at line: *(\d+)(?::(\d+))?")
CLASSES = [
    "routine end; deleted", "inner end; deleted", "surplus end;", "begin deleted",
    "( deleted", ") deleted", "] deleted", "end; before a program's end.",
    "end; before a unit's end.", "record/class end deleted", "until deleted",
]
STRUCTURES = {"record", "object", "class", "interface", "dispinterface", "objcclass",
              "objcprotocol", "objccategory", "cppclass"}
CONDITIONAL_OPEN = ("if", "ifdef", "ifndef", "ifopt", "ifc")
CONDITIONAL_ELSE = ("else", "elseif", "elsec", "elifc")
CONDITIONAL_END = ("endif", "ifend", "endc")


class Token:
    __slots__ = ("kind", "text", "start", "end", "line", "hidden")

    def __init__(self, kind, text, start, end, line, hidden):
        self.kind, self.text, self.start, self.end, self.line, self.hidden = kind, text, start, end, line, hidden


def tokens_of(data, nested_comments):
    """Names (lower case) and punctuation of `data`, each marked hidden when it stands in a
    later branch of a conditional; comments and strings are skipped."""
    out = []
    i, n, line = 0, len(data), 1
    branches = []  # per open conditional: True while in a later branch
    hidden = lambda: any(branches)
    while i < n:
        c = data[i]
        if c == "\n":
            line += 1
            i += 1
        elif c in " \t\r\f":
            i += 1
        elif c == "{" or data.startswith("(*", i):
            star = c == "("
            close = "*)" if star else "}"
            body = i + (2 if star else 1)
            depth, j = 1, body
            while j < n and depth:
                if data.startswith(close, j):
                    depth -= 1
                    j += len(close)
                    continue
                if nested_comments and data.startswith("(*" if star else "{", j):
                    depth += 1
                if data[j] == "\n":
                    line += 1
                j += 1
            text = data[body:j - len(close)]
            if text.startswith("$"):
                word = re.match(r"\$([A-Za-z]*)", text).group(1).lower()
                if word in CONDITIONAL_OPEN:
                    branches.append(False)
                elif word in CONDITIONAL_ELSE and branches:
                    branches[-1] = True
                elif word in CONDITIONAL_END and branches:
                    branches.pop()
            i = j
        elif data.startswith("//", i):
            j = data.find("\n", i)
            i = n if j < 0 else j
        elif c == "'":
            j = i + 1
            while j < n and data[j] != "\n":
                if data[j] == "'":
                    if data.startswith("''", j):
                        j += 2
                        continue
                    j += 1
                    break
                j += 1
            i = j
        elif c.isalpha() or c == "_" or c == "&":
            j = i + 1
            while j < n and (data[j].isalnum() or data[j] == "_"):
                j += 1
            out.append(Token("name", data[i:j].lower(), i, j, line, hidden()))
            i = j
        elif c.isdigit() or c in "$#%":
            j = i + 1
            while j < n and (data[j].isalnum() or data[j] == "_"):
                j += 1
            i = j
        else:
            two = data[i:i + 2]
            text = two if two in (":=", "..", "<=", ">=", "<>") else c
            out.append(Token("punct", text, i, i + len(text), line, hidden()))
            i += len(text)
    return out


def sites_of(tokens):
    """The places where each class of fault can be put, by a model of the open blocks that
    follows the first branch of every conditional."""
    sites = {name: [] for name in CLASSES}
    visible = [t for t in tokens if not t.hidden]
    stack = []  # entries: [kind, routine body?]
    heading = False  # a routine's heading read, its body's BEGIN not yet
    depth = 0   # brackets
    kind_of_file = next((t.text for t in visible if t.text in ("program", "unit", "library")), None)
    final = None
    for k, t in enumerate(visible):
        prev = visible[k - 1] if k else None
        nxt = visible[k + 1] if k + 1 < len(visible) else None
        in_asm = bool(stack) and stack[-1][0] == "asm"
        statements = any(kind in ("begin", "try", "case", "repeat") for kind, _ in stack)
        if in_asm:
            if t.text == "end":
                stack.pop()
            continue
        w = t.text
        if w in ("procedure", "function", "constructor", "destructor") and not statements:
            heading = True
        elif w == "begin":
            # A BEGIN outside any statement opens a routine's body, or the main block.
            routine = not statements and heading
            heading = heading and statements
            stack.append(["begin", routine])
            sites["begin deleted"].append((t, None))
        elif w in ("try", "repeat"):
            stack.append([w, False])
        elif w == "asm":
            stack.append(["asm", False])
        elif w == "case" and statements:
            stack.append(["case", False])
        elif w in STRUCTURES and prev is not None and prev.text in ("=", ":") and not statements:
            if nxt is not None and nxt.text not in (";", "of", ">", ","):
                stack.append(["struct", False])
        elif w == "until":
            sites["until deleted"].append((t, None))
            if stack and stack[-1][0] == "repeat":
                stack.pop()
        elif w == "end":
            if nxt is not None and nxt.text == ".":
                final = t
                break
            if stack:
                kind, routine = stack.pop()
                behind = nxt is not None and nxt.text == ";"
                if kind == "struct":
                    sites["record/class end deleted"].append((t, None))
                elif kind == "begin" and routine and behind:
                    sites["routine end; deleted"].append((t, nxt))
                elif kind in ("begin", "try", "case") and behind and statements and any(
                        e[0] in ("begin", "try", "case") for e in stack):
                    sites["inner end; deleted"].append((t, nxt))
        elif w == ";" and depth == 0 and stack and stack[-1][0] == "begin" and stack[0] == ["begin", True]:
            # Inside a routine: an END too many in the main block of a unit is out of sight.
            sites["surplus end;"].append((t, "insert"))
        elif w in ("(", "["):
            depth += 1
            if w == "(" and statements:
                sites["( deleted"].append((t, None))
        elif w in (")", "]"):
            depth -= 1
            if statements:
                sites[") deleted" if w == ")" else "] deleted"].append((t, None))
    if final is not None and kind_of_file in ("program", "unit"):
        key = "end; before a program's end." if kind_of_file == "program" else "end; before a unit's end."
        sites[key].append((final, "before"))
    return sites


def mutate(data, site):
    token, extra = site
    if extra == "insert":
        return data[:token.end] + " end;" + data[token.end:]
    if extra == "before":
        return data[:token.start] + "end; " + data[token.start:]
    last = extra.end if extra is not None else token.end
    return data[:token.start] + " " * (last - token.start) + data[last:]


def first_report(vinta, path, cwd, dialect):
    """The line of the first block or bracket report in the source, or None; and whether
    any was written. Read from the Console, which every build writes alike."""
    run = subprocess.run([vinta, path, "/dev/null", "-PASCAL:" + dialect], cwd=cwd,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         env=ENVIRONMENT, timeout=120)
    reports = REPORT.findall(run.stdout)
    in_source = [int(line) for line, inner in reports if not inner] + \
                [int(inner) for line, inner in reports if inner and line == b"1"]
    # The first report of all: one in an include file first leaves the source's unseen.
    first = reports[0] if reports else None
    if first is None or (first[1] and first[0] != b"1"):
        return None, bool(reports)
    return in_source[0], True


ENVIRONMENT = {k: v for k, v in os.environ.items() if k.upper() != "VINTA"}
ENVIRONMENT["SOURCE_DATE_EPOCH"] = "0"


def corpus():
    listed = subprocess.run(["dpkg", "-L", "fpc-source-3.2.2"], capture_output=True, text=True).stdout
    return sorted(f for f in listed.splitlines() if re.search(r"\.(pas|pp)$", f) and os.path.isfile(f))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-b", default=os.path.join(ROOT, "build", "vinta"), help="the vinta binary")
    parser.add_argument("-d", default="FPC DELPHI", help="dialects")
    parser.add_argument("-n", type=int, default=0, help="files at most (every k-th), 0 all")
    parser.add_argument("-s", type=int, default=1991, help="seed of the places")
    parser.add_argument("-j", type=int, default=os.cpu_count(), help="runs at once")
    args = parser.parse_args()
    vinta = os.path.realpath(args.b)
    files = corpus()
    if not files:
        print("block faults: fpc-source-3.2.2 is not installed (bash scripts/install-deps.sh corpus)")
        return 0
    if args.n and len(files) > args.n:
        files = files[::max(1, len(files) // args.n)][:args.n]
    work = tempfile.mkdtemp(prefix="vinta-mutants-")
    with ProcessPoolExecutor(args.j) as pool:
        for dialect in args.d.split():
            jobs = [(vinta, path, dialect, args.s, work, number) for number, path in enumerate(files)]
            results = list(pool.map(mutants_of, jobs, chunksize=4))
            reported = sum(1 for r in results if r is None)
            print(f"{dialect}: {reported} of {len(files)} unmodified files draw a block or bracket report")
            print(f"  {'class':32} {'mutants':>8} {'reported':>9} {'median distance':>16}")
            for name in CLASSES:
                outcomes = [r[name] for r in results if r is not None and name in r]
                found = [report - fault for fault, report in outcomes if report is not None and report >= fault]
                share = 100.0 * len(found) / len(outcomes) if outcomes else 0.0
                median = statistics.median(found) if found else float("nan")
                print(f"  {name:32} {len(outcomes):8} {share:8.1f}% {median:16.1f}")
    os.rmdir(work)
    return 0


def mutants_of(job):
    """For an unmodified file that draws no report, the fault's line and the first report's
    line (or None) of one mutant per class that has a place; None for a file that draws one."""
    vinta, path, dialect, seed, work, number = job
    if first_report(vinta, path, os.path.dirname(path), dialect)[1]:
        return None
    data = open(path, encoding="latin-1").read()
    sites = sites_of(tokens_of(data, dialect == "FPC"))
    outcomes = {}
    copy = os.path.join(work, f"{dialect}-{number}-{os.path.basename(path)}")
    for name in CLASSES:
        if not sites[name]:
            continue
        site = random.Random(f"{seed}:{path}:{name}").choice(sites[name])
        with open(copy, "w", encoding="latin-1") as out:
            out.write(mutate(data, site))
        outcomes[name] = (site[0].line, first_report(vinta, copy, os.path.dirname(path), dialect)[0])
    if os.path.exists(copy):
        os.remove(copy)
    return outcomes


if __name__ == "__main__":
    sys.exit(main())
