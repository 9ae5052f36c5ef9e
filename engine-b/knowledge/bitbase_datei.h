// The layout of a bitbase file (".abb"): a 5-byte index record per block,
// the payloads each stored once, three trailing zero bytes. Writing a whole
// bit array, and reading one block back with every offset and size checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace halveric {

inline constexpr int Indexeintrag = 5;

// The file of material `name` in folder `ordner`.
inline std::string bitbaseDatei(const std::string& ordner, const char* name) {
    return ordner + "/" + name + ".abb";
}

// The size code of a payload of n bytes (n < 512), and the bytes a reader
// takes for a code (the raw code 0 stands for 512).
int groessencode(int n);
int lesegroesse(int code);

// Whether an index record stands for a constant block, and which byte then.
inline bool istKonstant(const std::uint8_t* eintrag) {
    return eintrag[1] == 0xFF && eintrag[2] == 0xFF && eintrag[3] == 0xFF;
}
inline std::uint32_t eintragsOffset(const std::uint8_t* e) {
    return std::uint32_t(e[0]) | std::uint32_t(e[1]) << 8 | std::uint32_t(e[2]) << 16 | std::uint32_t(e[3]) << 24;
}

// Writes `bytes` bytes of bits (a whole number of blocks) as the file `datei`.
// The file appears under its name only when complete: it is written under a
// temporary name first. False (with a message on the error stream) on failure.
bool write_bitbase(const std::string& datei, const std::uint8_t* bits, std::size_t bytes);

// Whether write_bitbase could write `datei` now: its temporary file can be
// made (and is removed again) and no folder stands in the file's place. False
// with the reason in `grund`.
bool kannSchreiben(const std::string& datei, std::string& grund);

enum class Blocklesung { Gelesen, KeineDatei, Defekt };

// Reads block `block` of a file whose bit array has `bloecke` blocks into
// 512 bytes. A missing file is KeineDatei; a file too short for its index, a
// record pointing outside the file or at the index, or a payload that does not
// decode to 512 bytes is Defekt, with the reason in `grund`.
Blocklesung leseBlock(const std::string& datei, std::size_t block, std::size_t bloecke, std::uint8_t* aus,
                      std::string& grund);

}  // namespace halveric
