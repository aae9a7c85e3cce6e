#!/usr/bin/env python3
"""Checks the uses that a project's database resolves into another unit against the
compiler's own unit data (`ppudump -Fj` of the units Debian ships compiled).

    cross_units.py DB CORPUS WORK [SEED [COUNT]]

For each source whose compiled unit is found (a dump of its file name whose interface
symbols stand where the source declares them), each use resolved into another unit is
looked up as the compiler looks it up: in the units its compiled unit lists as used, the
last first, the first whose interface holds the name. The use is right when VINTA's
target is in that unit, and its line right when the target stands on the line the
compiler gives the symbol. A deterministic sample of COUNT of them (default 200) is
printed with both lines of source, to be read. It measures; it exits 0 whatever the
figures.
"""
import glob
import json
import os
import random
import sqlite3
import subprocess
import sys
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor

UNITS_ROOT = "/usr/lib/x86_64-linux-gnu/fpc/3.2.2/units/x86_64-linux"


def dump_units(work):
    """Every compiled unit as ppudump tells it, cached under WORK: a list of dicts with
    the unit's name, package folder, files, uses and interface names -> (file, line)."""
    cache = os.path.join(work, "ppu-units.json")
    if os.path.exists(cache):
        with open(cache) as text:
            return json.load(text)
    ppus = sorted(glob.glob(os.path.join(UNITS_ROOT, "*", "*.ppu")))

    def one(ppu):
        try:
            out = subprocess.run(["ppudump", "-Fj", ppu], capture_output=True, timeout=120).stdout
            data = json.loads(out.decode("utf-8", "surrogateescape"))
        except (OSError, ValueError, subprocess.SubprocessError):
            return None
        unit = data[0] if isinstance(data, list) else data
        if unit.get("Type") != "unit":
            return None
        names = {}

        def walk(symbols, top):
            for symbol in symbols or []:
                name = symbol.get("Name")
                place = symbol.get("Pos") or {}
                if name and top:
                    names.setdefault(name.lower(), (place.get("File", 1), place.get("Line", 0)))
                # An enumeration's members are the unit's names too.
                if symbol.get("Type") == "enum":
                    walk(symbol.get("Elements"), True)

        walk(unit.get("Interface"), True)
        return {"name": unit.get("Name", ""), "package": os.path.basename(os.path.dirname(ppu)),
                "files": [f["Name"] for f in unit.get("Files", [])],
                "uses": [u["Name"] for u in unit.get("Uses", [])], "names": names}

    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        units = [u for u in pool.map(one, ppus) if u is not None]
    with open(cache, "w") as text:
        json.dump(units, text)
    return units


def main():
    db_path, corpus, work = sys.argv[1:4]
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    count = int(sys.argv[5]) if len(sys.argv) > 5 else 200
    units = dump_units(work)
    by_file = defaultdict(list)
    by_name = defaultdict(list)
    for unit in units:
        if unit["files"]:
            by_file[os.path.basename(unit["files"][0]).lower()].append(unit)
        by_name[unit["name"].lower()].append(unit)

    db = sqlite3.connect(db_path)
    paths = dict(db.execute("SELECT id, path FROM files"))
    unit_of = dict(db.execute("SELECT source, name FROM decls WHERE kind IN ('unit', 'program', 'library')"))
    own = defaultdict(set)  # source -> (name, line) of its declarations in its own file
    for source, name, line in db.execute("SELECT source, name, line FROM decls WHERE file = source"):
        own[source].add((name.lower(), line))

    def compiled(source):
        """The dump of the source's unit: of those of its file name, the one whose symbols
        of its own file most often stand where the source declares them."""
        best, best_hits = None, 0
        for unit in by_file.get(os.path.basename(paths[source]).lower(), []):
            symbols = [(n, p[1]) for n, p in unit["names"].items() if p[0] == 1][:200]
            hits = sum((n, line) in own[source] for n, line in symbols)
            if symbols and hits * 2 >= len(symbols) and hits > best_hits:
                best, best_hits = unit, hits
        return best

    def used_dump(name, package):
        found = by_name.get(name.lower(), [])
        same = [u for u in found if u["package"] == package]
        return (same or found or [None])[0]

    rows = db.execute(
        "SELECT r.source, r.file, r.line, r.column, r.name, d.source, d.file, d.line, d.kind"
        " FROM refs r JOIN decls d ON d.id = r.target"
        " WHERE r.decl IS NULL AND d.source <> r.source ORDER BY r.source, r.file, r.line, r.column")
    checked = right_unit = right_line = wrong = unchecked = unit_names = 0
    verdicts = []
    dumps = {}
    for source, file, line, column, name, t_source, t_file, t_line, kind in rows:
        if kind in ("unit", "program", "library"):
            unit_names += 1
            continue
        if source not in dumps:
            dumps[source] = compiled(source)
        unit = dumps[source]
        if unit is None:
            unchecked += 1
            continue
        choice = None
        for used in reversed(unit["uses"]):
            dump = used_dump(used, unit["package"])
            if dump is not None and name.lower() in dump["names"]:
                choice = dump
                break
        if choice is None:
            unchecked += 1
            continue
        checked += 1
        target_unit = unit_of.get(t_source, "")
        verdict = "WRONG"
        if target_unit.lower() == choice["name"].lower():
            right_unit += 1
            number, at = choice["names"][name.lower()]
            files = choice["files"]
            same_file = 1 <= number <= len(files) and \
                os.path.basename(files[number - 1]).lower() == os.path.basename(paths[t_file]).lower()
            if same_file and at == t_line:
                right_line += 1
                verdict = "right"
            else:
                verdict = "unit right, line %d:%d" % (number, at)
        else:
            wrong += 1
            verdict = "WRONG: the compiler takes %s" % choice["name"]
        verdicts.append((paths[file], line, column, name, paths[t_file], t_line, kind, verdict))

    share = lambda a, b: "%.2f %%" % (100.0 * a / b) if b else "n/a"
    print("uses resolved into another unit, checked against the compiler's units")
    print("  uses-clause names resolved to their unit: %d" % unit_names)
    print("  other uses: %d checked, %d without compiled data or with no unit of the compiler's"
          " holding the name" % (checked, unchecked))
    print("  in the compiler's unit: %d of %d: %s" % (right_unit, checked, share(right_unit, checked)))
    print("  at the compiler's line too: %d of %d: %s" % (right_line, checked, share(right_line, checked)))
    print("  in another unit than the compiler's: %d" % wrong)

    rng = random.Random(seed)
    sample = sorted(rng.sample(verdicts, min(count, len(verdicts))))

    def text_of(path, line):
        try:
            with open(os.path.join(corpus, path), encoding="latin-1") as text:
                for number, content in enumerate(text, 1):
                    if number == line:
                        return content.strip()[:100]
        except OSError:
            pass
        return "?"

    print("sample of %d (seed %d): use -> target, verdict" % (len(sample), seed))
    for path, line, column, name, t_path, t_line, kind, verdict in sample:
        print("%s %d:%d %s -> %s %d (%s): %s" % (path, line, column, name, t_path, t_line, kind, verdict))
        print("    use:    %s" % text_of(path, line))
        print("    target: %s" % text_of(t_path, t_line))


if __name__ == "__main__":
    main()
