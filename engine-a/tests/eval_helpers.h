// Helpers the evaluation tests share.
#pragma once

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "eval/eval_caches.h"
#include "eval/eval_tables.h"
#include "eval/weights.h"

namespace varnok::test {

// Runs a test with every weight zero except those it sets, so a score shows
// one term alone; the defaults and fresh caches come back afterwards.
class IsolatedTerms : public testing::Test {
protected:
    void only(const std::function<void(EvalWeights&)>& set) {
        std::memset(static_cast<void*>(&evalWeights), 0, sizeof evalWeights);
        set(evalWeights);
        deriveEvalTables();
        // The evaluation and material caches outlive a change of weights.
        allocateThreadCaches(1, 1);
    }
    void TearDown() override {
        evalWeights = DefaultEvalWeights;
        deriveEvalTables();
        allocateThreadCaches(1, DefaultTableMemory);
    }
};

}  // namespace varnok::test
