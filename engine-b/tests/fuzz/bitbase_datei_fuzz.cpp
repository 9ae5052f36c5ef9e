// libFuzzer harness for reading bitbase files: every input is written as a
// bitbase file (its first byte picks KDK or KBK, the rest is the file), then
// every block is read through the checked reader, the file is dumped as
// "--ExplainBitbase" does, and the rest is decoded as one raw payload.
// A read may fail; it must never crash, overrun a buffer or hand out a block
// that did not decode to 512 bytes.
//
// Not part of the test suite. Built and run as the README's developer
// section shows (seeds: built .abb files with a leading 0x00 for KDK, 0x01
// for KBK; -max_len=80000).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "knowledge/bitbase_datei.h"
#include "knowledge/bitbase_dump.h"
#include "knowledge/bitbase_kompression.h"

namespace {

const std::string& ordner() {
    static const std::string o = [] {
        char vorlage[] = "/tmp/bitbase_fuzz_XXXXXX";
        return std::string(mkdtemp(vorlage));
    }();
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace halveric;
    if (groesse < 1) return 0;
    const bool kbk = daten[0] & 1;
    const std::string name = ordner() + (kbk ? "/KBK" : "/KDK");
    const std::size_t bloecke = kbk ? 64 : 20;
    std::FILE* f = std::fopen((name + ".abb").c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(daten + 1, 1, groesse - 1, f);
    std::fclose(f);

    for (std::size_t k = 0; k < bloecke; ++k) {
        std::uint8_t aus[Blockgroesse];
        std::string grund;
        if (leseBlock(name + ".abb", k, bloecke, aus, grund) == Blocklesung::KeineDatei) std::abort();
    }
    // The dump's complaints about bad files would drown the fuzzer's own report.
    static const int stumm = ::open("/dev/null", O_WRONLY);
    const int fehlerkanal = ::dup(2);
    ::dup2(stumm, 2);
    explain_bitbase(name.c_str());
    ::dup2(fehlerkanal, 2);
    ::close(fehlerkanal);
    std::uint8_t aus[Blockgroesse];
    decode_block(daten + 1, groesse - 1, aus);
    return 0;
}
