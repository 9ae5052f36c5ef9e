/*
 * Probes an opened Polyglot-format book for a position. It binary-searches the sorted 16-byte
 * entries for the position's book key and backs up to the first entry with that key. It then
 * matches the move text of each weighted entry against the legal moves and draws one by weight.
 * The open file is state shared in this file; openBook or useBookFile sets it before probeBook
 * reads. Every entry read goes through readEntry, which ends the process when a seek or read
 * fails.
 */
#include "front/book.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/move_picker.h"
#include "edition.h"
#include "front/book_choice.h"
#include "front/book_key.h"
#include "front/book_messages.h"
#include "front/log.h"
#include "front/option_values.h"
#include "front/uci.h"

namespace varnok {

namespace {

using namespace book;

// Eight key bytes, two move bytes and two weight bytes; the last four bytes of each entry are
// never read.
constexpr int EntrySize = 16;

std::FILE* bookFile = nullptr;

struct BookEntry {
    Key key;
    std::uint16_t move;
    std::uint16_t weight;
};

struct LegalMove {
    Move move;
    std::string text;
};

// Every progress line of a probe goes through here; the earlier editions
// consult the book in silence.
void progress(const char* line) {
    if constexpr (!BookProgressLines) return;
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// Seek failures inside readEntry pass true, so the system error text (perror with an empty prefix)
// comes before the fixed message.
[[noreturn]] void failBook(const char* message, bool withSystemError) {
    if (withSystemError) std::perror("");
    std::fputs(message, stderr);
    endProcess(1);
}

// Number of whole entries; a trailing partial entry is not one.
std::int64_t entryCount() {
    // The size is taken afresh on every probe. A 40-byte file gives 2 entries; its last 8 bytes
    // are ignored.
    if (fseeko(bookFile, 0, SEEK_END) != 0) failBook(InitialSeekError, false);
    const off_t size = ftello(bookFile);
    if (size < 0) failBook(InitialSeekError, false);
    return std::int64_t(size) / EntrySize;
}

// Most significant byte first, as the file stores it: the bytes 0x01, 0x02 give 258.
std::uint64_t bigEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

BookEntry readEntry(std::int64_t index, const char* seekError) {
    if (fseeko(bookFile, off_t(index) * EntrySize, SEEK_SET) != 0) failBook(seekError, true);
    unsigned char bytes[EntrySize];
    if (std::fread(bytes, EntrySize, 1, bookFile) != 1) failBook(ReadError, false);
    return {bigEndian(bytes, 8), std::uint16_t(bigEndian(bytes + 8, 2)), std::uint16_t(bigEndian(bytes + 10, 2))};
}

// Index of an entry with `key`, or -1.
std::int64_t findEntry(Key key, std::int64_t count) {
    // Entries are sorted by ascending key. Any entry with a matching key may be returned, not
    // necessarily the first one; probeBook backs up from it. With count 0, hi starts at -1 and the
    // loop never runs. Writing lo + (hi - lo) / 2 keeps the midpoint from overflowing.
    std::int64_t lo = 0, hi = count - 1;
    while (lo <= hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        const Key found = readEntry(mid, SearchSeekError).key;
        if (found > key) hi = mid - 1;
        else if (found < key) lo = mid + 1;
        else return mid;
    }
    return -1;
}

std::vector<LegalMove> legalMoves(const Position& pos) {
    std::vector<LegalMove> moves;
    MovePicker picker;
    openPicker(pos, picker, PickNormal, NullMove, NullMove, NullMove);
    // Each move the picker gives is played on a child position. Only those that leave the mover's
    // king unattacked are kept, together with their text for matching book entries.
    for (Move m = nextMove(picker); m != NullMove; m = nextMove(picker)) {
        Position child;
        makeMove(pos, child, m);
        if (!isKingAttacked(child, pos.sideToMove())) moves.push_back({m, moveText(m)});
    }
    return moves;
}

// The entry's move as the engine writes moves. Books write castling as the
// king taking its own rook; promotion codes 1 to 4 are knight to queen, and a
// code above 4 gives a text that no move has.
std::string entryMoveText(std::uint16_t move, const Position& pos) {
    // The target is in bits 0 to 5, the origin in bits 6 to 11 and the promotion piece in bits 12
    // to 14. A code of 4 appends 'q'; a code of 1 appends 'n'.
    const int to = move & 63, from = (move >> 6) & 63, promotion = (move >> 12) & 7;
    std::string text = moveText(encodeMove(from, to));
    if (promotion) text += promotion <= 4 ? "nbrq"[promotion - 1] : '?';
    // The castling rewrite needs the king on its home square, so any other piece moving from e1 to
    // h1 keeps its text.
    if (pos.board[E1] == makePiece(White, King)) {
        if (text == "e1h1") text = "e1g1";
        else if (text == "e1a1") text = "e1c1";
    }
    if (pos.board[E8] == makePiece(Black, King)) {
        if (text == "e8h8") text = "e8g8";
        else if (text == "e8a8") text = "e8c8";
    }
    return text;
}

}  // namespace

void useBookFile(std::FILE* file) {
    if (bookFile) std::fclose(bookFile);
    bookFile = file;
}

void openBook() {
    // Closes any earlier book first, so a failing open leaves no book rather than the old one.
    useBookFile(nullptr);
    if (!optionValues.ownBook) return;
    std::FILE* file = std::fopen(optionValues.bookFile.c_str(), "rb");
    if (!file) return;
    // This system opens a folder like a file, and reading it would end the
    // program; a folder is no book.
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return;
    }
    useBookFile(file);
}

Move probeBook(const Position& pos) {
    const Key key = bookKey(pos);
    if (!bookFile) return NullMove;
    progress(CheckingText);
    const std::int64_t count = entryCount();
    // An empty file, or one shorter than one entry, holds no move.
    if (count == 0) return NullMove;
    progress(StillCheckingText);
    const std::int64_t found = findEntry(key, count);
    if (found < 0) return NullMove;
    progress(FoundText);
    const std::vector<LegalMove> legal = legalMoves(pos);

    std::int64_t first = found;
    // findEntry may land inside a run of equal keys. Walking back to the first entry of the run
    // keeps the candidates in file order, which the weighted draw walks in.
    while (first > 0 && readEntry(first - 1, BackUpSeekError).key == key) {
        --first;
        char line[64];
        std::snprintf(line, sizeof line, FoundRecordFormat, static_cast<long long>(first));
        progress(line);
    }

    std::vector<BookCandidate> candidates;
    for (std::int64_t i = first; i < count; ++i) {
        const BookEntry entry = readEntry(i, CollectionSeekError);
        if (entry.key != key) break;
        // Entries of weight 0 are skipped before the legality check, so an illegal move with
        // weight 0 does not spoil the probe.
        if (entry.weight == 0) continue;
        const std::string text = entryMoveText(entry.move, pos);
        auto it = legal.begin();
        while (it != legal.end() && it->text != text) ++it;
        if (it == legal.end()) {
            if constexpr (BookLogsEntries) logLine("Hey, book seems broken\n");
            return NullMove;
        }
        if constexpr (BookLogsEntries) logLine("book: %-5s %5d\n", text.c_str(), int(entry.weight));
        candidates.push_back({it->move, entry.weight});
    }
    // std::rand supplies the draw, so the choice repeats whenever the generator's seed does. An
    // empty candidate list gives NullMove.
    return chooseBookMove(std::move(candidates), optionValues.bestBookLine, std::rand);
}

}  // namespace varnok
