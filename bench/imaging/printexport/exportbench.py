#!/usr/bin/env python3
"""Print-grade exports per second: zintarra-check writing one file per number
beside `zint --batch` writing the same numbers, for every format both write
(svg, eps, png, tif) in one run, zintarra-check's pdf beside zint's eps (zint
writes no PDF), and zintarra-check's own window pictures. Medians of several
runs and same-run ratios. Run by hand or through the bench_printexport
target; never a test."""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def ean13(rng: random.Random) -> str:
    data = "".join(rng.choice("0123456789") for _ in range(12))
    total = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(data))
    return data + str((10 - total % 10) % 10)


def timed(command: list, folder: str) -> tuple:
    """Wall seconds and CPU seconds (user + system) of one run into an empty
    folder. On a shared machine the CPU time is the steadier of the two. The
    run starts in that folder: zint --batch names its files after the data
    and writes them to the working folder, whatever -o says."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             cwd=folder)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        sys.exit(f"{' '.join(command)} failed: {child.stderr.read().decode(errors='replace')}")
    child.stderr.close()
    return seconds, usage.ru_utime + usage.ru_stime


def rates(count: int, runs: list) -> tuple:
    """Exports per wall second and per CPU second, from the medians."""
    return (count / statistics.median(r[0] for r in runs),
            count / statistics.median(r[1] for r in runs))


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True, help="the zintarra-check executable")
    parser.add_argument("--data", required=True, help="folder of barcodes.par and *.lng")
    parser.add_argument("--zint", default=shutil.which("zint"), help="the zint executable")
    parser.add_argument("--count", type=int, default=2000, help="numbers per run")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    if not args.zint:
        print("zint is not installed (Debian zint): only zintarra-check is timed")

    rng = random.Random(11)
    with tempfile.TemporaryDirectory(prefix="zintarra-exportbench-") as work:
        numbers = os.path.join(work, "numbers.txt")
        with open(numbers, "w") as out:
            out.writelines(ean13(rng) + "\n" for _ in range(args.count))
        products = os.path.join(work, "products.dat")
        open(products, "w").close()
        folder = os.path.join(work, "out")

        def ours(fmt: str, extra: list) -> list:
            return [args.exe, "--data", args.data, "--products", products, "--type", "ean13",
                    "--input", numbers, "--picture", folder, "--picture-format", fmt] + extra

        def zint(filetype: str) -> list:
            # --scale 2 draws 4 pixels per module: 0.339 mm at 300 dpi, as
            # zintarra-check's 1-bit pictures at 100 % and 300 dpi.
            return [args.zint, "-b", "13", "--batch", "--mirror", "--filetype=" + filetype,
                    "--scale=2", "-i", numbers, "-o", os.path.join(folder, "x." + filetype)]

        # (label, zintarra-check arguments, zint file type or None)
        rows = [
            ("svg", ours("svg", []), "svg"),
            ("eps", ours("eps", []), "eps"),
            ("png 300 dpi 1-bit", ours("png", ["--magnification", "100"]), "png"),
            ("tiff 300 dpi 1-bit", ours("tiff", []), "tif"),
            # zint writes no PDF: its nearest file, EPS, another vector page
            # description, stands beside it.
            ("pdf (zint: eps)", ours("pdf", []), "eps"),
            ("bmp window picture", ours("bmp", []), None),
            ("png window picture", ours("png", []), None),
        ]
        print(f"{args.count} EAN-13 exports per run, median of {args.runs} runs; exports per "
              "wall second and per CPU second; ratio > 1: zintarra-check is faster")
        print(f"{'format':<20} {'zintarra-check':>20} {'zint --batch':>20} {'ratio':>13}")
        print(f"{'':<20} {'wall':>10}{'cpu':>10} {'wall':>10}{'cpu':>10} {'wall':>6} {'cpu':>6}")
        for label, command, filetype in rows:
            # Alternate the two programs so both see the same machine load.
            mine, theirs = [], []
            for _ in range(args.runs):
                mine.append(timed(command, folder))
                if filetype and args.zint:
                    theirs.append(timed(zint(filetype), folder))
            wall, cpu = rates(args.count, mine)
            line = f"{label:<20} {wall:>10,.0f}{cpu:>10,.0f}"
            if theirs:
                peer_wall, peer_cpu = rates(args.count, theirs)
                line += (f" {peer_wall:>10,.0f}{peer_cpu:>10,.0f}"
                         f" {wall / peer_wall:>6.2f} {cpu / peer_cpu:>6.2f}")
            print(line, flush=True)


if __name__ == "__main__":
    main()
