// The command's small-object heap, linked into this program in place of the standard operator
// new and delete: blocks of every size class and beyond are aligned, do not overlap while alive,
// survive a free by another thread, and the nothrow and array forms go through the same heap;
// large blocks come from the one heap that only grows, marked for large pages; where memory is
// not limited, small blocks lie side by side without headers in a stretch marked for large pages,
// and the unsized delete finds their class.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

bool aligned16(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer) % 16 == 0;
}

TEST(SmallObjectHeapTest, BlocksOfEverySizeAreAlignedAndWritable)
{
    // Both sides of each class boundary, the largest class, the first malloc size, and large.
    const std::size_t sizes[] = {0, 1, 8, 15, 16, 17, 31, 32, 33, 255, 256, 257, 496, 511, 512, 513,
        1024, 4096, 65536, 300000};
    for (std::size_t size : sizes) {
        void* block = ::operator new(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_TRUE(aligned16(block)) << size;
        std::memset(block, 0xA5, size);
        ::operator delete(block);
        void* array = ::operator new[](size);
        EXPECT_TRUE(aligned16(array)) << size;
        std::memset(array, 0x5A, size);
        ::operator delete[](array, size);
    }
}

TEST(SmallObjectHeapTest, LiveBlocksNeverOverlap)
{
    // A random mix of sizes, freed in random order and asked for again: every live block keeps
    // the pattern it was filled with.
    struct Live {
        unsigned char* data;
        std::size_t size;
        unsigned char fill;
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> sizeOf(0, 700);
    std::vector<Live> live;
    auto check = [](const Live& block) {
        for (std::size_t i = 0; i < block.size; ++i)
            if (block.data[i] != block.fill) return false;
        return true;
    };
    for (int round = 0; round < 20000; ++round) {
        if (!live.empty() && random() % 3 == 0) {
            std::size_t index = random() % live.size();
            ASSERT_TRUE(check(live[index])) << "round " << round;
            ::operator delete(live[index].data);
            live[index] = live.back();
            live.pop_back();
            continue;
        }
        std::size_t size = sizeOf(random);
        auto* data = static_cast<unsigned char*>(::operator new(size));
        auto fill = static_cast<unsigned char>(round);
        std::memset(data, fill, size);
        live.push_back({data, size, fill});
    }
    for (const Live& block : live) {
        EXPECT_TRUE(check(block));
        ::operator delete(block.data);
    }
}

TEST(SmallObjectHeapTest, BlocksFreedByAnotherThreadAreReused)
{
    std::vector<std::unique_ptr<std::string>> made;
    std::thread maker([&made] {
        for (int i = 0; i < 1000; ++i)
            made.push_back(std::make_unique<std::string>(40, static_cast<char>('a' + i % 26)));
    });
    maker.join();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(
            *made[static_cast<std::size_t>(i)], std::string(40, static_cast<char>('a' + i % 26)));
    std::set<const char*> freed;
    for (const auto& text : made) freed.insert(text->data());
    made.clear();
    std::vector<std::unique_ptr<std::string>> again;
    for (int i = 0; i < 1000; ++i) again.push_back(std::make_unique<std::string>(40, 'z'));
    int reused = 0;
    for (const auto& text : again) {
        EXPECT_EQ(*text, std::string(40, 'z'));
        reused += freed.count(text->data()) != 0 ? 1 : 0;
    }
    // The dropped blocks went onto this thread's free list, so the texts made here take them
    // again (the standard heap would hand most of them back to the other thread's arena).
    EXPECT_GT(reused, 500);
}

TEST(SmallObjectHeapTest, NothrowFormsUseTheSameHeap)
{
    void* small = ::operator new(24, std::nothrow);
    void* large = ::operator new[](100000, std::nothrow);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(aligned16(small));
    EXPECT_TRUE(aligned16(large));
    // A nothrow block may be dropped by the plain delete and the other way round.
    ::operator delete(small);
    ::operator delete[](large, std::nothrow);
}

TEST(SmallObjectHeapTest, AnImpossibleSizeThrows)
{
    // Read through a volatile, so that the compiler does not see the size.
    volatile std::size_t impossible = SIZE_MAX - 8;
    EXPECT_THROW(::operator delete(::operator new(impossible)), std::bad_alloc);
    EXPECT_EQ(::operator new(impossible, std::nothrow), nullptr);
}

// The flags the system keeps for the mapping that holds an address ("hg": marked for large
// pages), or an empty text when no mapping holds it.
std::string mappingFlags(std::uintptr_t address)
{
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        unsigned long long from = 0;
        unsigned long long to = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2 &&
            line.find('-') < line.find(' '))
            inside = from <= address && address < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line.substr(8) + ' ';
    }
    return {};
}

