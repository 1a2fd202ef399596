#!/usr/bin/env python3
"""Fails when two files of one module give their unnamed namespaces the same name.

A module compiles its files in batches (a unity build), and the files of a batch share
one unnamed namespace. Two helpers of one name and kind then stop the build; two
functions of one name and different parameters would quietly become overloads of each
other, and a call could reach the other file's helper. Which files share a batch changes
as files come and go, so every such name must be unique in its module.

Usage: check_batched_names.py ROOT
"""
import collections
import pathlib
import re
import sys

MODULES = ["engine", "platform", "ui", "app", "documents", "canvas", "tools", "colour",
           "rulers", "library", "cloud"]

BLOCK = re.compile(r'^namespace \{\n(.*?)^\}  // namespace', re.S | re.M)
TYPE = re.compile(r'^(?:struct|class|enum class|enum|union) (\w+)')
ALIAS = re.compile(r'^(?:using|namespace) (\w+) =')
DECLARATION = re.compile(
    r'^(?:template\s*<[^>]*>\s*)?(?:constexpr |static |inline |const |thread_local )*'
    r'[\w:<>,\*&\s]+?[\s\*&](\w+)\s*(?:=|\(|\{|;|\[)')
STRING = re.compile(r'R"([^(\s]*)\((?:.|\n)*?\)\1"', re.S)


def names(text):
    text = STRING.sub('""', text)
    for block in BLOCK.finditer(text):
        for line in block.group(1).split('\n'):
            if ALIAS.match(line):
                continue  # an alias may be declared again for the same thing
            found = TYPE.match(line)
            if found:
                yield found.group(1)
                continue
            if not line or line[0] in ' \t/#}':
                continue
            found = DECLARATION.match(line)
            if found:
                yield found.group(1)
                yield from re.findall(r',\s*(\w+)\s*=', line)


def main(root):
    clashes = []
    for module in MODULES:
        owners = collections.defaultdict(set)
        for path in sorted((root / module).rglob('*.cpp')):
            text = path.read_text(errors='replace')
            for name in set(names(text)):
                owners[name].add(str(path.relative_to(root)))
        clashes += [(name, sorted(paths)) for name, paths in sorted(owners.items()) if len(paths) > 1]
    for name, paths in clashes:
        print(f"{name}: in the unnamed namespace of {', '.join(paths)}")
    if clashes:
        print(f"{len(clashes)} names are used by more than one file of a module; give each file's helper a name of its own")
        return 1
    print("every unnamed-namespace name is its module's only one")
    return 0


if __name__ == '__main__':
    sys.exit(main(pathlib.Path(sys.argv[1])))
