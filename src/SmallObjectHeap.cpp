// The command's own operator new and delete. A compile makes and drops millions of small
// objects (expression nodes, names, map entries, pieces of text); the general-purpose heap
// spends much of the run on them. Here a small block comes from a free list of its size class
// or is cut from a slab, and goes back onto the free list of the thread that drops it; a large
// block goes to malloc. Memory of small blocks is kept for reuse until the process ends.
// Only the command links this file; the library and its tests keep the standard heap.
//
// Small blocks lie in one stretch of address space reserved at start-up, cut into slabs of one
// size class each; a table of the slabs' classes lets the unsized delete find a block's class
// from its address, so these blocks carry nothing beyond their bytes (a header per block would
// be a sixth of a large model's small objects). Where the process's memory is limited, or once
// the stretch is used up, small blocks come from slabs that malloc gives, each block behind a
// header that names its class; so does every large block.
//
// A compile touches tens of megabytes once (the tree, the tables, the texts it writes); taken in
// pages of 4 KB, that is a page fault per page, a third of the run's time on some machines.
// So malloc keeps one heap that only grows (no heap per thread, no separate mappings for large
// blocks, nothing given back), and each stretch the heap grows by is marked for large pages,
// which the system then backs with a fault per 2 MB where it can; the small blocks' stretch is
// marked as a whole when it is reserved.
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

// The small blocks' stretch of address space: reserved, not committed; only the slabs handed out
// are ever touched. Its slabs are of one size class each, named in a table by slab.
constexpr std::size_t kRegionBytes = std::size_t(1) << 30;
constexpr unsigned kRegionSlabShift = 15;
constexpr std::size_t kRegionSlabBytes = std::size_t(1) << kRegionSlabShift;
// Null where the process's memory is limited or the reservation failed. Set before any other
// static object is made and never changed afterwards.
char* g_regionBase = nullptr;
// How much of the stretch slabs have taken.
std::atomic<std::size_t> g_regionUsed {0};
// The size class of each slab handed out, written before any block of the slab is.
unsigned char g_slabClass[kRegionBytes >> kRegionSlabShift];

// The limits under which the heap grows by what it needs only.
constexpr decltype(RLIMIT_AS) kLimits[] = {RLIMIT_AS, RLIMIT_DATA};

// Reserves the small blocks' stretch, on a large-page boundary, and marks it for large pages.
void reserveRegion() noexcept
{
    void* mapped = ::mmap(nullptr, kRegionBytes + kLargePage, PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return;
    const auto start =
        (reinterpret_cast<std::uintptr_t>(mapped) + kLargePage - 1) & ~(kLargePage - 1);
    g_regionBase = reinterpret_cast<char*>(start);
    // Advice only, as for the heap.
    ::madvise(g_regionBase, kRegionBytes, MADV_HUGEPAGE);
}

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
        if (!limited) reserveRegion();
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

// Blocks are multiples of 16 bytes up to 512; a header, where a block has one, keeps 16-byte
// alignment.
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClassCount = 32;
constexpr std::size_t kHeader = 16;
constexpr std::size_t kSlabBytes = 256 * 1024;
// The class recorded for a block that malloc gave.
constexpr std::uint32_t kLargeBlock = 0;

struct FreeBlock {
    FreeBlock* next;
};

// Per thread, without constructor or destructor: zero is the empty state. A free list holds
// blocks of both kinds; each block's address tells which it is.
struct ThreadCache {
    FreeBlock* lists[kClassCount + 1];
    // The slab of each class in the stretch that blocks are cut from.
    char* regionNext[kClassCount + 1];
    char* regionEnd[kClassCount + 1];
    // The slab from malloc that blocks with a header are cut from, of every class.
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

// A fresh slab of the stretch for a size class, or null when there is no stretch or it is used up.
char* regionSlab(std::size_t sizeClass) noexcept
{
    if (g_regionBase == nullptr || g_regionUsed.load(std::memory_order_relaxed) >= kRegionBytes)
        return nullptr;
    std::size_t offset = g_regionUsed.fetch_add(kRegionSlabBytes, std::memory_order_relaxed);
    if (offset >= kRegionBytes) return nullptr;
    g_slabClass[offset >> kRegionSlabShift] = static_cast<unsigned char>(sizeClass);
    return g_regionBase + offset;
}

// The size class of a block in the stretch, or 0 for a block outside it (which has a header).
std::size_t regionClassOf(const void* pointer) noexcept
{
    if (g_regionBase == nullptr) return 0;
    const std::uintptr_t offset =
        reinterpret_cast<std::uintptr_t>(pointer) - reinterpret_cast<std::uintptr_t>(g_regionBase);
    if (offset >= kRegionBytes) return 0;
    return g_slabClass[offset >> kRegionSlabShift];
}

void* smallBlock(std::size_t sizeClass)
{
    ThreadCache& cache = t_cache;
    if (FreeBlock* head = cache.lists[sizeClass]) {
        cache.lists[sizeClass] = head->next;
        return head;
    }
    const std::size_t bytes = sizeClass * kGranule;
    char* next = cache.regionNext[sizeClass];
    if (static_cast<std::size_t>(cache.regionEnd[sizeClass] - next) < bytes) {
        // The rest of the old slab is too small for a block and stays unused. Without a fresh
        // slab (no stretch, or it is used up) the class has none from then on.
        next = regionSlab(sizeClass);
        cache.regionNext[sizeClass] = next;
        cache.regionEnd[sizeClass] = next != nullptr ? next + kRegionSlabBytes : nullptr;
    }
    if (next != nullptr) {
        cache.regionNext[sizeClass] = next + bytes;
        return next;
    }
    // Outside the stretch: a block behind its header, cut from a slab that malloc gives.
    const std::size_t withHeader = kHeader + bytes;
    if (static_cast<std::size_t>(cache.slabEnd - cache.slabNext) < withHeader) {
        // The rest of the old slab is too small for this class and stays unused.
        char* slab = static_cast<char*>(heapBlock(kSlabBytes));
        if (slab == nullptr) outOfMemory();
        cache.slabNext = slab;
        cache.slabEnd = slab + kSlabBytes;
    }
    char* raw = cache.slabNext;
    cache.slabNext += withHeader;
    *reinterpret_cast<std::uint32_t*>(raw) = static_cast<std::uint32_t>(sizeClass);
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
    std::size_t sizeClass = regionClassOf(pointer);
    if (sizeClass == 0) {
        char* raw = static_cast<char*>(pointer) - kHeader;
        sizeClass = *reinterpret_cast<std::uint32_t*>(raw);
        if (sizeClass == kLargeBlock) {
            std::free(raw);
            return;
        }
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
