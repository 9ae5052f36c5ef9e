// Prints each game of a PGN from the start position as its result and its
// first PLIES moves in UCI form, one game a line.
//   node pgn_to_uci_lines.mjs GAMES.pgn PLIES
import { Chess } from '/work/matchtool/vendor/chess.js';
import fs from 'fs';
const [inPath, plies] = process.argv.slice(2);
for (const text of fs.readFileSync(inPath, 'utf8').trim().split(/\n\s*\n(?=\[)/)) {
  const c = new Chess();
  c.loadPgn(text);
  console.log(c.header().Result + ' ' + c.history({ verbose: true }).slice(0, Number(plies)).map(m => m.lan).join(' '));
}
