// The one place that says how the editions of the engine differ. Each
// program is built from the same sources with VARNOK_EDITION set to its
// number (3 is the current edition, 2 and 1 the earlier ones); everything
// else reads the named facts below and never the number itself. It lies
// below all four layers (front, search, eval, board), so that any of them may
// read it without reaching up into another.
#pragma once

// The sources built once for all editions must not read the edition: each
// would silently get one edition's facts in every program.
#ifdef VARNOK_SHARED_BUILD
#error "a source shared by every edition reads the edition; list it among the edition sources"
#endif

#ifndef VARNOK_EDITION
#define VARNOK_EDITION 3
#endif

namespace varnok {

inline constexpr int Edition = VARNOK_EDITION;
static_assert(Edition >= 1 && Edition <= 3, "VARNOK_EDITION names an edition from 1 to 3");

inline constexpr const char* VersionText = Edition == 3 ? "3.0" : Edition == 2 ? "2.4" : "1.7";
inline constexpr const char* CreditText = "the Varnok team";

// --- Options -------------------------------------------------------------
// The current edition shares "table memory" among the evaluation caches.
inline constexpr bool HasTableMemoryOption = Edition >= 3;
// The early edition searches with one thread only.
inline constexpr bool HasThreadsOption = Edition >= 2;
// The early edition's option set: "Hash" from 0 (its default, no table),
// no "Log File" and no "Minimal Reporting", and its own checks and spins
// ("Deterministic", "Special Node Level", "cppn", "fut").
inline constexpr bool EarlyOptionSet = Edition == 1;
inline constexpr int DefaultHash = EarlyOptionSet ? 0 : 128;
inline constexpr int MinHash = EarlyOptionSet ? 0 : 1;
inline constexpr int MaxHash = EarlyOptionSet ? 4096 : 16384;
inline constexpr int DefaultMoveOverhead = EarlyOptionSet ? 5 : 10;
// The earlier editions play only the heaviest book moves unless told otherwise.
inline constexpr bool DefaultBestBookLine = Edition <= 2;
// The early edition reads a value from its words, lower-cased like the name.
inline constexpr bool LowerCaseOptionValues = Edition == 1;

// --- Evaluation ----------------------------------------------------------
// The middle edition gives every thread caches of one fixed size, allocated
// once and never again.
inline constexpr bool FixedEvalCaches = Edition == 2;
// The middle edition's special-material table has 4096 slots, and a clash
// while it is built ends the program.
inline constexpr bool CompactMaterialSpecialTable = Edition == 2;

// --- Opening book --------------------------------------------------------
// Only the current edition prints its progress on standard output; the early
// one writes the entries it accepts to the log instead.
inline constexpr bool BookProgressLines = Edition >= 3;
inline constexpr bool BookLogsEntries = Edition == 1;

// --- Front end of the early edition ----------------------------------------
// Command-line switches instead of the "bench" argument; input through a
// ring of line slots polled every millisecond; commands dispatched by the
// hash of their first word; a log without time stamps, opened by "-log".
inline constexpr bool EarlyFrontEnd = Edition == 1;
inline constexpr bool StampedLog = !EarlyFrontEnd;

// --- Time budget ---------------------------------------------------------
// The increment rule's base move count (less the aggressiveness).
inline constexpr int IncrementRuleMoves = Edition == 1 ? 27 : 30;

}  // namespace varnok
