// Large tables in memory that the system hands out already zeroed: a block
// is reserved at once, and each of its pages arrives filled with zeros when it
// is first touched. Neither taking a block nor emptying it writes a byte, so
// a table of gigabytes is had, and had again empty, at once, where writing
// zeros would touch every page (about half a second per gigabyte here).
#pragma once

#include <cstddef>
#include <cstdint>

namespace varnok {

class ZeroedMemory {
public:
    ZeroedMemory() = default;
    // Takes `bytes`, rounded up to whole pages; stays empty when the system
    // cannot give that much (or the size does not fit the address space).
    explicit ZeroedMemory(std::uint64_t bytes);
    ~ZeroedMemory();

    ZeroedMemory(ZeroedMemory&& other) noexcept;
    ZeroedMemory& operator=(ZeroedMemory&& other) noexcept;
    ZeroedMemory(const ZeroedMemory&) = delete;
    ZeroedMemory& operator=(const ZeroedMemory&) = delete;

    void* data() const { return data_; }
    std::size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

    // Makes every byte read as zero again without writing one. The block
    // usually moves (data() changes): fresh pages are taken and the old ones
    // given back, a large block by a thread of its own, as giving back pages
    // that were touched costs time in proportion to them. When no second
    // block can be had, the pages are zeroed where they are, which costs that
    // time here. False only if the block was lost on the way (the system
    // took its pages back but would not give them again); it is then empty.
    bool zero();

private:
    void release();

    void* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace varnok
