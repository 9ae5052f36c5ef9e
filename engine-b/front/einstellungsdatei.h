// "Halveric.ini": UCI "setoption" lines that the xboard translator passes on
// to the UCI side at "protover", for the options xboard has no command for.
#pragma once

#include <string>
#include <vector>

namespace halveric {

inline constexpr const char* Einstellungsdatei = "Halveric.ini";

// The "setoption" lines of the file's text in order, trailing white space
// (a CR among it) cut; every other line is passed over.
std::vector<std::string> einstellungsbefehle(const std::string& text);

}  // namespace halveric
