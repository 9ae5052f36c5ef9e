// What the file-reader harnesses share: the board's tables built once, a
// folder of their own for the file each input becomes, and standard output
// and error silenced while the code under test runs (its complaints about bad
// files would drown the fuzzer's own report).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/stellung.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    halveric::initialisiereBrett();
    return 0;
}

namespace fuzz {

inline const std::string& ordner() {
    static const std::string o = [] {
        char vorlage[] = "/tmp/halveric_fuzz_XXXXXX";
        if (!mkdtemp(vorlage)) std::abort();
        return std::string(vorlage);
    }();
    return o;
}

// Writes the input as the file `name` of the folder and returns its path.
inline std::string alsDatei(const char* name, const std::uint8_t* daten, std::size_t groesse) {
    const std::string pfad = ordner() + "/" + name;
    std::FILE* f = std::fopen(pfad.c_str(), "wb");
    if (!f || std::fwrite(daten, 1, groesse, f) != groesse || std::fclose(f) != 0) std::abort();
    return pfad;
}

class Stumm {
public:
    Stumm() {
        std::fflush(stdout);
        std::fflush(stderr);
        static const int nichts = ::open("/dev/null", O_WRONLY);
        aus_ = ::dup(1);
        fehler_ = ::dup(2);
        ::dup2(nichts, 1);
        ::dup2(nichts, 2);
    }
    ~Stumm() {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(aus_, 1);
        ::dup2(fehler_, 2);
        ::close(aus_);
        ::close(fehler_);
    }
    Stumm(const Stumm&) = delete;
    Stumm& operator=(const Stumm&) = delete;

private:
    int aus_, fehler_;
};

}  // namespace fuzz
