#!/usr/bin/env python3
"""2D pictures per second: zintarra-check --2d datamatrix beside
zint --batch in GS1 mode (Debian zint) on the same GS1 lines in one run.

Each line is a GS1 element string, "(01)GTIN(17)YYMMDD(10)LOT", all of them
valid. zintarra-check checks every line by GS1's rules, then writes a GS1
DataMatrix print-grade picture with the human-readable text; zint --batch
--gs1 --gs1parens writes one symbol per line (its own GS1 check included).
For each format both tools write, it reports the median wall time of --runs
runs of each tool, pictures per second and the ratio of the medians.
Run by hand or through the bench_twod target; never a test."""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import tempfile
import time


def check_digit(digits: str) -> str:
    total = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(reversed(digits)))
    return str((10 - total % 10) % 10)


def gs1_lines(count: int) -> list:
    rng = random.Random(2026)
    lines = []
    for _ in range(count):
        body = "0" + "".join(rng.choice("0123456789") for _ in range(12))
        gtin = body + check_digit(body)
        expiry = "%02d%02d%02d" % (rng.randint(26, 35), rng.randint(1, 12), rng.randint(1, 28))
        lot = "".join(rng.choice("ABCDEFGHJKLMNPQRSTUVWXYZ0123456789") for _ in range(rng.randint(3, 10)))
        lines.append("(01)%s(17)%s(10)%s" % (gtin, expiry, lot))
    return lines


def timed(command: list, out_dir: str) -> float:
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if done.returncode not in (0, 1):
        raise SystemExit("%s failed: %s" % (command[0], done.stderr.decode(errors="replace")))
    return seconds


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True, help="zintarra-check")
    parser.add_argument("--data", required=True, help="its data folder")
    parser.add_argument("--zint", default="zint")
    parser.add_argument("--lines", type=int, default=500)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--formats", default="svg,eps,tiff")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="twodbench-")
    try:
        lines = gs1_lines(args.lines)
        input_file = os.path.join(work, "gs1.txt")
        with open(input_file, "w") as f:
            f.write("\n".join(lines) + "\n")
        print("%d GS1 lines, GS1 DataMatrix, %d runs each, median wall time" % (len(lines), args.runs))
        for fmt in args.formats.split(","):
            zint_suffix = "tif" if fmt == "tiff" else fmt
            ours_dir, zint_dir = os.path.join(work, "ours"), os.path.join(work, "zint")
            ours = [args.exe, "--data", args.data, "--input", input_file, "--picture", ours_dir,
                    "--picture-format", fmt, "--2d", "datamatrix"]
            theirs = [args.zint, "-b", "DATAMATRIX", "--gs1", "--gs1parens", "--square",
                      "--batch", "-i", input_file, "-o", os.path.join(zint_dir, "~~~~~." + zint_suffix)]
            ours_times, zint_times = [], []
            for _ in range(args.runs):  # interleaved, so both meet the same machine load
                ours_times.append(timed(ours, ours_dir))
                zint_times.append(timed(theirs, zint_dir))
            written = len(os.listdir(ours_dir)), len(os.listdir(zint_dir))
            ours_median, zint_median = statistics.median(ours_times), statistics.median(zint_times)
            print("%-4s zintarra-check --2d: %7.3f s  %7.0f pictures/s  (%d files)" %
                  (fmt, ours_median, len(lines) / ours_median, written[0]))
            print("%-4s zint --batch --gs1:  %7.3f s  %7.0f pictures/s  (%d files)" %
                  (fmt, zint_median, len(lines) / zint_median, written[1]))
            print("%-4s time ratio zintarra-check / zint: %.2f" % (fmt, ours_median / zint_median))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
