// The evaluation caches a position carries for the thread that owns it. The
// evaluation defines and fills them; the board only hands them along, so it
// needs no more than their names.
#pragma once

namespace varnok {

template <class Entry>
struct CacheTable;
struct EvalCacheEntry;
struct MaterialCacheEntry;
struct PawnCacheEntry;

using EvalCache = CacheTable<EvalCacheEntry>;
using MaterialCache = CacheTable<MaterialCacheEntry>;
using PawnCache = CacheTable<PawnCacheEntry>;

struct ThreadCaches {
    EvalCache* eval;
    MaterialCache* material;
    PawnCache* pawn;
};

}  // namespace varnok
