// Every text the opening book writes. The progress lines go to standard
// output while a probe runs (in the current edition only); the error texts
// go to standard error before the process ends with exit status 1.
#pragma once

#include "edition.h"

namespace varnok::book {

inline constexpr const char* CheckingText = "Checking book\n";
inline constexpr const char* StillCheckingText = "Still Checking book\n";
inline constexpr const char* FoundText = "Found entry or entries\n";
inline constexpr const char* FoundRecordFormat = "found record %lld\n";

// The early edition names no step of a failing seek.
inline constexpr bool OneSeekError = EarlyFrontEnd;
inline constexpr const char* InitialSeekError =
    OneSeekError ? "Error with fseek opening book\n" : "Error with initial fseek of opening book\n";
inline constexpr const char* SearchSeekError =
    OneSeekError ? "Error with fseek opening book\n" : "Error with fseek in binary search\n";
inline constexpr const char* BackUpSeekError = OneSeekError ? "Error with fseek opening book\n" : "Error with fseek in back up\n";
inline constexpr const char* CollectionSeekError =
    OneSeekError ? "Error with fseek opening book\n" : "Error with fseek in collection\n";
inline constexpr const char* ReadError = "Error with fread opening book\n";

}  // namespace varnok::book
