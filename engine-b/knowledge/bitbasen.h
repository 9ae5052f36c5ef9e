// The bitbase cache as the search asks it. Bitbase files are not read yet:
// absent bitbases simply know nothing, so every probe finds nothing.
#pragma once

#include <string>

#include "board/stellung.h"

namespace halveric {

class BitbasenCache_t {
public:
    // Cache size in MiB (0 = no bitbases) and the folder of the files.
    void einstellen(int mib, const std::string& pfad) {
        mib_ = mib;
        pfad_ = pfad;
    }
    bool konfiguriert() const { return mib_ > 0; }
    // The value of a position with at most five pieces and no castling
    // rights, as a score from the side to move's view; false when unknown.
    bool probe(const Stellung_t& /*st*/, int& /*wert*/) const { return false; }

private:
    int mib_ = 0;
    std::string pfad_;
};

}  // namespace halveric
