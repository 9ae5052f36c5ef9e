// The early edition's ring of input lines: a full ring makes the writer wait
// instead of overwriting a line the reader has not taken.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "front/input_queue.h"

namespace varnok {
namespace {

TEST(LineRing, AFullRingMakesTheWriterWaitAndLosesNoLine) {
    LineRing ring;
    EXPECT_TRUE(ring.empty());
    for (std::uint32_t i = 0; i < LineRing::Slots; ++i) ring.push("line " + std::to_string(i));
    std::atomic<bool> lastPushed{false};
    std::thread writer([&] {
        ring.push("one more");
        lastPushed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(lastPushed.load());
    // Every line comes out once, in order, and the waiting one after them.
    for (std::uint32_t i = 0; i < LineRing::Slots; ++i) EXPECT_EQ(ring.pop(), "line " + std::to_string(i));
    writer.join();
    EXPECT_TRUE(lastPushed.load());
    EXPECT_EQ(ring.pop(), "one more");
    EXPECT_FALSE(ring.pop().has_value());
    EXPECT_TRUE(ring.empty());
}

TEST(LineRing, KeepsItsOrderAcrossManyRounds) {
    LineRing ring;
    std::thread writer([&] {
        for (int i = 0; i < 1000; ++i) ring.push(std::to_string(i));
    });
    for (int i = 0; i < 1000;) {
        if (const auto line = ring.pop()) EXPECT_EQ(*line, std::to_string(i++));
        else std::this_thread::yield();
    }
    writer.join();
    EXPECT_TRUE(ring.empty());
}

}  // namespace
}  // namespace varnok
