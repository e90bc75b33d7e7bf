#!/usr/bin/python3
"""Writes data/isbnranges.tsv from a range file in python-stdnum's isbn.dat
form (which python-stdnum generates from the International ISBN Agency's
RangeMessage.xml and which Debian ships as python3-stdnum).

usage: tools/isbnranges.py [ISBN.DAT] > data/isbnranges.tsv

Output lines end in CR LF: comment lines beginning with "#" (source, message
date and serial), a header line, then one line per registration group:
EAN.UCC prefix and group joined by "-", the agency's name for the group's
language or country area, and the registrant ranges as comma-separated
LOW-HIGH pairs whose digit count is the registrant's length.
"""
import re
import sys

DEFAULT = '/usr/lib/python3/dist-packages/stdnum/isbn.dat'


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT
    comments, rows = [], []
    prefix = group = agency = None
    ranges = []

    def flush():
        if group is not None:
            rows.append('%s-%s\t%s\t%s' % (prefix, group, agency, ','.join(ranges)))

    with open(path, encoding='utf-8') as source:
        for line in source:
            line = line.rstrip('\n')
            if line.startswith('#'):
                comments.append(line[1:].strip())
            elif not line.startswith(' '):
                flush()
                prefix, group, ranges = line.strip(), None, []
            elif line.startswith('  '):
                ranges.extend(r for r in line.strip().split(',') if r)
            elif line.startswith(' ') and 'agency=' in line:
                flush()
                group = line.split()[0]
                agency = re.search(r'agency="([^"]*)"', line).group(1)
                ranges = []
            # a line of one space's indent without agency lists the groups
            # of the prefix; each group line names its own digits
    flush()
    out = ['# The International ISBN Agency\'s range table: registration groups and the',
           '# registrant ranges within them, which place the hyphens of an ISBN.',
           '# Source: https://www.isbn-international.org/export_rangemessage.xml,',
           '# as python-stdnum\'s isbn.dat carries it (tools/isbnranges.py). Its header:']
    out += ['#   ' + c for c in comments]
    out += ['# Lines: EAN.UCC prefix-group, agency (language or country area),',
            '# registrant ranges LOW-HIGH (the digit count is the registrant\'s length).',
            'Group\tAgency\tRegistrant ranges']
    out += rows
    sys.stdout.buffer.write(('\r\n'.join(out) + '\r\n').encode('utf-8'))


if __name__ == '__main__':
    main()
