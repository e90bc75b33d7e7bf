#!/usr/bin/env python3
"""Structure checks over the source tree, run as a test.

1. No function in app/, data/, cli/, chrome/, imaging/ or platform/ is
   longer than 60 lines (from its first to its last line, as
   universal-ctags reports them); chrome/art/generate.cpp's drawing tables
   are excepted.
2. No include circle: a unit (a header with its source file, path without
   the extension) never includes, directly or around a circle, a unit that
   includes it. Includes are those written from the source root in quotes.
3. Each layer includes only the layers below it: the core (symbology/,
   data/) no Qt layer, imaging/ and platform/ neither the window program
   (app/), its window base (chrome/) nor the batch checker (cli/), and cli/
   nothing from app/ or chrome/. The window program may use the batch
   checker's library (its list window checks through it).

usage: structure_check.py SOURCE_ROOT
Exits 0 when both hold, 1 with one line per finding otherwise, and 77 (the
test is skipped) when ctags is missing.
"""
import json
import os
import re
import shutil
import subprocess
import sys

MAX_LINES = 60
LENGTH_FOLDERS = ("app", "data", "cli", "chrome", "imaging", "platform")
LENGTH_EXCEPTIONS = {"chrome/art/generate.cpp"}
INCLUDE_FOLDERS = ("symbology", "data", "platform", "imaging", "app", "chrome", "cli", "tools",
                   "tests", "bench", "fuzz")
# The top-level folders each source folder may include from (besides
# itself); folders not listed here (tests, tools, ...) may include anything.
ALLOWED_LAYERS = {
    "symbology": set(),
    "data": {"symbology"},
    "platform": {"symbology", "data"},
    "imaging": {"symbology", "data", "platform"},
    "chrome": {"symbology", "data", "platform"},
    "cli": {"symbology", "data", "platform", "imaging"},
    "app": {"symbology", "data", "platform", "imaging", "chrome", "cli"},
}
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def source_files(root, folders):
    for folder in folders:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("build"))
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def long_functions(root, ctags):
    files = [f for f in source_files(root, LENGTH_FOLDERS) if f not in LENGTH_EXCEPTIONS]
    out = subprocess.run(
        [ctags, "--languages=C++", "--language-force=C++", "--kinds-C++=f",
         "--fields=+ne", "--output-format=json", "-o", "-"] + files,
        cwd=root, check=True, capture_output=True, text=True).stdout
    findings = []
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get("_type") != "tag" or "end" not in tag:
            continue
        length = tag["end"] - tag["line"] + 1
        if length > MAX_LINES and not tag["name"].startswith("__anon"):
            scope = tag.get("scope", "")
            name = f"{scope}::{tag['name']}" if scope else tag["name"]
            findings.append(f"{tag['path']}:{tag['line']}: {name} has {length} lines "
                            f"(at most {MAX_LINES})")
    return findings


def unit_of(path):
    return os.path.splitext(path)[0]


def include_graph(root):
    graph = {}
    for path in source_files(root, INCLUDE_FOLDERS):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        unit = unit_of(path)
        edges = graph.setdefault(unit, set())
        for target in INCLUDE.findall(text):
            if os.path.exists(os.path.join(root, target)) and unit_of(target) != unit:
                edges.add(unit_of(target))
    return graph


def layer_breaches(graph):
    """Includes that reach a layer above or beside the including folder."""
    findings = []
    for unit in sorted(graph):
        layer = unit.split("/", 1)[0]
        allowed = ALLOWED_LAYERS.get(layer)
        if allowed is None:
            continue
        for target in sorted(graph[unit]):
            target_layer = target.split("/", 1)[0]
            if target_layer != layer and target_layer not in allowed:
                findings.append(f"{unit}: includes {target} ({layer}/ may not use {target_layer}/)")
    return findings


def circles(graph):
    """Every strongly connected group of more than one unit (Tarjan)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = [0]

    def visit(start):
        # Iterative depth-first search, so deep include chains cannot
        # exhaust Python's recursion limit.
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))

    for unit in sorted(graph):
        if unit not in index:
            visit(unit)
    return groups


def main():
    if len(sys.argv) != 2:
        print("usage: structure_check.py SOURCE_ROOT", file=sys.stderr)
        return 2
    root = sys.argv[1]
    ctags = shutil.which("ctags")
    if not ctags:
        print("SKIPPED: universal-ctags (ctags) is not installed; the function length check needs it")
        return 77
    findings = long_functions(root, ctags)
    graph = include_graph(root)
    for group in circles(graph):
        findings.append("include circle: " + " -> ".join(group))
    findings += layer_breaches(graph)
    for finding in findings:
        print(finding)
    if findings:
        return 1
    print("no function over %d lines in %s; no include circle; every layer includes only those "
          "below it" % (MAX_LINES, ", ".join(LENGTH_FOLDERS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
