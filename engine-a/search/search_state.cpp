/*
 * Storage for the shared search state: one active thread, no MultiPV records and a zero draw value
 * at start.
 */
#include "search/search_state.h"

namespace varnok {

SearchThread searchThreads[MaxThreads];
MultiPvRecord multiPvRecords[MaxMoves];
int multiPvRecordCount = 0;
SearchLimits searchLimits;
SearchOptions searchOptions;
bool searching = false;
bool benchMode = false;
int activeThreads = 1;
int drawValue = 0;

}  // namespace varnok