TEST(SmallObjectHeapTest, LargeBlocksOfAThreadComeFromTheOneHeapMarkedForLargePages)
{
    // The compile runs on a thread of its own: what it allocates there counts.
    std::vector<char*> blocks;
    std::thread worker([&blocks] {
        for (std::size_t size : {4096u, 300000u, 8u << 20, 1u << 20})
            blocks.push_back(static_cast<char*>(::operator new(size)));
    });
    worker.join();
    const auto heapEnd = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    for (char* block : blocks) {
        // Inside the heap (below its end), not in a mapping or a thread's heap of its own; those
        // lie far above it.
        EXPECT_LT(reinterpret_cast<std::uintptr_t>(block), heapEnd);
        EXPECT_GT(reinterpret_cast<std::uintptr_t>(block) + (1u << 30), heapEnd);
    }
    // The 8 MB block holds a whole large page, which the heap marked as it grew; the system
    // keeps the mark only where it has large pages at all.
    const std::uintptr_t largePage = 2u << 20;
    const std::uintptr_t inside =
        ((reinterpret_cast<std::uintptr_t>(blocks[2]) + largePage - 1) & ~(largePage - 1)) + 1;
    if (std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) {
        EXPECT_NE(mappingFlags(inside).find(" hg "), std::string::npos) << mappingFlags(inside);
    }
    for (char* block : blocks) ::operator delete(block);
}

bool memoryLimited()
{
    for (const auto resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit {};
        if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY) return true;
    }
    return false;
}

TEST(SmallObjectHeapTest, SmallBlocksLieSideBySideWithoutHeaders)
{
    if (memoryLimited()) GTEST_SKIP() << "memory is limited: small blocks carry headers";
    // A new thread cuts its blocks from fresh slabs, one class per slab: 40 bytes take 48, and
    // blocks made one after the other follow each other at that step, but where a slab ends.
    for (std::size_t size : {1u, 40u, 512u}) {
        std::vector<char*> blocks;
        std::thread worker([&blocks, size] {
            for (int i = 0; i < 64; ++i) blocks.push_back(static_cast<char*>(::operator new(size)));
        });
        worker.join();
        const std::ptrdiff_t step = static_cast<std::ptrdiff_t>((size + 15) / 16 * 16);
        int adjacent = 0;
        for (std::size_t i = 1; i < blocks.size(); ++i)
            adjacent += blocks[i] - blocks[i - 1] == step;
        EXPECT_GE(adjacent, 60) << size;
        if (std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) {
            EXPECT_NE(mappingFlags(reinterpret_cast<std::uintptr_t>(blocks[0])).find(" hg "),
                std::string::npos);
        }
        for (char* block : blocks) ::operator delete(block, size);
    }
}

TEST(SmallObjectHeapTest, TheUnsizedDeleteFindsTheClassOfEveryBlock)
{
    // A block dropped without its size goes back to the list of its own class: the next block of
    // that class is the same one, and a block of another class is not.
    for (std::size_t size : {8u, 40u, 200u, 512u}) {
        void* block = ::operator new(size);
        ::operator delete(block);
        void* other = ::operator new(size + 16);
        EXPECT_NE(other, block) << size;
        void* again = ::operator new(size);
        EXPECT_EQ(again, block) << size;
        ::operator delete(again);
        ::operator delete(other);
    }
    // A large block lies outside the small blocks' stretch: the unsized delete finds it by its
    // header and hands it back to malloc, which stops the program on a pointer it never gave.
    void* large = ::operator new(100000);
    std::memset(large, 1, 100000);
    ::operator delete(large);
}

// Runs last: it uses up the small blocks' stretch for the rest of the program.
TEST(SmallObjectHeapTest, OnceTheStretchIsUsedUpSmallBlocksComeFromTheHeap)
{
    if (memoryLimited()) GTEST_SKIP() << "memory is limited: there is no stretch";
    // Blocks of 512 bytes, never written, so that the stretch's address space is used up without
    // memory: the first block from the heap (below its end; the stretch lies far above) shows
    // that the stretch is used up.
    const auto inHeap = [](const void* block) {
        const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
        return reinterpret_cast<std::uintptr_t>(block) < end;
    };
    std::size_t made = 0;
    void* block = nullptr;
    do {
        block = ::operator new(512);
        ++made;
    } while (!inHeap(block) && made < (std::size_t(1) << 22));
    ASSERT_TRUE(inHeap(block)) << "the stretch was not used up by " << made << " blocks";
    // From then on every block of a class comes from the heap once the class's last slab is full
    // (at once for 512 bytes), and can be written. Nothing is freed here: a freed block would be
    // handed out again.
    for (std::size_t size : {512u, 40u, 1u}) {
        bool fromHeap = size == 512;
        // More blocks than a slab holds of the smallest class.
        for (int i = 0; i < 4096; ++i) {
            void* next = ::operator new(size);
            if (fromHeap) {
                ASSERT_TRUE(inHeap(next)) << size << " bytes, block " << i;
            }
            fromHeap = fromHeap || inHeap(next);
            EXPECT_TRUE(aligned16(next)) << size;
            std::memset(next, 0x3C, size);
        }
        EXPECT_TRUE(fromHeap) << size;
    }
}

} // namespace
