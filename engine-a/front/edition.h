// The texts that name this edition of the engine.
#pragma once

namespace varnok {

inline constexpr const char* VersionText = "3.0";
inline constexpr const char* CreditText = "the Varnok team";

}  // namespace varnok
