// The command's own operator new and delete. A compile makes and drops millions of small
// objects (expression nodes, names, map entries, pieces of text); the general-purpose heap
// spends much of the run on them. Here a small block comes from a free list of its size class
// or is cut from a larger slab, and goes back onto the free list of the thread that drops it;
// a large block goes to malloc. Each block carries a header that names its class, so that the
// unsized delete finds it. Memory of small blocks is kept for reuse until the process ends.
// Only the command links this file; the library and its tests keep the standard heap.
//
// A compile touches tens of megabytes once (the tree, the tables, the texts it writes); taken in
// pages of 4 KB, that is a page fault per page, a third of the run's time on some machines.
// So malloc keeps one heap that only grows (no heap per thread, no separate mappings for large
// blocks, nothing given back), and each stretch the heap grows by is marked for large pages,
// which the system then backs with a fault per 2 MB where it can.
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// The heap grows by at least this much at a time, a whole number of large pages, where nothing
// limits the process's memory; otherwise, and once a growth failed, by what malloc itself asks
// beyond a request.
constexpr int kHeapGrowthBytes = 64 << 20;
constexpr int kPlainHeapGrowthBytes = 128 << 10;
std::atomic<bool> g_paddedGrowth {false};
constexpr std::uintptr_t kLargePage = 2 << 20;

// How far the heap is marked, always on a large-page boundary; null until the heap is set up.
std::atomic<std::uintptr_t> g_markedTo {0};

// Marks for large pages the whole large pages the heap has grown over since the last call.
// Reading the heap's end costs no system call, so this runs after every malloc that may have
// grown it.
void markHeapGrowth() noexcept
{
    void* end = ::sbrk(0);
    std::uintptr_t marked = g_markedTo.load(std::memory_order_relaxed);
    if (marked == 0 || end == reinterpret_cast<void*>(-1)) return;
    // A large page straddling the end is marked once the heap holds all of it.
    std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) & ~(kLargePage - 1);
    if (to <= marked) return;
    // Threads that see the same growth mark it once.
    if (!g_markedTo.compare_exchange_strong(marked, to, std::memory_order_relaxed)) return;
    // Advice only: where the system has no large pages the heap keeps its small ones.
    ::madvise(reinterpret_cast<void*>(marked), to - marked, MADV_HUGEPAGE);
}

// The limits under which the heap grows by what it needs only.
constexpr decltype(RLIMIT_AS) kLimits[] = {RLIMIT_AS, RLIMIT_DATA};

struct HeapSetup {
    HeapSetup() noexcept
    {
        ::mallopt(M_ARENA_MAX, 1);
        ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
        ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
        // Under a limit, the reserve beyond each request would fail runs that fit (at start-up:
        // the first growth reserves it whole).
        bool limited = false;
        for (const auto resource : kLimits) {
            rlimit limit {};
            limited |= ::getrlimit(resource, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY;
        }
        if (!limited && ::mallopt(M_TOP_PAD, kHeapGrowthBytes) == 1)
            g_paddedGrowth.store(true, std::memory_order_relaxed);
        // What the heap holds so far stays in small pages; it is marked from the next boundary.
        void* end = ::sbrk(0);
        if (end != reinterpret_cast<void*>(-1))
            g_markedTo.store((reinterpret_cast<std::uintptr_t>(end) + kLargePage - 1) & ~(kLargePage - 1),
                std::memory_order_relaxed);
    }
};

// Before any other static object of the program, so that what they allocate comes from the heap
// as set up here.
__attribute__((init_priority(101))) HeapSetup g_heapSetup;

// Blocks are multiples of 16 bytes up to 512; the header keeps 16-byte alignment.
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClassCount = 32;
constexpr std::size_t kHeader = 16;
constexpr std::size_t kSlabBytes = 256 * 1024;
// The class recorded for a block that malloc gave.
constexpr std::uint32_t kLargeBlock = 0;

struct FreeBlock {
    FreeBlock* next;
};

// Per thread, without constructor or destructor: zero is the empty state.
struct ThreadCache {
    FreeBlock* lists[kClassCount + 1];
    char* slabNext;
    char* slabEnd;
};

thread_local ThreadCache t_cache;

[[noreturn]] void outOfMemory()
{
    throw std::bad_alloc();
}

// A block from malloc, or null. When the heap could not grow, the reserve beyond the request may
// be what did not fit (memory committed short of the limits): the heap grows without it from
// then on.
void* heapBlock(std::size_t size) noexcept
{
    void* raw = std::malloc(size);
    if (raw == nullptr && g_paddedGrowth.exchange(false)) {
        ::mallopt(M_TOP_PAD, kPlainHeapGrowthBytes);
        raw = std::malloc(size);
    }
    if (raw != nullptr) markHeapGrowth();
    return raw;
}

void* largeBlock(std::size_t size)
{
    if (size > SIZE_MAX - kHeader) outOfMemory();
    void* raw = heapBlock(size + kHeader);
    if (raw == nullptr) outOfMemory();
    *static_cast<std::uint32_t*>(raw) = kLargeBlock;
    return static_cast<char*>(raw) + kHeader;
}

void* smallBlock(std::size_t sizeClass)
{
    ThreadCache& cache = t_cache;
    char* raw;
    if (FreeBlock* head = cache.lists[sizeClass]) {
        cache.lists[sizeClass] = head->next;
        raw = reinterpret_cast<char*>(head) - kHeader;
    } else {
        std::size_t bytes = kHeader + sizeClass * kGranule;
        if (static_cast<std::size_t>(cache.slabEnd - cache.slabNext) < bytes) {
            // The rest of the old slab is too small for this class and stays unused.
            char* slab = static_cast<char*>(heapBlock(kSlabBytes));
            if (slab == nullptr) outOfMemory();
            cache.slabNext = slab;
            cache.slabEnd = slab + kSlabBytes;
        }
        raw = cache.slabNext;
        cache.slabNext += bytes;
        *reinterpret_cast<std::uint32_t*>(raw) = static_cast<std::uint32_t>(sizeClass);
    }
    return raw + kHeader;
}

void* allocate(std::size_t size)
{
    if (size > kClassCount * kGranule) return largeBlock(size);
    return smallBlock(size == 0 ? 1 : (size + kGranule - 1) / kGranule);
}

void release(void* pointer) noexcept
{
    if (pointer == nullptr) return;
    char* raw = static_cast<char*>(pointer) - kHeader;
    std::uint32_t sizeClass = *reinterpret_cast<std::uint32_t*>(raw);
    if (sizeClass == kLargeBlock) {
        std::free(raw);
        return;
    }
    ThreadCache& cache = t_cache;
    FreeBlock* block = static_cast<FreeBlock*>(pointer);
    block->next = cache.lists[sizeClass];
    cache.lists[sizeClass] = block;
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* pointer) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}
