#!/usr/bin/python3
"""zintarra-check's isbn, isbn10, issn, ismn and lookup fields against python-stdnum.

usage: isbn_oracle.py ZINTARRA_CHECK DATA_DIR

Builds EAN-13 numbers at both ends of every registrant range of python-stdnum's
ISBN range table (the table data/isbnranges.tsv is made from), plus seeded
random ISBNs, ISSNs and ISMNs, runs them through zintarra-check and compares
each field with python-stdnum's isbn.format, isbn.to_isbn10, issn and ismn.
The lookup of a book is Open Library's page of its ISBN-13 (stdnum's
isbn.compact), of a serial the ISSN Portal's record of its ISSN, of printed
music none.
Exits 77 (skipped) when python-stdnum is missing.
"""
import json
import random
import subprocess
import sys
import tempfile

try:
    from stdnum import ean, isbn, ismn, issn, numdb
except ImportError:
    print('python-stdnum is missing (Debian python3-stdnum); skipped')
    sys.exit(77)


def with_check(body12):
    return body12 + ean.calc_check_digit(body12)


def range_ends():
    """Numbers at both ends of every registrant range of every group."""
    numbers = []
    for _, _, prefix, _, groups in numdb.get('isbn').prefixes:
        for length, low, high, props, ranges in groups:
            if 'agency' not in props:
                continue  # the line of a prefix's group ranges
            for rlength, rlow, rhigh, _, _ in ranges:
                for registrant in (rlow, rhigh):
                    body = prefix + low + registrant
                    if len(body) < 12:
                        numbers.append(with_check(body.ljust(12, '0')))
                        numbers.append(with_check(body.ljust(12, '9')))
    return numbers


def stdnum_hyphenates(number):
    """Whether stdnum finds group and registrant: prefix, group, registrant and
    a non-empty item number."""
    parts = numdb.get('isbn').split(number[:-1])
    return len(parts) == 4 and all(parts)


def main():
    exe, data = sys.argv[1], sys.argv[2]
    rng = random.Random(2026)
    numbers = range_ends()
    numbers += [with_check(rng.choice(['978', '979']) + '%09d' % rng.randrange(10**9))
                for _ in range(3000)]
    numbers += [with_check('977' + '%09d' % rng.randrange(10**9)) for _ in range(500)]
    numbers += [with_check('9790' + '%08d' % rng.randrange(10**8)) for _ in range(500)]
    with tempfile.NamedTemporaryFile('w', suffix='.dat') as products:
        out = subprocess.run([exe, '--format', 'json', '--data', data, '--products', products.name],
                             input='\n'.join(numbers) + '\n', capture_output=True, text=True)
    records = [json.loads(line) for line in out.stdout.splitlines()]
    assert len(records) == len(numbers), (len(records), len(numbers), out.stderr)
    failures = 0
    hyphenated = 0
    for number, record in zip(numbers, records):
        expected = {'isbn': '', 'isbn10': '', 'issn': '', 'ismn': '', 'lookup': ''}
        if number.startswith('9790'):
            expected['ismn'] = 'M-' + ismn.format(number)[len('979-0-'):]
        elif number.startswith('977'):
            expected['issn'] = issn.format(number[3:10] + issn.calc_check_digit(number[3:10]))
            expected['lookup'] = 'https://portal.issn.org/resource/ISSN/' + expected['issn']
        else:
            expected['lookup'] = 'https://openlibrary.org/isbn/' + isbn.compact(number)
        if number.startswith('9790') or number.startswith('977'):
            pass
        elif stdnum_hyphenates(number):
            expected['isbn'] = isbn.format(number)
            if number.startswith('978'):
                expected['isbn10'] = isbn.format(isbn.to_isbn10(number))
            hyphenated += 1
        got = {key: record[key] for key in expected}
        if got != expected:
            failures += 1
            if failures <= 20:
                print('%s: expected %s, got %s' % (number, expected, got))
    print('%d numbers, %d ISBNs hyphenated, %d differ' % (len(numbers), hyphenated, failures))
    if hyphenated < 1000:
        print('too few hyphenated ISBNs to mean anything')
        return 1
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
