// The training-position job ("--Testpos"): positions chosen from the games of
// a PGN file are searched to a fixed node budget and appended to a positions
// file with their quiescence value, search score and the game's result. A
// control file names the files and counts the games done, so that a stopped
// job resumes where it stopped and produces the same lines as one that ran
// through.
#pragma once

#include <cstdint>
#include <string>

namespace halveric {

// The node budget of each search, handed to the time allocation as the
// remaining "time" of a node clock with four moves to go.
inline constexpr std::int64_t TestposRestzeit = 10000000;

// Runs the job on the control file; the program's exit status.
int testpos(const std::string& steuerdatei, std::int64_t restzeit = TestposRestzeit);

}  // namespace halveric
