// Writes the match runner's openings plus two-ply starts, each with its SAN
// line, so that a self-play match played from them can be rewritten into
// games from the start position (pgn_from_start.mjs) for `polyglot make-book`.
//   node selfplay_openings.mjs OUT.epd
import { Chess } from '/work/matchtool/vendor/chess.js';
import fs from 'fs';
const lines = fs.readFileSync('/work/matchtool/openings.epd', 'utf8').split('\n').filter(l => l && !l.startsWith('#'));
const out = [...lines];
for (const w of ['e4', 'd4', 'c4', 'Nf3', 'g3', 'f4', 'b3', 'e3'])
  for (const b of ['e5', 'd5', 'c5', 'Nf6', 'e6', 'c6', 'g6']) {
    const c = new Chess();
    const m1 = c.move(w), m2 = c.move(b);
    const fen = c.fen().split(' ');
    out.push(`${fen.slice(0, 4).join(' ')} hmvc ${fen[4]}; fmvn ${fen[5]}; id "two plies"; moves "${m1.lan} ${m2.lan}"; c0 "1. ${w} ${b}";`);
  }
fs.writeFileSync(process.argv[2], out.join('\n') + '\n');
console.log(out.length);
