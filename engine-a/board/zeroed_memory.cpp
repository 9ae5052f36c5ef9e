#include "board/zeroed_memory.h"

#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace varnok {

namespace {

// The system's two ways to zeroed pages: a fresh private block, and the
// pages of a block given back in place to come again zeroed when touched.
#ifdef _WIN32

void* takePages(std::size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

void givePagesBack(void* data, std::size_t) { VirtualFree(data, 0, MEM_RELEASE); }

bool zeroPagesInPlace(void* data, std::size_t bytes) {
    return VirtualFree(data, bytes, MEM_DECOMMIT) && VirtualAlloc(data, bytes, MEM_COMMIT, PAGE_READWRITE) == data;
}

#else

// Random probes into tables of megabytes run about a quarter faster on 2 MB
// pages (fewer page-table walks). But the system zeroes a page when it is
// first touched, and a search's first probes into a fresh table touch nearly
// all of its 2 MB pages at once: zeroing gigabytes on the clock (Hash 4096,
// cleared before each search: "go movetime 300" answered after 0.8 to 2 s).
// So only blocks small enough to be zeroed in a few tens of milliseconds get
// them.
constexpr std::size_t HugePageBytes = std::size_t(2) << 20;
constexpr std::size_t HugePagedBlockLimit = std::size_t(128) << 20;

void adviseHugePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    if (bytes > HugePagedBlockLimit) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + HugePageBytes - 1) & ~(HugePageBytes - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(HugePageBytes - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

void* takePages(std::size_t bytes) {
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) return nullptr;
    adviseHugePages(data, bytes);
    return data;
}

void givePagesBack(void* data, std::size_t bytes) { munmap(data, bytes); }

// A private anonymous mapping reads as zeros again after this.
bool zeroPagesInPlace(void* data, std::size_t bytes) { return madvise(data, bytes, MADV_DONTNEED) == 0; }

#endif

// Blocks this large are given back by a thread of their own: once touched
// throughout, giving back 32 MB takes about 1.5 ms here, 4 GB about 200 ms.
constexpr std::size_t BackgroundReleaseBytes = std::size_t(32) << 20;

// Whole pages, or 0 when the rounded size does not fit the address space.
std::size_t pageRounded(std::uint64_t bytes) {
    constexpr std::uint64_t Page = 4096;
    if (bytes > std::numeric_limits<std::size_t>::max() - Page) return 0;
    return std::size_t((bytes + Page - 1) / Page * Page);
}

}  // namespace

ZeroedMemory::ZeroedMemory(std::uint64_t bytes) {
    const std::size_t size = pageRounded(bytes);
    if (size == 0) return;
    data_ = takePages(size);
    if (data_) size_ = size;
}

ZeroedMemory::~ZeroedMemory() { release(); }

ZeroedMemory::ZeroedMemory(ZeroedMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ZeroedMemory& ZeroedMemory::operator=(ZeroedMemory&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void ZeroedMemory::release() {
    void* const data = std::exchange(data_, nullptr);
    const std::size_t size = std::exchange(size_, 0);
    if (!data) return;
    if (size >= BackgroundReleaseBytes) {
        try {
            std::thread(givePagesBack, data, size).detach();
            return;
        } catch (const std::system_error&) {
            // No thread to spare: the pages are given back here.
        }
    }
    givePagesBack(data, size);
}

bool ZeroedMemory::zero() {
    if (!data_) return true;
    ZeroedMemory fresh(size_);
    if (fresh) {
        *this = std::move(fresh);
        return true;
    }
    if (zeroPagesInPlace(data_, size_)) return true;
    release();
    return false;
}

}  // namespace varnok
