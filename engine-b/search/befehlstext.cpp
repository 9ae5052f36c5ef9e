/*
 * Parses command-line text. One white-space test is shared by all helpers, which pull out the
 * first word and the text after a keyword, read decimal integers that saturate instead of
 * overflowing, and compact or trim report strings in place. leseZahl32 builds on leseZahl; the
 * other helpers stand alone.
 */
#include "befehlstext.h"

#include <cstring>
#include <limits>

namespace halveric {

bool istLeerzeichen(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

const char* ueberspringeLeerzeichen(const char* p) {
    while (istLeerzeichen(*p)) ++p;
    return p;
}

std::string erstesWort(const char* zeile, std::size_t laenge) {
    const char* p = ueberspringeLeerzeichen(zeile);
    std::string wort;
    while (*p && !istLeerzeichen(*p) && wort.size() < laenge) wort += *p++;
    return wort;
}

bool leseZahl(const char* p, std::int64_t& wert) {
    p = ueberspringeLeerzeichen(p);
    bool negativ = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // A lone sign, or any character that is not a digit, returns false here before `wert` is
    // touched.
    if (*p < '0' || *p > '9') return false;
    constexpr std::uint64_t Grenze = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t betrag = 0;
    // Past the 64-bit range the value stays saturated; the remaining digits are still consumed.
    for (; *p >= '0' && *p <= '9'; ++p) {
        const std::uint64_t ziffer = std::uint64_t(*p - '0');
        if (betrag > Grenze) continue;
        // betrag * 10 + ziffer would pass the limit exactly when betrag exceeds (Grenze - ziffer)
        // / 10. Then Grenze + 1 marks the overflow, and the sign step below turns it into max or
        // min, so "-9223372036854775808" reads as exactly the int64 minimum.
        betrag = betrag > (Grenze - ziffer) / 10 ? Grenze + 1 : betrag * 10 + ziffer;
    }
    if (negativ)
        wert = betrag > Grenze ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(betrag);
    else
        wert = betrag > Grenze ? std::numeric_limits<std::int64_t>::max() : std::int64_t(betrag);
    return true;
}

bool leseZahl32(const char* p, std::int32_t& wert) {
    std::int64_t w;
    if (!leseZahl(p, w)) return false;
    if (w > std::numeric_limits<std::int32_t>::max()) w = std::numeric_limits<std::int32_t>::max();
    if (w < std::numeric_limits<std::int32_t>::min()) w = std::numeric_limits<std::int32_t>::min();
    wert = std::int32_t(w);
    return true;
}

const char* nach(const char* zeile, const char* wort) {
    // strstr finds the first occurrence anywhere in the line, including one inside a longer word.
    const char* p = std::strstr(zeile, wort);
    return p ? p + std::strlen(wort) : nullptr;
}

void quetscheLeerzeichen(std::string& text) {
    std::size_t schreib = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == ' ' && schreib > 0 && text[schreib - 1] == ' ')) text[schreib++] = text[i];
    text.resize(schreib);
}

void schneideLeerzeichenAmEnde(std::string& text) {
    while (!text.empty() && istLeerzeichen(text.back())) text.pop_back();
}

}  // namespace halveric
