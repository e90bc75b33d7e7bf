#!/usr/bin/env python3
"""Reading pictures: zintarra-check --scan beside zxing-cpp's own ZXingReader
(Debian zxing-cpp-tools) on the same files in one run.

Two sets: pictures made here by zint and distorted by ImageMagick (always),
and a folder of real photos given with --photos, where each picture N.png may
come with N.txt holding the number it shows. For each set it reports
  - symbols read correctly by each tool (ZXingReader with its defaults, one
    process per file, since Debian's build aborts on some pictures);
  - pictures per second of each tool over the whole set in one process
    (median of --runs, wall and CPU time), pictures on which ZXingReader
    aborts left out of the timing for both tools, and the ratios of the
    medians.
Run by hand or through the bench_scan target; never a test."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

DIGITS = set("0123456789")


def run(command: list) -> subprocess.CompletedProcess:
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def zxing_numbers(zxing: str, picture: str) -> tuple:
    """Main numbers ZXingReader reads in one picture, and whether it ran to
    its end (Debian's 1.4 aborts on an assertion for some pictures)."""
    done = run([zxing, "-1", picture])
    numbers = []
    for line in done.stdout.decode(errors="replace").splitlines():
        if '"' in line:
            text = line.split('"')[1]
            numbers.append(text.split(" ")[0])
    return numbers, done.returncode >= 0 and done.returncode != 134


def check_numbers(check: list, pictures: list) -> dict:
    """Main numbers zintarra-check reads, by picture, from one process."""
    done = run(check + ["--scan", "--format", "json"] + pictures)
    found = {picture: [] for picture in pictures}
    for line in done.stdout.decode(errors="replace").splitlines():
        record = json.loads(line)
        # The input is the number read, with "+" and the add-on when it has one.
        if record["input"]:
            found[record["file"]].append(record["input"].split("+")[0])
    return found


def expected_of(picture: str):
    text_file = os.path.splitext(picture)[0] + ".txt"
    if not os.path.exists(text_file):
        return None
    with open(text_file, encoding="utf-8", errors="replace") as f:
        text = f.read().strip().split(" ")[0]
    return text if text and set(text) <= DIGITS else None


def timed(command: list) -> tuple:
    """Wall seconds and CPU seconds (user + system, all threads) of one run.
    zintarra-check reads several files at a time, so its wall time gains
    from the cores and its CPU time shows the work done."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime


def measure(name: str, pictures: list, check: list, zxing: str, runs: int) -> None:
    by_zxing = {}
    aborted = set()
    for picture in pictures:
        numbers, finished = zxing_numbers(zxing, picture)
        by_zxing[picture] = numbers
        if not finished:
            aborted.add(picture)
    by_check = check_numbers(check, pictures)

    def correct(found: dict) -> int:
        total = 0
        for picture in pictures:
            expected = expected_of(picture)
            numbers = found[picture]
            total += (expected in numbers) if expected else bool(numbers)
        return total

    labelled = sum(1 for p in pictures if expected_of(p))
    print(f"\n{name}: {len(pictures)} pictures ({labelled} with the number they show)")
    print(f"  read correctly  zintarra-check {correct(by_check):4}   ZXingReader {correct(by_zxing):4}"
          f"   (ZXingReader aborted on {len(aborted)})")
    only_check = [os.path.basename(p) for p in pictures
                  if expected_of(p) in by_check[p] and expected_of(p) not in by_zxing[p]]
    only_zxing = [os.path.basename(p) for p in pictures
                  if expected_of(p) in by_zxing[p] and expected_of(p) not in by_check[p]]
    print(f"  only zintarra-check: {len(only_check)}   only ZXingReader: {len(only_zxing)} {only_zxing[:10]}")

    timing = [p for p in pictures if p not in aborted]
    compare(f"timing over {len(timing)} pictures (ZXingReader did not abort), median of {runs}",
            check + ["--scan"] + timing, [zxing] + timing, "ZXingReader", len(timing), runs)
    # Debian's ZXingReader aborts on many photo-sized pictures while it
    # reads them downscaled; without downscaling it reads all of them.
    if aborted:
        compare(f"timing over all {len(pictures)} pictures, median of {runs}",
                check + ["--scan"] + pictures, [zxing, "-noscale"] + pictures,
                "ZXingReader -noscale", len(pictures), runs)


def compare(title: str, ours: list, theirs: list, name: str, count: int, runs: int) -> None:
    check_times, zxing_times = [], []
    for _ in range(runs):  # alternating, so both see the same machine load
        check_times.append(timed(ours))
        zxing_times.append(timed(theirs))
    c = statistics.median(t[0] for t in check_times)
    z = statistics.median(t[0] for t in zxing_times)
    c_cpu = statistics.median(t[1] for t in check_times)
    z_cpu = statistics.median(t[1] for t in zxing_times)
    print(f"  {title} (wall, CPU):")
    print(f"    zintarra-check --scan  {c:7.3f} s {c_cpu:7.3f} s  {count / c:7.1f} pictures/s")
    print(f"    {name:22} {z:7.3f} s {z_cpu:7.3f} s  {count / z:7.1f} pictures/s")
    print(f"    ratio of times         {c / z:7.2f}   {c_cpu / z_cpu:7.2f}", flush=True)


def make_artwork(folder: str) -> list:
    """zint's symbols, some distorted as a scan or a photo would be, each
    with the number it shows beside it."""
    numbers = [("EANX", "5449000000996"), ("EANX", "9780306406157+51299"),
               ("UPCA", "036000291452"), ("EANX", "12345670"), ("UPCE", "01234565"),
               ("EANX", "4006381333931"), ("UPCA", "725272730706"), ("EANX", "9501101020917")]
    distortions = ["", "-rotate 90", "-rotate 180", "-blur 0x2 -quality 60",
                   "-attenuate 1.5 +noise Gaussian -quality 70", "+level 40%,60% -quality 70",
                   "-background white -rotate 12", "-resize 60%"]
    pictures = []
    for n, (symbology, data) in enumerate(numbers):
        base = os.path.join(folder, f"s{n}.png")
        run(["zint", "-b", symbology, "--scale=2", "-d", data, "-o", base])
        for d, distortion in enumerate(distortions):
            stem = os.path.join(folder, f"s{n}-{d}")
            out = stem + (".jpg" if "quality" in distortion else ".png")
            run(["convert", base] + distortion.split() + [out])
            with open(stem + ".txt", "w") as f:
                f.write(data.split("+")[0])
            pictures.append(out)
        os.remove(base)
    return pictures


def make_photos(folder: str) -> list:
    """Pictures shaped like phone photos of packs, for when no real photos
    are at hand: a symbol on a label on a textured, unevenly lit scene of
    2 to 8 megapixels, turned a little, seen in perspective, blurred and
    saved as JPEG, with the number it shows beside it."""
    numbers = ["5449000000996", "9780306406157", "4006381333931", "9501101020917",
               "5901234123457", "4008400401621", "8711253001202", "3017620422003"]
    sizes = ["1600x1200", "2400x1800", "3264x2448"]
    pictures = []
    for n, data in enumerate(numbers):
        label = os.path.join(folder, f"label{n}.png")
        run(["zint", "-b", "EANX", "--scale=2", "--whitesp=8", "-d", data, "-o", label])
        for s, size in enumerate(sizes):
            stem = os.path.join(folder, f"photo{n}-{s}")
            width, height = (int(v) for v in size.split("x"))
            # A scene of smooth shading and noise, a block of text, the
            # label pasted near a third of the way in, then the camera.
            run(["convert", "-seed", str(10 * n + s), "-size", size, "plasma:tan-sienna", "-blur", "0x8",
                 "(", "-size", f"{width // 3}x{height // 6}", "-background", "white",
                 "-fill", "black", "-pointsize", str(height // 40), "caption:INGREDIENTS sugar "
                 "cocoa butter milk powder hazelnuts emulsifier lecithin vanillin", ")",
                 "-geometry", f"+{width // 10}+{height // 12}", "-composite",
                 "(", label, "-resize", f"{100 + 40 * s}%", ")",
                 "-geometry", f"+{width // 3}+{height // 3}", "-composite",
                 "-background", "gray40", "-rotate", str(4 + 3 * n % 11),
                 "-distort", "Perspective",
                 f"0,0 {width // 40},{height // 30}  {width},0 {width - width // 60},0  "
                 f"0,{height} 0,{height}  {width},{height} {width},{height}",
                 "-fill", "gray20", "-draw", f"rectangle 0,0 {width // 8},{height}",
                 "+level", "8%,92%", "-attenuate", "0.4", "+noise", "Gaussian",
                 "-blur", "0x1.2", "-quality", "85", stem + ".jpg"])
            with open(stem + ".txt", "w") as f:
                f.write(data)
            pictures.append(stem + ".jpg")
        os.remove(label)
    return pictures


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True, help="the zintarra-check executable")
    parser.add_argument("--data", required=True, help="folder of barcodes.par and *.lng")
    parser.add_argument("--zxing", default="ZXingReader")
    parser.add_argument("--photos", help="folder of real photos (N.png with N.txt)")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    for tool in (args.zxing, "zint", "convert"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing")

    with tempfile.TemporaryDirectory(prefix="zintarra-scanbench-") as work:
        products = os.path.join(work, "products.dat")
        open(products, "w").close()
        check = [args.exe, "--data", args.data, "--products", products]
        measure("Generated pictures (zint, ImageMagick)", make_artwork(work), check, args.zxing,
                args.runs)
        measure("Photo-like pictures (generated: label on a scene, 2-8 MP JPEG)",
                make_photos(work), check, args.zxing, args.runs)
        if args.photos:
            photos = sorted(os.path.join(args.photos, name) for name in os.listdir(args.photos)
                            if name.lower().endswith((".png", ".jpg", ".jpeg")))
            measure(f"Real photos ({args.photos})", photos, check, args.zxing, args.runs)


if __name__ == "__main__":
    main()
