#!/usr/bin/env python3
"""Times zintarra-check on a file of one million mixed numbers: lines per
second (median of several runs) and peak memory, to /dev/null without and with
--modules, as JSON, and writing 10 000 pictures. With --stdnum (a Python that
has python-stdnum) and --peer (another build of zintarra-check, such as the
previous release's), first a same-run comparison: every field written against
python-stdnum's bare stdnum.ean.validate over the same lines and against the
peer, the runs taken in turn so that load on the machine falls on all of them
alike. Run by hand or through the bench_cli target; never a test."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import makeinput  # noqa: E402


# stdnum.ean.validate on every line, as a script that validates a list would.
STDNUM_SCRIPT = """
import sys
from stdnum import ean
from stdnum.exceptions import ValidationError
valid = 0
with open(sys.argv[1]) as lines:
    for line in lines:
        try:
            ean.validate(line.strip())
            valid += 1
        except ValidationError:
            pass
print(valid)
"""


def timed(command: list) -> tuple:
    """Wall and CPU seconds (user and system) of one run, output discarded."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as sink:
        child = subprocess.Popen(command, stdout=sink, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        sys.exit(f"{' '.join(command)} failed: {child.stderr.read().decode(errors='replace')}")
    child.stderr.close()
    return seconds, usage.ru_utime + usage.ru_stime


def compare(contenders: list, lines: int, runs: int) -> None:
    """Runs each (name, command) in turn, runs times; medians and ratios to
    the first."""
    times = {name: [] for name, _ in contenders}
    for _ in range(runs):
        for name, command in contenders:
            times[name].append(timed(command))
    print(f"same run, {lines} lines, median of {runs} runs taken in turn:")
    base_wall = base_cpu = None
    for name, _ in contenders:
        wall = statistics.median(t[0] for t in times[name])
        cpu = statistics.median(t[1] for t in times[name])
        if base_wall is None:
            base_wall, base_cpu = wall, cpu
        print(f"  {name:<40} wall {wall:7.3f} s {lines / wall:>12,.0f} lines/s"
              f"  cpu {cpu:7.3f} s {lines / cpu:>12,.0f} lines/s"
              f"  x{wall / base_wall:6.2f} wall  x{cpu / base_cpu:6.2f} cpu", flush=True)
    print("  (x: how many times the first one's time; above 1 is slower)")
    # Rates against python-stdnum's: a run on one core against its run on
    # that core, the others against its unpinned run.
    walls = {name: statistics.median(t[0] for t in times[name]) for name, _ in contenders}
    pythons = [name for name, _ in contenders if name.startswith("python-stdnum")]
    for name, _ in contenders:
        if pythons and name not in pythons:
            one = "one core" in name
            peer = next((p for p in pythons if ("one core" in p) == one), pythons[0])
            print(f"  {name:<44} {walls[peer] / walls[name]:6.1f}x the rate of {peer}")


def run_once(command: list) -> tuple:
    """Wall seconds and peak resident memory (KiB) of one run."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as sink:
        child = subprocess.Popen(command, stdout=sink, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
    seconds = time.perf_counter() - start
    if child.returncode not in (0, 1):
        sys.exit(f"{' '.join(command)} failed: {child.stderr.read().decode(errors='replace')}")
    child.stderr.close()
    return seconds, usage.ru_maxrss


def measure(name: str, command: list, lines: int, runs: int) -> None:
    results = [run_once(command) for _ in range(runs)]
    seconds = statistics.median(r[0] for r in results)
    peak = max(r[1] for r in results)
    rate = lines / seconds if lines else 0
    print(f"{name:<34} {lines:>9} lines  {seconds:7.3f} s  {rate:>12,.0f} lines/s"
          f"  peak {peak / 1024:6.1f} MiB", flush=True)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True, help="the zintarra-check executable")
    parser.add_argument("--data", required=True, help="folder of barcodes.par and *.lng")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--lines", type=int, default=1_000_000)
    parser.add_argument("--pictures", type=int, default=10_000)
    parser.add_argument("--stdnum", help="a Python with python-stdnum, for the comparison")
    parser.add_argument("--peer", help="another zintarra-check (the previous release's)")
    parser.add_argument("--peer-data", help="the peer's data folder (default: --data)")
    parser.add_argument("--compare-only", action="store_true",
                        help="only the same-run comparison")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="zintarra-clibench-") as work:
        products = os.path.join(work, "products.dat")
        open(products, "w").close()
        base = [args.exe, "--data", args.data, "--products", products]

        big = os.path.join(work, "mixed.txt")
        small = os.path.join(work, "small.txt")
        makeinput.write_file(big, args.lines)
        makeinput.write_file(small, args.lines // 10)
        if args.stdnum or args.peer:
            every = ",".join(["input", "result", "number", "type", "prefix_name",
                              "prefix_info", "product", "message", "addon", "lookup", "isbn",
                              "isbn10", "issn", "ismn", "gs1", "digital_link", "modules"])
            # One core: the program and Python alike pinned to the first core
            # the bench may run on (the checker then takes one thread).
            one_core = ["taskset", "-c", str(min(os.sched_getaffinity(0)))]
            cores = len(os.sched_getaffinity(0))
            contenders = [("zintarra-check, every field", base + ["--fields", every,
                                                                  "--input", big]),
                          (f"zintarra-check, default fields, {cores} cores",
                           base + ["--input", big]),
                          ("zintarra-check, default fields, one core",
                           one_core + base + ["--input", big]),
                          ("zintarra-check, default fields, --threads 1",
                           base + ["--threads", "1", "--input", big])]
            if args.peer:
                contenders.append(("previous release, its fields",
                                   [args.peer, "--data", args.peer_data or args.data,
                                    "--products", products, "--input", big]))
            if args.stdnum:
                script = os.path.join(work, "stdnum_validate.py")
                with open(script, "w") as out:
                    out.write(STDNUM_SCRIPT)
                contenders.append(("python-stdnum ean.validate", [args.stdnum, script, big]))
                contenders.append(("python-stdnum ean.validate, one core",
                                   one_core + [args.stdnum, script, big]))
            compare(contenders, args.lines, args.runs)
            if args.compare_only:
                return

        print(f"zintarra-check on {args.lines} mixed numbers, median of {args.runs} runs")

        measure("start-up (no input)", base + ["--input", os.devnull], 0, args.runs)
        measure("tsv, 1/10 of the file", base + ["--input", small], args.lines // 10, args.runs)
        measure("tsv", base + ["--input", big], args.lines, args.runs)
        # Memory stays flat with the input's size: four times the lines.
        huge = os.path.join(work, "mixed4.txt")
        with open(big) as source, open(huge, "w") as target:
            text = source.read()
            for _ in range(4):
                target.write(text)
        measure("tsv, 4 times the file", base + ["--input", huge], 4 * args.lines,
                max(1, args.runs // 2))
        os.remove(huge)
        measure("tsv --threads 1", base + ["--threads", "1", "--input", big], args.lines,
                args.runs)
        measure("tsv --modules", base + ["--modules", "--input", big], args.lines, args.runs)
        measure("json --modules", base + ["--format", "json", "--modules", "--input", big],
                args.lines, args.runs)

        # Pictures: the first lines of the same mix, about 80% of them valid
        # or corrected and therefore drawn.
        pictures = os.path.join(work, "pictures.txt")
        with open(big) as source, open(pictures, "w") as target:
            for _ in range(args.pictures):
                target.write(source.readline())
        for extension in ("bmp", "png"):
            folder = os.path.join(work, extension)
            measure(f"--picture ({extension})",
                    base + ["--picture", folder, "--picture-format", extension,
                            "--input", pictures], args.pictures, max(1, args.runs // 2))
            print(f"  {len(os.listdir(folder))} different pictures written")


if __name__ == "__main__":
    main()
