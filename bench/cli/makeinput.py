#!/usr/bin/env python3
"""Writes a file of mixed numbers for zintarra-check: all four symbologies,
some with a wrong check digit, some bad lines (wrong length, letters, empty)."""
import random
import sys


def check_digit(data: str) -> int:
    # Weight 3 on the last data digit and every second one leftwards.
    total = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(reversed(data)))
    return (10 - total % 10) % 10


def expand_upce(data7: str) -> str:
    # The UPC-A data digits (11) of a UPC-E number's first seven characters.
    ns, d = data7[0], data7[1:]
    last = d[5]
    if last in "012":
        body = d[0:2] + last + "0000" + d[2:5]
    elif last == "3":
        body = d[0:3] + "00000" + d[3:5]
    elif last == "4":
        body = d[0:4] + "00000" + d[4]
    else:
        body = d[0:5] + "0000" + last
    return ns + body


def number(rng: random.Random) -> str:
    kind = rng.randrange(4)
    if kind == 0:
        data = str(rng.choice("123456789")) + "".join(rng.choice("0123456789") for _ in range(11))
    elif kind == 1:
        data = "".join(rng.choice("0123456789") for _ in range(11))
    elif kind == 2:
        data = str(rng.choice("123456789")) + "".join(rng.choice("0123456789") for _ in range(6))
    else:
        data = "0" + "".join(rng.choice("0123456789") for _ in range(6))
        return data + str(check_digit(expand_upce(data)))
    return data + str(check_digit(data))


def line(rng: random.Random) -> str:
    roll = rng.random()
    n = number(rng)
    if roll < 0.80:
        return n
    if roll < 0.90:  # wrong check digit
        return n[:-1] + str((int(n[-1]) + rng.randrange(1, 10)) % 10)
    if roll < 0.94:  # wrong length
        return n[: rng.randrange(1, len(n))]
    if roll < 0.98:  # a letter
        i = rng.randrange(len(n))
        return n[:i] + "X" + n[i + 1:]
    return ""


def write_file(path: str, count: int) -> None:
    rng = random.Random(20071908)
    with open(path, "w", newline="\n") as out:
        for _ in range(count):
            out.write(line(rng) + "\n")


def main() -> None:
    write_file(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000)


if __name__ == "__main__":
    main()
