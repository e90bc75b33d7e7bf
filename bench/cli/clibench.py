#!/usr/bin/env python3
"""Times zintarra-check on a file of one million mixed numbers: lines per
second (median of several runs) and peak memory, to /dev/null without and with
--modules, as JSON, and writing 10 000 pictures. Run by hand or through the
bench_cli target; never a test."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import makeinput  # noqa: E402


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
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="zintarra-clibench-") as work:
        products = os.path.join(work, "products.dat")
        open(products, "w").close()
        base = [args.exe, "--data", args.data, "--products", products]

        big = os.path.join(work, "mixed.txt")
        small = os.path.join(work, "small.txt")
        makeinput.write_file(big, args.lines)
        makeinput.write_file(small, args.lines // 10)
        print(f"zintarra-check on {args.lines} mixed numbers, median of {args.runs} runs")

        measure("start-up (no input)", base + ["--input", os.devnull], 0, args.runs)
        measure("tsv, 1/10 of the file", base + ["--input", small], args.lines // 10, args.runs)
        measure("tsv", base + ["--input", big], args.lines, args.runs)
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
