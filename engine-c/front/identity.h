// How the program names itself.
#pragma once

namespace tovek {

inline constexpr char EngineName[] = "Tovek 3 w32";
inline constexpr char Credit[] = "by the Tovek team";
inline constexpr char Author[] = "the Tovek team";

}  // namespace tovek
