// The opening book: a file in the Polyglot format (16-byte entries sorted by
// key) that the search asks for a move before it searches.
#pragma once

#include <cstdio>

#include "board/position.h"

namespace varnok {

// Closes the open book, if any; then, with "OwnBook" on, opens the file that
// "Book File" names. A file that cannot be opened, or a folder, leaves no
// book open, without a message.
void openBook();

// Makes `file` the open book, closing the one before; null leaves none.
// Tests hand in streams whose seeks or reads fail.
void useBookFile(std::FILE* file);

// A legal move of `pos` that the book holds, drawn by weight (only among the
// heaviest with "Best Book Line"), or NullMove. With a book open it prints
// its progress lines. An entry whose move is not legal here spoils the whole
// position: the probe then gives NullMove. A failing seek or read ends the
// process with exit status 1 after a message on standard error.
Move probeBook(const Position& pos);

}  // namespace varnok
