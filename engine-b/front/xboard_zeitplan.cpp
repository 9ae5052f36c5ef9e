/*
 * Reads the "level" time control into a plan of up to three periods and answers two questions for
 * a game position. periodenStand and zeitZugabe both turn half-moves into full moves and walk the
 * periods in order, subtracting each finished period. A period repeats when it is the third one or
 * when the next one is unused.
 */
#include "xboard_zeitplan.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "search/befehlstext.h"

namespace halveric {

namespace {

// Whole minutes, or minutes:seconds.
double basisZeit(const char* text) {
    // strtol stops at the colon, so "2:30" gives 2 minutes and 30 seconds, which is 150000 ms.
    const double minuten = double(std::strtol(text, nullptr, 10));
    const char* doppelpunkt = std::strchr(text, ':');
    const double sekunden = doppelpunkt ? double(std::strtol(doppelpunkt + 1, nullptr, 10)) : 0;
    return (minuten * 60 + sekunden) * 1000;
}

// A period with moves repeats when nothing follows it.
bool wiederholt(const Zeitplan_t& plan, int i) { return i == 2 || plan[std::size_t(i) + 1].zuege < 0; }

}  // namespace

Zeitplan_t standardZeitplan() {
    Zeitplan_t plan;
    // Zero moves means the whole game; the other two periods keep their default of -1, which marks
    // them unused.
    plan[0] = {0, 300000, 0};
    return plan;
}

bool leseLevel(const char* text, Zeitplan_t& plan) {
    // Fields in the order moves, base, increment, read while they parse (as a
    // scan with "%d %20s %lf" three times would), with saturating numbers.
    std::int32_t zuege[3] = {};
    std::string basis[3];
    double inkrement[3] = {};
    int felder = 0;
    // Reading stops after nine fields; any words beyond them are ignored.
    for (const char* p = ueberspringeLeerzeichen(text); *p && felder < 9; p = ueberspringeLeerzeichen(p)) {
        const char* anfang = p;
        while (*p && !istLeerzeichen(*p)) ++p;
        const std::string wort(anfang, std::size_t(p - anfang));
        const int i = felder / 3;
        if (felder % 3 == 0) {
            // A moves field that is not a number ends the reading, so "40 5 0 x" still yields one
            // valid triple.
            if (!leseZahl32(wort.c_str(), zuege[i])) break;
        } else if (felder % 3 == 1) {
            // At most 20 characters are kept, as the %20s conversion would keep.
            basis[i] = wort.substr(0, 20);
        } else {
            char* ende = nullptr;
            inkrement[i] = std::strtod(wort.c_str(), &ende);
            if (ende == wort.c_str()) break;
        }
        ++felder;
    }
    if (felder != 3 && felder != 6 && felder != 9) return false;
    // The new plan starts with every period unused, so periods from the old plan are not carried
    // over.
    Zeitplan_t neu;
    for (int i = 0; i < felder / 3; ++i)
        neu[std::size_t(i)] = {zuege[i], basisZeit(basis[i].c_str()), inkrement[i] * 1000};
    plan = neu;
    return true;
}

PeriodenStand_t periodenStand(const Zeitplan_t& plan, std::int64_t halbzuege) {
    std::int64_t n = halbzuege / 2;
    for (int i = 0; i < 3; ++i) {
        const std::int32_t m = plan[std::size_t(i)].zuege;
        if (m <= 0) return {i, 0};
        // A repeating period counts modulo its length: with 40 moves and n = 45, 40 - 5 = 35 moves
        // remain.
        if (wiederholt(plan, i)) return {i, std::int32_t(m - n % m)};
        if (n < m) return {i, std::int32_t(m - n)};
        n -= m;
    }
    return {2, 0};
}

double zeitZugabe(const Zeitplan_t& plan, std::int64_t halbzuege) {
    std::int64_t n = halbzuege / 2;
    for (int i = 0; i < 3; ++i) {
        const Zeitperiode_t& p = plan[std::size_t(i)];
        const std::int32_t m = p.zuege;
        if (m <= 0) return p.inkrementMs;
        // The move that completes a repeating period gets the base time again: with m = 40 and n =
        // 39, 40 - 39 = 1.
        if (wiederholt(plan, i)) return p.inkrementMs + (m - n % m == 1 ? p.basisMs : 0);
        // The last move of a period that does not repeat gains the next period's base time.
        if (n < m) return p.inkrementMs + (m - n == 1 ? plan[std::size_t(i) + 1].basisMs : 0);
        n -= m;
    }
    return 0;
}

}  // namespace halveric
