// Every text the opening book writes. The progress lines go to standard
// output while a probe runs; the error texts go to standard error before the
// process ends with exit status 1.
#pragma once

namespace varnok::book {

inline constexpr const char* CheckingText = "Checking book\n";
inline constexpr const char* StillCheckingText = "Still Checking book\n";
inline constexpr const char* FoundText = "Found entry or entries\n";
inline constexpr const char* FoundRecordFormat = "found record %lld\n";

inline constexpr const char* InitialSeekError = "Error with initial fseek of opening book\n";
inline constexpr const char* SearchSeekError = "Error with fseek in binary search\n";
inline constexpr const char* BackUpSeekError = "Error with fseek in back up\n";
inline constexpr const char* CollectionSeekError = "Error with fseek in collection\n";
inline constexpr const char* ReadError = "Error with fread opening book\n";

}  // namespace varnok::book
