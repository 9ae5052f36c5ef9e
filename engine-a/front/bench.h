// The bench mode: "varnok3 bench [threads [depth [repetitions]]]" searches
// 50 fixed positions at each depth from 5 up and prints nodes and times.
#pragma once

namespace varnok {

// argc and argv of the program, whose first argument is "bench". Returns
// the exit status.
int runBench(int argc, char** argv);

// The early edition's benchmark ("-bench"): five passes over the same 50
// positions at depth 13, each line giving the mean seconds per search and the
// millions of nodes per second over all passes so far. Returns the exit status.
int runPassBench();

}  // namespace varnok
