// The oracles' verdicts on GS1 data, one input line per output line.
//   node gs1_oracle.js MODULES_DIR < cases > verdicts
// Each input line is a bracketed element string or a Digital Link URI.
// Output per line: "<bwip-js verdict>\t<digital-link.js verdict>", where
// the bwip-js verdict is "OK" or its error name and text
// ("GS1badChecksum AI 01: Bad checksum"), linting the element string as
// gs1datamatrix and the URI as gs1dlqrcode would encode it; the
// digital-link.js verdict is "valid", "invalid" or "-" for element strings.
'use strict';
const path = require('path');
const readline = require('readline');

const modules = process.argv[2];
const bwipjs = require(path.join(modules, 'bwip-js'));
const { DigitalLink } = require(path.join(modules, 'digital-link.js'));

function bwipVerdict(text) {
  const bcid = /^https?:\/\//.test(text) ? 'gs1dlqrcode' : 'gs1datamatrix';
  try {
    bwipjs.toSVG({ bcid, text });
    return 'OK';
  } catch (e) {
    const message = String((e && e.message) || e);
    const match = /bwipp\.(\w+)#\d+:\s*(.*)/.exec(message);
    return match ? `${match[1]} ${match[2]}` : `error ${message}`;
  }
}

function digitalLinkVerdict(text) {
  if (!/^https?:\/\//.test(text)) return '-';
  try {
    return DigitalLink(text).isValid() ? 'valid' : 'invalid';
  } catch (e) {
    return 'invalid';
  }
}

const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
lines.on('line', (line) => {
  process.stdout.write(`${bwipVerdict(line)}\t${digitalLinkVerdict(line)}\n`);
});
