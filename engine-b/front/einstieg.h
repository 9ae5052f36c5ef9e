// The program's entry: argument switches, the first-command handshake and the
// line loop.
#pragma once

namespace halveric {

inline constexpr const char* Version = "0.1";
inline constexpr const char* Autor = "the Halveric authors";

int halvericHaupt(int argc, char** argv);

}  // namespace halveric
