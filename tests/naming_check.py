#!/usr/bin/env python3
"""The naming convention of .clang-tidy (readability-identifier-naming) over
the program's folders, at the cost of one parse.

Names are declared in two places, and each is checked where that is cheap:

1. Headers: clang-tidy with the project's .clang-tidy over one translation
   unit that includes every header of the program's folders, compiled with
   the include paths and definitions the build uses. Types, methods,
   functions and constants declared in headers are checked by clang-tidy's
   own rules, with the toolkit's headers parsed once instead of once per
   source file (over every source file the check took minutes of CPU).
2. Source files: the names a .cpp file declares for itself (types and
   functions in anonymous namespaces, file-level and constexpr constants,
   functions defined there) are found by universal-ctags without parsing the
   includes, and held to the same rules, read from .clang-tidy: its case,
   prefix and exception of each kind.

usage: naming_check.py SOURCE_ROOT BUILD_DIR
Exits 0 when every name follows the convention, 1 with one line per name
that does not, and 77 (skipped) without clang-tidy, ctags or the compile
database.
"""
import json
import os
import re
import shutil
import subprocess
import sys

# Top-level folders that hold no program source.
NOT_PROGRAM = {"tests", "bench", "fuzz", "dist", "cmake", "help"}
CASES = {"CamelCase": r"[A-Z][a-zA-Z0-9]*", "camelBack": r"[a-z][a-zA-Z0-9]*"}


def program_folders(root):
    return sorted(
        d for d in os.listdir(root)
        if os.path.isdir(os.path.join(root, d)) and not d.startswith((".", "build"))
        and d not in NOT_PROGRAM)


def sources(root, folders, suffix):
    for folder in folders:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("build"))
            for name in sorted(filenames):
                if name.endswith(suffix):
                    yield os.path.join(dirpath, name)


def check_options(root):
    """The CheckOptions of .clang-tidy: {'ClassCase': 'CamelCase', ...}."""
    text = open(os.path.join(root, ".clang-tidy"), encoding="utf-8").read()
    pattern = r"key:\s*readability-identifier-naming\.(\w+),\s*value:\s*('[^']*'|[^\s}]+)"
    return {key: value.strip("'") for key, value in re.findall(pattern, text)}


class TRule:
    """One kind's case, prefix and exception, as .clang-tidy sets them."""

    def __init__(self, options, kind):
        case = options.get(kind + "Case")
        self.pattern = re.compile(
            re.escape(options.get(kind + "Prefix", "")) + CASES[case] + "$") if case else None
        ignored = options.get(kind + "IgnoredRegexp")
        self.ignored = re.compile(ignored) if ignored else None

    def breaks(self, name):
        if not self.pattern or (self.ignored and self.ignored.fullmatch(name)):
            return False
        return not self.pattern.fullmatch(name)


# --- 1. Headers through clang-tidy -------------------------------------------

def compile_flags(database, root, folders):
    """Include paths, definitions and language options of the program's
    translation units, each once, in the order they first appear."""
    flags, seen = [], set()
    for entry in json.load(open(database)):
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if os.path.relpath(path, root).split(os.sep, 1)[0] not in folders:
            continue
        args = entry.get("arguments") or entry["command"].split()
        i = 1
        while i < len(args):
            arg = args[i]
            if arg in ("-I", "-isystem", "-D", "-include"):
                pair = (arg, args[i + 1])
                i += 1
            elif arg.startswith(("-I", "-D", "-std=", "-isystem", "-f")):
                pair = (arg,)
            else:
                pair = None
            i += 1
            if pair and pair not in seen:
                seen.add(pair)
                flags.extend(pair)
    return flags


def header_findings(root, build, folders, clang_tidy):
    flags = compile_flags(os.path.join(build, "compile_commands.json"), root, folders)
    work = os.path.join(build, "naming_check")
    os.makedirs(work, exist_ok=True)
    unit = os.path.join(work, "allheaders.cpp")
    headers = list(sources(root, folders, ".h"))
    with open(unit, "w") as out:
        out.writelines('#include "%s"\n' % h for h in headers)
    ours = "^" + re.escape(root) + "/(" + "|".join(map(re.escape, folders)) + ")/"
    run = subprocess.run(
        [clang_tidy, "--quiet", "--config-file=" + os.path.join(root, ".clang-tidy"),
         "--header-filter=" + ours, unit, "--", "-xc++"] + flags,
        capture_output=True, text=True)
    lines = [re.sub(r"\x1b\[[0-9;]*m", "", l) for l in run.stdout.splitlines()]
    findings = sorted({l for l in lines if re.search(r"(error|warning):", l)})
    if run.returncode != 0 and not findings:
        findings = ["clang-tidy failed on the headers: " + run.stderr.strip()[-2000:]]
    return findings, len(headers)


