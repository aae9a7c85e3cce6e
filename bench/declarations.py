#!/usr/bin/env python3
"""Matches the tags files of bench/declarations.sh against two references and prints the
shares found.

  declarations.py CORPUS TAGS UNITS CTAGS PPUJSON [MISSES]

CORPUS   the Free Pascal sources
TAGS     a tags file a unit: TAGS/<the unit's path in CORPUS>.tags, written from the unit's
         own directory (its paths lead from there)
UNITS    the units' paths in CORPUS, one a line
CTAGS    ctags-universal's JSON lines for the files the tags name
PPUJSON  a folder of `ppudump -Fj` dumps, one a compiled unit
MISSES   where to write the declarations missed, for reading (optional)

(a) ctags' routine tags (kinds f and p) matched by file, line and the last part of the
name, ignoring case, and the same share without the misses that are ctags' misreadings
(its tag's line, read as Pascal, holds no heading of its name), each cause counted; (b)
the compiler's interface symbols matched by file, line, name and kind (a routine's
overloads one symbol), and the share of the types, fields, properties and enum members
of the tags in the interface of those files that the compiler has (a class declared
forward and in full one symbol), and the same share without those in conditional code.
Each miss is written with its cause: "ctags", "compiler" and "not-the-compilers" are the
declarations' own, "ctags-CAUSE" and "not-the-compilers-conditional" the reference's.
"""

import json
import os
import re
import sys
from collections import defaultdict

# The compiler's names of what the tags call a routine, by the first of its options.
ROUTINE_KINDS = {"procedure", "function", "constructor", "destructor", "operator"}
# The kinds whose share of the tags is taken against the compiler's.
COMPARED_KINDS = {"type", "field", "property", "enum member"}
TAB = 8
# The compiler's kinds that the tags may name otherwise: a typed constant is a variable to
# the compiler, and a typed constant of a class a field.
IDENTIFIER = re.compile(r"&?[a-z_][a-z0-9_]*")
SAME_KIND = {"var": ("var", "const"), "field": ("field", "const")}


