/*
 * Turns a bit array into a bitbase file and reads single blocks of it back. write_bitbase stores
 * each Blockgroesse-byte block either as a constant index record or as a payload from
 * encode_block, keeping one copy of equal payloads. It writes index and payloads under a temporary
 * name, which is renamed to the real name only after every write and the close succeeded.
 * leseBlock opens the file on each call through Dateizugang and checks the record, size code and
 * offset against the file's size before it reads or decodes anything.
 */
#include "bitbase_datei.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "bitbase_kompression.h"
#include "dateiablage.h"

namespace halveric {

// Sizes up to 125 are their own code; above that, three neighbouring sizes share one code: 200,
// 201 and 202 all give (75..77)/3 + 125 = 150, and 511 gives 253.
int groessencode(int n) { return n <= 125 ? n : (n - 125) / 3 + 125; }

// Gives the largest size of a code's group, so code 150 reads 3*150-248 = 202 bytes and code 125
// (sizes 125 to 127) reads 127: a reader may take up to two bytes past a payload.
int lesegroesse(int code) { return code == 0 ? Blockgroesse : code <= 124 ? code : 3 * code - 248; }

namespace {

std::string vorlaeufigeDatei(const std::string& datei) { return datei + ".tmp"; }

}  // namespace

bool kannSchreiben(const std::string& datei, std::string& grund) {
    if (istOrdner(datei)) {
        grund = "it is a folder";
        return false;
    }
    // Tests the very name write_bitbase writes to first, and removes it again so no file is left
    // behind.
    const std::string vorlaeufig = vorlaeufigeDatei(datei);
    std::FILE* f = std::fopen(vorlaeufig.c_str(), "wb");
    if (!f) {
        grund = std::string("cannot make ") + vorlaeufig + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    std::remove(vorlaeufig.c_str());
    return true;
}

bool write_bitbase(const std::string& datei, const std::uint8_t* bits, std::size_t bytes) {
    // Bytes after the last whole block are not stored.
    const std::size_t bloecke = bytes / Blockgroesse;
    std::vector<std::uint8_t> index(bloecke * Indexeintrag);
    std::vector<std::uint8_t> daten;
    // Payloads already stored, by their bytes, with their file offset.
    std::unordered_map<std::string, std::uint32_t> gespeichert;
    const std::size_t indexGroesse = index.size();
    for (std::size_t k = 0; k < bloecke; ++k) {
        std::uint8_t block[Blockgroesse];
        std::memcpy(block, bits + k * Blockgroesse, Blockgroesse);
        std::uint8_t* e = &index[k * Indexeintrag];
        bool gleich = true;
        for (int i = 1; i < Blockgroesse && gleich; ++i) gleich = block[i] == block[0];
        // Only all-zero and all-one blocks get a constant record: bytes 1 to 3 set to 0xFF mark
        // it, byte 0 holds the fill byte and the size code stays 0, the form leseBlock insists on.
        if (gleich && (block[0] == 0x00 || block[0] == 0xFF)) {
            e[0] = block[0];
            e[1] = e[2] = e[3] = 0xFF;
            e[4] = 0;
            continue;
        }
        // The block's first n bytes are used as the payload below; a length of Blockgroesse gets
        // code 0, which leseBlock reads back as raw bytes without decoding.
        const int n = encode_block(block);
        const int code = n < Blockgroesse ? groessencode(n) : 0;
        // Offsets count from the start of the file, so the first payload sits right after the
        // index; a payload equal to an earlier one reuses that offset and adds nothing to daten.
        auto [platz, neu] = gespeichert.try_emplace(std::string(reinterpret_cast<const char*>(block), std::size_t(n)),
                                                    std::uint32_t(indexGroesse + daten.size()));
        if (neu) daten.insert(daten.end(), block, block + n);
        const std::uint32_t offset = platz->second;
        // Lowest byte first, the order eintragsOffset reads.
        for (int i = 0; i < 4; ++i) e[i] = std::uint8_t(offset >> (8 * i));
        e[4] = std::uint8_t(code);
    }
    // Keeps a read of the largest size of the last payload's code inside the file; leseBlock
    // rejects files shorter than the index plus these three bytes.
    daten.insert(daten.end(), 3, 0);

    const std::string vorlaeufig = vorlaeufigeDatei(datei);
    std::FILE* f = std::fopen(vorlaeufig.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s: %s\n", vorlaeufig.c_str(), std::strerror(errno));
        return false;
    }
    const bool geschrieben = std::fwrite(index.data(), 1, index.size(), f) == index.size() &&
                             std::fwrite(daten.data(), 1, daten.size(), f) == daten.size();
    const bool geschlossen = std::fclose(f) == 0;
    // On a failed write, close or rename the temporary file is removed and false returned.
    if (!geschrieben || !geschlossen || !benenneUm(vorlaeufig, datei)) {
        std::fprintf(stderr, "cannot write %s: %s\n", datei.c_str(), std::strerror(errno));
        std::remove(vorlaeufig.c_str());
        return false;
    }
    return true;
}

namespace {

// A file descriptor closed on every path.
struct Dateizugang {
    // Negative when opening failed; leseBlock reports that as KeineDatei.
    int fd;
#ifdef _WIN32
    // Binary, or the C library would translate line ends in the data.
    explicit Dateizugang(const std::string& name) : fd(::_open(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT)) {}
    ~Dateizugang() {
        if (fd >= 0) ::_close(fd);
    }
    // No positioned read here; the descriptor belongs to this one reader, so
    // seeking first is as good.
    bool lies(void* ziel, std::size_t n, std::uint64_t offset) const {
        return ::_lseeki64(fd, std::int64_t(offset), SEEK_SET) == std::int64_t(offset) &&
               ::_read(fd, ziel, unsigned(n)) == int(n);
    }
    std::int64_t groesse() const {
        struct _stati64 info;
        return ::_fstati64(fd, &info) == 0 ? std::int64_t(info.st_size) : -1;
    }
#else
    explicit Dateizugang(const std::string& name) : fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Dateizugang() {
        if (fd >= 0) ::close(fd);
    }
    bool lies(void* ziel, std::size_t n, std::uint64_t offset) const {
        // A short read counts as a failure, like an error.
        return ::pread(fd, ziel, n, off_t(offset)) == ssize_t(n);
    }
    std::int64_t groesse() const {
        struct stat info;
        return ::fstat(fd, &info) == 0 ? std::int64_t(info.st_size) : -1;
    }
#endif
};

}  // namespace

Blocklesung leseBlock(const std::string& datei, std::size_t block, std::size_t bloecke, std::uint8_t* aus,
                      std::string& grund) {
    const Dateizugang f(datei);
    if (f.fd < 0) return Blocklesung::KeineDatei;
    const std::int64_t dateigroesse = f.groesse();
    if (dateigroesse < 0) return Blocklesung::KeineDatei;
    const std::uint64_t groesse = std::uint64_t(dateigroesse);
    const std::uint64_t indexGroesse = std::uint64_t(bloecke) * Indexeintrag;
    // Checked before any record is read, so a truncated index is reported as a short file rather
    // than as an unreadable record.
    if (groesse < indexGroesse + 3) {
        grund = "file shorter than its index";
        return Blocklesung::Defekt;
    }
    std::uint8_t e[Indexeintrag];
    if (!f.lies(e, Indexeintrag, std::uint64_t(block) * Indexeintrag)) {
        grund = "index record unreadable";
        return Blocklesung::Defekt;
    }
    if (istKonstant(e)) {
        if ((e[0] != 0x00 && e[0] != 0xFF) || e[4] != 0) {
            grund = "bad constant record";
            return Blocklesung::Defekt;
        }
        std::memset(aus, e[0], Blockgroesse);
        return Blocklesung::Gelesen;
    }
    // Compressed payloads are shorter than 512 bytes; no writer gives a larger code.
    if (e[4] > groessencode(Blockgroesse - 1)) {
        grund = "bad size code";
        return Blocklesung::Defekt;
    }
    const std::uint64_t offset = eintragsOffset(e);
    const int n = lesegroesse(e[4]);
    // The sum cannot overflow, as offset is below 2^32 and n at most Blockgroesse; an offset
    // inside the index is rejected as well.
    if (offset < indexGroesse || offset + std::uint64_t(n) > groesse) {
        grund = "block offset or size outside the file";
        return Blocklesung::Defekt;
    }
    // A code-0 record is a raw block, copied straight into aus.
    if (e[4] == 0) {
        if (f.lies(aus, Blockgroesse, offset)) return Blocklesung::Gelesen;
        grund = "block unreadable";
        return Blocklesung::Defekt;
    }
    std::uint8_t daten[Blockgroesse];
    if (!f.lies(daten, std::size_t(n), offset)) {
        grund = "block unreadable";
        return Blocklesung::Defekt;
    }
    if (!decode_block(daten, std::size_t(n), aus)) {
        grund = "block does not decode to 512 bytes";
        return Blocklesung::Defekt;
    }
    return Blocklesung::Gelesen;
}

}  // namespace halveric
