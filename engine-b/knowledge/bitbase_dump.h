// "--ExplainBitbase": the human-readable dump of a bitbase file, its index
// records and the decoding of every stored payload, code by code.
#pragma once

namespace halveric {

// Reads NAME.abb and writes NAME.txt (Windows-1252 text). NAME is a material
// name, optionally behind a folder. Returns 0 when the dump was written, else
// 1 after a message on the error stream.
int explain_bitbase(const char* name);

}  // namespace halveric