def read_tags(path, directory):
    """The tag lines of a tags file as (name, file, line, fields), the file's path taken
    from `directory`."""
    tags = []
    with open(path, encoding="utf-8", errors="surrogateescape") as text:
        for line in text:
            if line.startswith("!_TAG_"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 3 or not parts[2].endswith(';"'):
                continue
            fields = {}
            for field in parts[3:]:
                key, _, value = field.partition(":")
                fields[key] = value
            file = os.path.normpath(os.path.join(directory, parts[1]))
            tags.append((parts[0], file, int(parts[2][:-2]), fields))
    return tags


def listed_column(text, column):
    """The column of byte `column` (from 1) of `text` once its tabs are expanded."""
    at = 0
    for c in text[: column - 1]:
        at = (at // TAB + 1) * TAB if c == "\t" else at + 1
    return at + 1


# Where a comment or a string may begin: "{...}", "(*...*)", "//" to the line's end, '...'
# within a line. In FPC a comment holds comments of its own kind, but in the modes below.
NOT_CODE = re.compile(r"\{|\(\*|//|'")
CLOSING = {"{": "}", "(*": "*)"}
FLAT_MODES = re.compile(r"(?i)\{\$mode\s+(delphi|tp|macpas|iso)\b|\{\$modeswitch\s+nestedcomments-")


def comment_end(text, start, opening, nested):
    """The end of the comment that `opening` begins at `start`: the end of the text when
    it is not closed."""
    closing = CLOSING[opening]
    if not nested:
        end = text.find(closing, start + len(opening))
        return len(text) if end < 0 else end + len(closing)
    either = re.compile(re.escape(opening) + "|" + re.escape(closing))
    depth, at = 1, start + len(opening)
    while depth:
        found = either.search(text, at)
        if not found:
            return len(text)
        depth += 1 if found.group(0) == opening else -1
        at = found.end()
    return at


def code_of(text):
    """`text` with each character of its comments and strings but the line breaks made a
    space: its code, each in its column."""
    nested = not FLAT_MODES.search(text)
    pieces, at = [], 0
    while True:
        found = NOT_CODE.search(text, at)
        if not found:
            break
        start, token = found.start(), found.group(0)
        if token == "'":
            end = text.find("'", start + 1)
            line_end = text.find("\n", start)
            end = (len(text) if line_end < 0 else line_end) if end < 0 or 0 <= line_end < end else end + 1
        elif token == "//":
            end = text.find("\n", start)
            end = len(text) if end < 0 else end
        else:
            end = comment_end(text, start, token, nested)
        pieces.append(text[at:start])
        pieces.append(re.sub(r"[^\n]", " ", text[start:end]))
        at = end
    pieces.append(text[at:])
    return "".join(pieces)


# The directives that open and close a part of conditional compilation.
CONDITIONAL = re.compile(r"(?i)(?:\{|\(\*)\$(ifdef|ifndef|if|ifopt|endif|ifend)\b")
OPENS = {"ifdef", "ifndef", "if", "ifopt"}
# A routine's heading in code: its word, the qualifiers (with generic parameters) and the name.
HEADING = re.compile(r"(?i)\b(?:procedure|function|constructor|destructor|operator)\s+"
                     r"((?:&?[a-z_][a-z0-9_]*\s*(?:<[^;()=]*?>)?\s*\.\s*)*)(&?[a-z_][a-z0-9_]*)")
# A routine's word with no name behind it: a procedural type or parameter.
NAMELESS = re.compile(r"(?i)\b(?:procedure|function)\s*(?:[(:;]|$)")


class Sources:
    """The corpus's files, read once, by path and by file name."""

    def __init__(self, corpus):
        self.lines = {}
        self.code_lines = {}
        self.conditional_lines = {}
        self.by_name = defaultdict(list)
        for folder, _, files in os.walk(corpus):
            for name in files:
                self.by_name[name.lower()].append(os.path.join(folder, name))

    def of(self, path):
        if path not in self.lines:
            try:
                with open(path, encoding="latin-1") as text:
                    self.lines[path] = text.read().split("\n")
            except OSError:
                self.lines[path] = []
        return self.lines[path]

    def code(self, path):
        """The lines of `path` with its comments and strings made spaces, columns kept."""
        if path not in self.code_lines:
            self.code_lines[path] = code_of("\n".join(self.of(path))).split("\n")
        return self.code_lines[path]

    def conditional(self, path, line):
        """True when `line` of `path` stands in a part of conditional compilation, as
        "{$ifdef}" ... "{$endif}" open it: a part the compiler may not have compiled."""
        if path not in self.conditional_lines:
            inside = set()
            depth = 0
            for number, text in enumerate(self.of(path), 1):
                was = depth
                for found in CONDITIONAL.finditer(text):
                    depth = depth + 1 if found.group(1).lower() in OPENS else max(0, depth - 1)
                if was > 0 or depth > 0:
                    inside.add(number)
            self.conditional_lines[path] = inside
        return line in self.conditional_lines[path]

    def name_at(self, path, line, column, name):
        """True when `name` stands at byte `column` of `line` of `path`, ignoring case."""
        lines = self.of(path)
        if not 1 <= line <= len(lines):
            return False
        text = lines[line - 1]
        return text[column - 1 : column - 1 + len(name)].lower() == name.lower()

    def type_name_before(self, path, line, column, name):
        """Where the type `name` is declared whose definition begins at `line`, `column`:
        the compiler places a type at the first token behind its "=". None when the code
        before it does not read `name =` (within the two lines above, comments and
        directives aside; "packed" or "type" may follow the "=")."""
        lines = self.code(path)
        if not 1 <= line <= len(lines):
            return None
        first = max(1, line - 2)
        text = "\n".join(lines[first - 1 : line - 1] + [lines[line - 1][: column - 1]])
        pattern = re.compile(r"(?is)\b(" + re.escape(name) + r")\s*(<[^=]*>)?\s*=\s*((bit)?packed\s+|type\s+)*$")
        found = pattern.search(text)
        if not found:
            return None
        before = text[: found.start(1)]
        return first + before.count("\n"), found.start(1) - (before.rfind("\n") + 1) + 1


# Why a ctags routine tag that the declarations miss is ctags' own misreading, by the code
# of its line; a tag whose line holds a heading of its name is a miss of the declarations.
CTAGS_CAUSES = (
    ("comment", "in a comment or a string, no heading of its name in the code"),
    ("nameless", "a procedural type or parameter, named by a word of its own line"),
    ("qualifier", "a method's heading named by its qualifier (TFoo<T>.Bar named TFoo)"),
    ("no-heading", "no heading of its name on the line (a call, a word taken for a heading)"),
)


def heading_names(text, start=0):
    """The names and the qualifiers' names of the routine headings of `text` whose name
    stands at `start` or behind it, lowered."""
    names, qualifiers = set(), set()
    for found in HEADING.finditer(text):
        if found.start(2) < start:
            continue
        if found.group(2).lower() != "of":  # "procedure of object"
            names.add(found.group(2).lower().lstrip("&"))
        qualifiers.update(q.lower() for q in re.findall(r"[a-z_][a-z0-9_]*", re.sub(r"<[^>]*>", "", found.group(1)), re.I))
    return names, qualifiers


def ctags_cause(sources, file, line, last):
    """None when `line` of `file` holds a heading named `last`, a routine the declarations
    should hold; else the key of CTAGS_CAUSES that says how ctags misread the line. A
    heading whose name stands on the line below its word counts on either line."""
    code = sources.code(file)
    if not 1 <= line <= len(code):
        return "no-heading"
    above = code[line - 2] + "\n" if line > 1 else ""
    names, qualifiers = heading_names(above + code[line - 1], len(above))
    if last in names:
        return None
    if last in heading_names(sources.of(file)[line - 1])[0]:
        return "comment"
    if last in qualifiers:
        return "qualifier"
    if NAMELESS.search(code[line - 1]):
        return "nameless"
    return "no-heading"


def ctags_share(tags_by_file, ctags_path, sources):
    """ctags' routines of the files the tags name, the share found, the misses, the number
    of the misses of each cause of CTAGS_CAUSES, and the number of its tags whose name ends
    in no identifier ("0", "Foo."), which no source declares and which are left out."""
    total = found = unnamed = 0
    misses = []
    causes = defaultdict(int)
    with open(ctags_path, encoding="utf-8", errors="surrogateescape") as text:
        for line in text:
            try:
                tag = json.loads(line)
            except ValueError:
                continue
            if tag.get("_type") != "tag" or tag.get("kind") not in ("function", "procedure"):
                continue
            file = os.path.normpath(tag["path"])
            last = tag["name"].split(".")[-1].lower()
            if not IDENTIFIER.fullmatch(last):
                unnamed += 1
                continue
            total += 1
            if (last, tag["line"]) in tags_by_file.get(file, ()):
                found += 1
                continue
            cause = ctags_cause(sources, file, tag["line"], last.lstrip("&"))
            causes[cause] += 1
            misses.append("ctags%s %s:%d %s %s" % ("" if cause is None else "-" + cause, file, tag["line"],
                                                    tag["kind"], tag["name"]))
    return total, found, misses, causes, unnamed


# A class, interface or Objective-C class declared forward: "TFoo = class;".
FORWARD = re.compile(r"(?i)=\s*(class|interface|dispinterface|objcclass|objcprotocol|cppclass)\s*(external\s*)?;")


def not_the_compilers_cause(sources, file, name, line, kind, held):
    """Why a declaration of the tags in an interface is not among the compiler's symbols:
    "forward" when it is a class's declaration whose forward one (or whose full one, for a
    forward one) the compiler holds, the one symbol it keeps of both; "conditional" when
    it stands in conditional code; None otherwise."""
    if kind == "type":
        code = sources.code(file)
        for other, at, _ in held:
            if other == name and at != line and any(
                    1 <= n <= len(code) and FORWARD.search(code[n - 1]) for n in (line, at)):
                return "forward"
    return "conditional" if sources.conditional(file, line) else None


def real_name(name):
    """The name as the source spells it of a name the dump gives: a generic's "TList$1"
    is TList; None for a name the compiler makes itself (a specialization "TList$1$crc..",
    "$vmtdef..")."""
    generic = re.fullmatch(r"([A-Za-z_][A-Za-z0-9_]*)\$[0-9]+", name)
    if generic:
        return generic.group(1)
    return None if "$" in name else name


def compiler_declarations(unit):
    """The compiler's interface symbols of a dump: (name, kind, file number, line, byte
    column), with the kind named as the tags name it. What the compiler makes itself
    (specializations, hidden symbols) is left out with all it holds, and so are the
    parameters of types without a name."""
    found = []

    def walk(items, parent):
        for item in items:
            kind = item.get("Type")
            name = item.get("Name")
            if name is not None:
                name = real_name(name)
                if name is None:
                    continue
            place = item.get("Pos")
            if name and place:
                tag_kind = None
                if kind == "proc":
                    options = item.get("Options") or []
                    tag_kind = options[0] if options and options[0] in ROUTINE_KINDS else "procedure"
                elif kind == "param":
                    tag_kind = "parameter" if parent else None
                elif kind == "field":
                    tag_kind = "field"
                elif kind == "prop":
                    tag_kind = "property"
                elif kind == "const":
                    tag_kind = "enum member" if parent == "enum" else "const"
                elif kind == "var":
                    tag_kind = "var"
                elif kind == "undefined":
                    tag_kind = "type parameter"
                elif kind != "unit":
                    tag_kind = "type"
                if tag_kind:
                    found.append((name, tag_kind, place["File"], place["Line"], place["Col"]))
            for value in item.values():
                if isinstance(value, list) and value and isinstance(value[0], dict):
                    # A member of an enumeration without a name ("set of (A, B)") is one still.
                    walk(value, kind if name or kind == "enum" else None)

    walk(unit.get("Interface", []), "unit")
    return one_symbol_a_routine(found)


def one_symbol_a_routine(found):
    """The symbols `found`, the overloads of a routine made one: the compiler places them
    all where the first stands (a procedure and a function of one name among them), one
    symbol whose kinds are joined by "/"."""
    routines = {}
    symbols = []
    for name, kind, number, line, column in found:
        if kind in ROUTINE_KINDS:
            place = (name.lower(), number, line, column)
            if place in routines:
                routines[place][1].add(kind)
                continue
            routines[place] = (name, {kind})
            symbols.append(place)
        else:
            symbols.append((name, kind, number, line, column))
    return [(routines[s][0], "/".join(sorted(routines[s][1])), *s[1:]) if s in routines else s for s in symbols]


def package_of(dump):
    """The package folder the dump's unit was compiled in, as `ppudump` of
    .../units/x86_64-linux/httpd22/httpd.ppu was saved: "httpd22"; None when unknown."""
    found = re.search(r"_units_(?:x86_64|[^_]+)-[^_]+_(.+)_[^_]+\.ppu\.json$", dump)
    return found.group(1) if found else None


def source_of(unit, sources, units, package):
    """The unit's source in the corpus: of the files of its name that were run, one where
    at least half of the compiler's names stand where it places them, the one of its own
    package first (httpd20 and httpd22 share their files' names and most of their text),
    then the one where most do."""
    files = unit.get("Files") or []
    if not files:
        return None
    candidates = [p for p in sources.by_name.get(files[0]["Name"].lower(), []) if p in units]
    declarations = [d for d in compiler_declarations(unit) if d[2] == 1 and d[1] != "type"][:200]
    own = "/packages/%s/" % package if package else None
    best, best_key = None, None
    for path in candidates:
        hits = sum(sources.name_at(path, d[3], d[4], d[0]) for d in declarations)
        if hits == 0 or hits * 2 < len(declarations):
            continue
        key = (own is not None and own in path, hits)
        if best_key is None or key > best_key:
            best, best_key = path, key
    return best


def main():
    corpus, tags_dir, units_path, ctags_path, dumps = sys.argv[1:6]
    misses_path = sys.argv[6] if len(sys.argv) > 6 else None
    corpus = os.path.normpath(corpus)
    with open(units_path) as text:
        unit_list = [line.strip() for line in text if line.strip()]
    units = {os.path.join(corpus, u) for u in unit_list}
    sources = Sources(corpus)

    # Every tag of every run, by file: a file included by many units is one file.
    tags_by_file = defaultdict(set)
    read_by_unit = {}  # the unit's source -> the files its run read, by file name
    declared = defaultdict(set)  # file -> (name, line, kind)
    compared = defaultdict(set)  # file -> the tags of COMPARED_KINDS in its interface
    runs = 0
    for unit in unit_list:
        path = os.path.join(tags_dir, unit + ".tags")
        if not os.path.exists(path):
            continue
        runs += 1
        source = os.path.join(corpus, unit)
        read = read_by_unit.setdefault(source, {os.path.basename(source).lower(): source})
        tags_by_file.setdefault(source, set())
        for name, file, line, fields in read_tags(path, os.path.dirname(source)):
            read.setdefault(os.path.basename(file).lower(), file)
            kind = fields.get("kind", "")
            tags_by_file[file].add((name.lower(), line))
            declared[file].add((name.lower(), line, kind))
            if kind in COMPARED_KINDS and "file" not in fields and "function" not in fields:
                compared[file].add((name.lower(), line, kind))
    misses = []

    total, found, missed, causes, unnamed = (ctags_share(tags_by_file, ctags_path, sources) if tags_by_file
                                             else (0, 0, [], {}, 0))
    misses += missed
    share = lambda a, b: "%.2f %%" % (100.0 * a / b) if b else "n/a"
    print("(a) routine tags of ctags-universal among the declarations, by file, line and name")
    print("    units run %d, files read %d, ctags routines %d, found %d: %s"
          % (runs, len(tags_by_file), total, found, share(found, total)))
    print("    ctags tags left out, their names ending in no identifier: %d" % unnamed)
    print("    missed, with a heading of that name on the line (the declarations' misses, \"ctags\"): %d"
          % causes.get(None, 0))
    misread = 0
    for key, cause in CTAGS_CAUSES:
        misread += causes.get(key, 0)
        print("    missed, ctags' misreading, %s (\"ctags-%s\"): %d" % (cause, key, causes.get(key, 0)))
    print("    without ctags' misreadings: ctags routines %d, found %d: %s"
          % (total - misread, found, share(found, total - misread)))

    # (b) the compiler's symbols of each compiled unit whose source was run.
    dumped = matched_units = 0
    ours = right = unread = 0
    theirs_by_file = defaultdict(set)
    matched_files = set()
    for dump in sorted(os.listdir(dumps)):
        try:
            with open(os.path.join(dumps, dump), encoding="utf-8", errors="surrogateescape") as text:
                data = json.load(text)
        except (OSError, ValueError):
            continue
        for unit in data if isinstance(data, list) else [data]:
            if unit.get("Type") != "unit":
                continue
            dumped += 1
            source = source_of(unit, sources, units, package_of(dump))
            if source is None:
                continue
            matched_units += 1
            names = [f["Name"] for f in unit.get("Files", [])]
            read = read_by_unit.get(source, {})
            for name, kind, number, line, column in compiler_declarations(unit):
                if not 1 <= number <= len(names):
                    continue
                file = source if number == 1 else read.get(os.path.basename(names[number - 1]).lower())
                if file is None:
                    unread += 1
                    continue
                matched_files.add(file)
                if kind == "type":
                    place = sources.type_name_before(file, line, column, name)
                    if place is None:
                        misses.append("compiler-type-not-placed %s:%d:%d %s" % (file, line, column, name))
                        continue
                    line, column = place
                elif not sources.name_at(file, line, column, name):
                    continue
                ours += 1
                theirs_by_file[file].add((name.lower(), line, kind))
                held = declared.get(file, ())
                if any((name.lower(), line, k) in held for k in SAME_KIND.get(kind, kind.split("/"))):
                    right += 1
                else:
                    text = sources.of(file)[line - 1] if line <= len(sources.of(file)) else ""
                    misses.append("compiler %s:%d:%d %s %s" % (file, line, listed_column(text, column), kind, name))
    print("(b) the compiler's interface symbols (ppudump) among the declarations, by file, line,")
    print("    name and kind")
    print("    units dumped %d, matched to a source run %d, symbols %d, found %d: %s"
          % (dumped, matched_units, ours, right, share(right, ours)))
    print("    symbols in files the runs did not read: %d" % unread)
    mine = sum(len(compared[f]) for f in matched_files)
    theirs = sum(len(compared[f] & theirs_by_file[f]) for f in matched_files)
    causes = defaultdict(int)
    for f in sorted(matched_files):
        held = compared[f] & theirs_by_file[f]
        for name, line, kind in sorted(compared[f] - theirs_by_file[f]):
            cause = not_the_compilers_cause(sources, f, name, line, kind, held)
            causes[cause] += 1
            misses.append("not-the-compilers%s %s:%d %s %s" % ("" if cause is None else "-" + cause, f, line,
                                                                kind, name))
    theirs += causes.pop("forward", 0)
    print("    types, fields, properties and enum members of the tags in those interfaces %d,"
          % mine)
    print("    the compiler's: %d: %s" % (theirs, share(theirs, mine)))
    print("    of them a class's declaration beside its forward one, one symbol to the compiler: %d"
          % (theirs - sum(len(compared[f] & theirs_by_file[f]) for f in matched_files)))
    print("    not the compiler's, in conditional code (\"not-the-compilers-conditional\"): %d"
          % causes.get("conditional", 0))
    print("    not the compiler's, outside conditional code (\"not-the-compilers\"): %d" % causes.get(None, 0))
    print("    without conditional code, which the compiler may not have compiled: %d, the compiler's %d: %s"
          % (mine - causes.get("conditional", 0), theirs, share(theirs, mine - causes.get("conditional", 0))))
    if misses_path:
        with open(misses_path, "w", encoding="utf-8", errors="surrogateescape") as out:
            out.write("\n".join(misses) + "\n")
    else:
        for miss in misses[:10]:
            print("    e.g. " + miss)


if __name__ == "__main__":
    main()
