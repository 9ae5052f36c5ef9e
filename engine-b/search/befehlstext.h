// Small text helpers for command lines: first word, keyword search, safe
// number reading and the space squeezing of report lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace halveric {

bool istLeerzeichen(char c);
const char* ueberspringeLeerzeichen(const char* p);

// The first word of the line, at most `laenge` characters (leading white space skipped).
std::string erstesWort(const char* zeile, std::size_t laenge = 15);

// Optional white space, optional sign and decimal digits, saturated to the 64-bit
// range. Returns false (and leaves `wert`) when no digit follows.
bool leseZahl(const char* p, std::int64_t& wert);
// As leseZahl, clamped into the 32-bit range.
bool leseZahl32(const char* p, std::int32_t& wert);

// The text right after `wort` in `zeile`, or nullptr when the line lacks it.
const char* nach(const char* zeile, const char* wort);

// Drops every space that follows a space.
void quetscheLeerzeichen(std::string& text);

void schneideLeerzeichenAmEnde(std::string& text);

}  // namespace halveric
