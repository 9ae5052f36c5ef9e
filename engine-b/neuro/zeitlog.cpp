/*
 * Keeps an iteration's input text pending until vervollstaendige appends the factor and the change
 * flag. It stores at most Behalten finished records, dropping the oldest, and haengeAn appends
 * them to a file.
 */
#include "zeitlog.h"

#include <cstdio>

namespace halveric {

bool istKeinLog(const std::string& dateiname) { return dateiname.empty() || dateiname == "nul:"; }

void Zeitlog_t::leere() {
    gehalten_.reset();
    vollstaendige_.clear();
}

void Zeitlog_t::halte(std::string merkmale) { gehalten_ = std::move(merkmale); }

void Zeitlog_t::vervollstaendige(double faktor, bool geaendert) {
    if (!gehalten_) return;
    char anhang[48];
    std::snprintf(anhang, sizeof anhang, "%g %d", faktor, geaendert ? 1 : 0);
    vollstaendige_.push_back(*gehalten_ + anhang);
    gehalten_.reset();
    if (vollstaendige_.size() > Behalten) vollstaendige_.pop_front();
}

bool Zeitlog_t::haengeAn(const std::string& dateiname) const {
    if (istKeinLog(dateiname) || vollstaendige_.empty()) return true;
    std::FILE* datei = std::fopen(dateiname.c_str(), "a");
    if (!datei) return false;
    bool gut = true;
    // Every record is attempted even after a failed write, and a failed close also makes the
    // result false.
    for (const std::string& satz : vollstaendige_) gut = std::fprintf(datei, "%s\n", satz.c_str()) >= 0 && gut;
    return std::fclose(datei) == 0 && gut;
}

}  // namespace halveric
