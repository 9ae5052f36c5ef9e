// Rewrites the runner's games that start from an opening FEN into games from
// the start position: the opening's SAN line (c0 of the openings file) is
// played first, then the game's moves.
//   node pgn_from_start.mjs OPENINGS.epd IN.pgn OUT.pgn
import { Chess } from '/work/matchtool/vendor/chess.js';
import fs from 'fs';
const [openingsPath, inPath, outPath] = process.argv.slice(2);
const lineOf = new Map();
for (const l of fs.readFileSync(openingsPath, 'utf8').split('\n')) {
  if (!l || l.startsWith('#')) continue;
  const fen4 = l.split(' ').slice(0, 4).join(' ');
  lineOf.set(fen4, l.match(/c0 "([^"]*)"/)[1]);
}
const games = fs.readFileSync(inPath, 'utf8').trim().split(/\n\s*\n(?=\[)/);
const out = [];
let rewritten = 0;
for (const text of games) {
  const src = new Chess();
  src.loadPgn(text);
  const headers = src.getHeaders ? src.getHeaders() : src.header();
  const moves = src.history();
  const c = new Chess();
  if (headers.FEN) {
    const line = lineOf.get(headers.FEN.split(' ').slice(0, 4).join(' '));
    if (!line) throw new Error('no line for ' + headers.FEN);
    for (const t of line.split(' ')) if (!/^\d+\./.test(t)) c.move(t);
    if (c.fen().split(' ').slice(0, 4).join(' ') !== headers.FEN.split(' ').slice(0, 4).join(' ')) throw new Error('line mismatch');
    rewritten++;
  }
  for (const m of moves) c.move(m);
  const tags = Object.entries(headers).filter(([k]) => k !== 'FEN' && k !== 'SetUp');
  const body = c.history().map((m, i) => (i % 2 === 0 ? `${i / 2 + 1}. ` : '') + m).join(' ');
  out.push(tags.map(([k, v]) => `[${k} "${v}"]`).join('\n') + '\n\n' + body + ' ' + headers.Result + '\n');
}
fs.writeFileSync(outPath, out.join('\n'));
console.log(`${games.length} games, ${rewritten} rewritten from their opening line`);