# --- 2. Names a source file declares, through ctags ---------------------------

def statement_before(lines, number, name):
    """The text of the declaration of name on line number (1-based), from
    the end of the statement before it: type, specifiers and name."""
    text = re.sub(r"//.*", "", lines[number - 1])
    at = re.search(r"\b%s\b" % re.escape(name), text)
    head = text[:at.start()] if at else text
    back = number - 2
    while not re.search(r"[;{}]", head) and back >= 0 and number - back < 6:
        head = re.sub(r"//.*", "", lines[back]) + " " + head
        back -= 1
    return re.split(r"[;{}]", head)[-1]


def const_qualified(declaration):
    """Whether the variable itself is const (not only what it points to)."""
    if "&" in declaration:
        return False
    if "*" in declaration:
        return re.search(r"\*\s*const\b[^*]*$", declaration) is not None
    return re.search(r"\bconst\b", declaration) is not None


def source_findings(root, folders, ctags, options):
    rules = {kind: TRule(options, kind) for kind in (
        "Class", "Struct", "Enum", "TypeAlias", "Typedef", "ConstexprVariable",
        "GlobalConstant", "StaticConstant", "Function", "Method")}
    files = list(sources(root, folders, ".cpp"))
    out = subprocess.run(
        [ctags, "--languages=C++", "--language-force=C++", "--kinds-C++=cgstfvlm",
         "--fields=+Knp", "-x", "--_xformat=%K\t%N\t%F\t%n\t%s\t%p", "-L", "-"],
        input="\n".join(files), capture_output=True, text=True, check=True).stdout
    texts, findings = {}, []
    for row in out.splitlines():
        kind, name, path, line, scope, scope_kind = (row.split("\t") + ["", ""])[:6]
        if name.startswith("__anon") or "::" in name:
            continue
        if path not in texts:
            texts[path] = open(path, encoding="utf-8", errors="replace").read().splitlines()
        declaration = statement_before(texts[path], int(line), name)
        rule = kind_rule(kind, name, scope, scope_kind, declaration)
        if rule and rules[rule].breaks(name):
            findings.append("%s:%s: %s '%s' does not follow the %s naming rule" % (
                os.path.relpath(path, root), line, kind, name, rule))
    return findings, len(files)


def kind_rule(kind, name, scope, scope_kind, declaration):
    """The .clang-tidy kind whose rule a ctags entry falls under, or None."""
    inner = scope.split("::")[-1] if scope else ""
    if kind in ("class", "struct", "enum"):
        # Not a variable of a C struct type, such as struct stat info.
        named = re.search(r"\b(class|struct|enum)\s+(\w+::)*$", declaration)
        return kind.capitalize() if named else None
    if kind == "typedef":
        return "TypeAlias" if re.search(r"\busing\b", declaration) else "Typedef"
    if kind == "function":
        if name.startswith(("operator", "~")) or name == inner:
            return None
        return "Method" if scope_kind in ("class", "struct", "union") else "Function"
    if kind in ("variable", "local", "member") and re.search(r"\bconstexpr\b", declaration):
        return "ConstexprVariable"
    if kind == "variable" and scope_kind not in ("class", "struct", "union") and \
            const_qualified(declaration):
        return "GlobalConstant"
    if kind == "local" and re.search(r"\bstatic\b", declaration) and const_qualified(declaration):
        return "StaticConstant"
    return None


def main():
    root, build = os.path.realpath(sys.argv[1]), sys.argv[2]
    clang_tidy, ctags = shutil.which("clang-tidy"), shutil.which("ctags")
    if not clang_tidy or not ctags:
        print("SKIPPED: clang-tidy or universal-ctags is not installed")
        return 77
    if not os.path.isfile(os.path.join(build, "compile_commands.json")):
        print("SKIPPED: no compile database in " + build)
        return 77
    folders = program_folders(root)
    options = check_options(root)
    in_headers, headers = header_findings(root, build, folders, clang_tidy)
    in_sources, units = source_findings(root, folders, ctags, options)
    if in_headers or in_sources:
        print("\n".join(in_headers + in_sources))
        return 1
    print("every name in the %d headers and %d source files of %s follows the convention"
          % (headers, units, " ".join(folders)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
