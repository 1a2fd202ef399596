#!/usr/bin/env python3
"""Fails when two class or struct definitions share one qualified name.

Two definitions of lumigra::X in different files break the one-definition rule: the
linker keeps one copy of each inline member, destructor and vtable for both, so objects
of one class silently run the other's code (a view laid out by another view's function
and a crash that shows only at one optimisation level). Types private to a source file
belong in an unnamed namespace, which makes them distinct per file.

Usage: check_unique_types.py ROOT   (scans the modules' .h and .cpp files)
"""
import pathlib
import re
import sys

MODULES = ["engine", "platform", "ui", "app", "documents", "canvas", "tools", "colour",
           "rulers", "library", "cloud", "main", "devtools", "resources", "tests", "bench"]

TOKEN = re.compile(
    r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|R"([^(\s]*)\((?:.|\n)*?\)\1"'
    r'|\bnamespace\b\s*([A-Za-z_][\w:]*)?\s*\{'
    r'|\b(?:class|struct|union)\s+(?:alignas\([^)]*\)\s*)?(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\s*(?:final\s*)?(?=\{|:(?!:))'
    r'|\btemplate\s*<'
    r'|[{};]', re.S)


def definitions(path):
    """Yields (qualified name, line) for each class defined at namespace scope."""
    text = path.read_text(errors="replace")
    scopes = []  # entries: ("ns", name) or ("other", None)
    pending = None  # a class name whose body's brace comes next
    template = False
    for m in TOKEN.finditer(text):
        token = m.group(0)
        if token.startswith(("//", "/*", '"', "'", 'R"')):
            continue
        if token.startswith("namespace"):
            name = m.group(2)
            # An unnamed namespace is private to its file.
            scopes.append(("ns", name if name else f"<unnamed in {path}>"))
            pending = None
            continue
        if token.startswith("template"):
            template = True
            continue
        if m.group(3):
            at_namespace_scope = all(kind == "ns" for kind, _ in scopes)
            pending = (m.group(3), text.count("\n", 0, m.start()) + 1) if at_namespace_scope and not template else None
            template = False
            continue
        if token == "{":
            if pending:
                qualified = "::".join(n for _, n in scopes) + "::" + pending[0]
                yield qualified, pending[1]
            scopes.append(("other", None))
            pending = None
        elif token == "}":
            if scopes:
                scopes.pop()
            pending = None
            template = False
        elif token == ";":
            pending = None
            template = False


def main():
    root = pathlib.Path(sys.argv[1])
    seen = {}
    clashes = []
    for module in MODULES:
        for path in sorted((root / module).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            for name, line in definitions(path):
                where = f"{path.relative_to(root)}:{line}"
                if name in seen and seen[name].split(":")[0] != where.split(":")[0]:
                    clashes.append(f"{name}: {seen[name]} and {where}")
                seen.setdefault(name, where)
    for clash in clashes:
        print("two definitions of", clash)
    if clashes:
        print("give one of each pair another name, or put a file's own type in an unnamed namespace")
        return 1
    print(f"{len(seen)} types, each defined once")
    return 0


if __name__ == "__main__":
    sys.exit(main())
