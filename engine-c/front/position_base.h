// "base FILE N": the positions reached after N plies in the games of a text
// file, most frequent first, dealt in turn to "A.epd", "B.epd", "C.epd" and
// "D.epd" in the current folder.
#pragma once

#include <cstdint>
#include <string>

namespace tovek {

void run_position_base(const std::string& gameFile, std::int64_t plies);

}  // namespace tovek
