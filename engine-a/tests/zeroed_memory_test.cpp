// Memory the system hands out zeroed: whole pages, zeros when taken, zeros
// again after zero() whatever was written, and nothing when the request
// cannot be met.
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "board/zeroed_memory.h"

namespace varnok {
namespace {

bool allZero(const ZeroedMemory& m) {
    const auto* bytes = static_cast<const unsigned char*>(m.data());
    return std::all_of(bytes, bytes + m.size(), [](unsigned char b) { return b == 0; });
}

TEST(ZeroedMemory, WholePagesOfZerosThatZeroEmptiesAgain) {
    // One block below the size given back in the background, one above it.
    for (const std::uint64_t bytes : {std::uint64_t(3 << 20) + 5, std::uint64_t(40) << 20}) {
        ZeroedMemory m(bytes);
        ASSERT_TRUE(m) << bytes;
        EXPECT_GE(m.size(), bytes);
        EXPECT_EQ(m.size() % 4096, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m.data()) % 4096, 0u);
        EXPECT_TRUE(allZero(m));
        std::memset(m.data(), 0xA5, m.size());
        const std::size_t size = m.size();
        ASSERT_TRUE(m.zero());
        EXPECT_EQ(m.size(), size);
        EXPECT_TRUE(allZero(m)) << bytes;
    }
}

TEST(ZeroedMemory, ARequestBeyondTheAddressSpaceGetsNothing) {
    ZeroedMemory m(std::numeric_limits<std::uint64_t>::max() - 100);
    EXPECT_FALSE(m);
    EXPECT_EQ(m.data(), nullptr);
    EXPECT_EQ(m.size(), 0u);
    EXPECT_TRUE(m.zero());
}

TEST(ZeroedMemory, MovingHandsTheBlockOver) {
    ZeroedMemory a(4096);
    void* const data = a.data();
    ZeroedMemory b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.data(), data);
    a = std::move(b);
    EXPECT_EQ(a.data(), data);
    EXPECT_FALSE(b);
}

}  // namespace
}  // namespace varnok
