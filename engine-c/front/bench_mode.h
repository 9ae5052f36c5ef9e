// "test": a search of 60 seconds per move on each of the ten benchmark
// positions, reported in the xboard thinking-line form.
#pragma once

namespace tovek {

void run_benchmark();

}  // namespace tovek
