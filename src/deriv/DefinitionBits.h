// A set of small numbers held as a dense bit vector, one bit a number: the reaching definitions
// of the data-flow pass, whose definitions are numbered once per walk. Words past the end read
// as zero, so sets that were sized at different times of a walk combine word by word.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace VLX {

// An array of values in fixed-size pages that copies of it share until one of them writes to
// a page: a copy costs a pointer a page, and what two copies still share compares equal
// without a look inside. Values past the end and on a missing page read as T().
template <class T, std::size_t PageBits>
class SharedPages {
public:
    static constexpr std::size_t kPageSize = std::size_t(1) << PageBits;
    struct Page {
        T items[kPageSize] {};
    };

    // The values the pages hold room for.
    std::size_t size() const { return pages_.size() * kPageSize; }
    std::size_t pageCount() const { return pages_.size(); }
    // Null for a missing page.
    const Page* page(std::size_t index) const
    {
        return index < pages_.size() ? pages_[index].get() : nullptr;
    }
    // True when the page at the index is the same in both (both missing, or shared).
    bool samePage(std::size_t index, const SharedPages& other) const
    {
        return page(index) == other.page(index);
    }
    const T& get(std::size_t at) const
    {
        static const T none {};
        const Page* holder = page(at >> PageBits);
        return holder != nullptr ? holder->items[at & (kPageSize - 1)] : none;
    }
    // The value to write: its page becomes this array's own.
    T& at(std::size_t at)
    {
        std::size_t index = at >> PageBits;
        if (index >= pages_.size()) pages_.resize(index + 1);
        std::shared_ptr<Page>& holder = pages_[index];
        if (!holder)
            holder = std::make_shared<Page>();
        else if (holder.use_count() > 1)
            holder = std::make_shared<Page>(*holder);
        return holder->items[at & (kPageSize - 1)];
    }
    // The page at the index becomes the other's, shared.
    void sharePage(std::size_t index, const SharedPages& other)
    {
        if (index >= pages_.size()) pages_.resize(index + 1);
        pages_[index] = index < other.pages_.size() ? other.pages_[index] : nullptr;
    }
    void clear() { pages_.clear(); }

private:
    std::vector<std::shared_ptr<Page>> pages_;
};

class DefinitionBits {
public:
    using Words = SharedPages<uint64_t, 6>;
    static constexpr std::size_t kPageWords = Words::kPageSize;

    bool test(size_t bit) const { return ((words_.get(bit / 64) >> (bit % 64)) & 1u) != 0; }

    void set(size_t bit)
    {
        if (!test(bit)) words_.at(bit / 64) |= uint64_t(1) << (bit % 64);
    }

    // The eight bits from 8 * byte on, as the low bits of the result.
    unsigned byteAt(size_t byte) const
    {
        return unsigned((words_.get(byte / 8) >> (8 * (byte % 8))) & 0xffu);
    }

    void clearByte(size_t byte)
    {
        if (byteAt(byte) != 0) words_.at(byte / 8) &= ~(uint64_t(0xff) << (8 * (byte % 8)));
    }

    // Adds the numbers of the other set. A page this set lacks is shared with the other.
    void unite(const DefinitionBits& other)
    {
        for (size_t index = 0; index < other.words_.pageCount(); ++index) {
            const Words::Page* theirs = other.words_.page(index);
            const Words::Page* ours = words_.page(index);
            if (theirs == nullptr || theirs == ours) continue;
            if (ours == nullptr) {
                words_.sharePage(index, other.words_);
                continue;
            }
            for (size_t word = 0; word < kPageWords; ++word)
                if ((theirs->items[word] & ~ours->items[word]) != 0)
                    words_.at(index * kPageWords + word) |= theirs->items[word];
        }
    }

    // True when every number of the other set is one of this set.
    bool includes(const DefinitionBits& other) const
    {
        for (size_t index = 0; index < other.words_.pageCount(); ++index) {
            const Words::Page* theirs = other.words_.page(index);
            const Words::Page* ours = words_.page(index);
            if (theirs == nullptr || theirs == ours) continue;
            for (size_t word = 0; word < kPageWords; ++word) {
                uint64_t our = ours != nullptr ? ours->items[word] : 0;
                if ((theirs->items[word] & ~our) != 0) return false;
            }
        }
        return true;
    }

    bool operator==(const DefinitionBits& other) const
    {
        size_t pages = std::max(words_.pageCount(), other.words_.pageCount());
        for (size_t index = 0; index < pages; ++index) {
            const Words::Page* ours = words_.page(index);
            const Words::Page* theirs = other.words_.page(index);
            if (ours == theirs) continue;
            for (size_t word = 0; word < kPageWords; ++word)
                if ((ours != nullptr ? ours->items[word] : 0) !=
                    (theirs != nullptr ? theirs->items[word] : 0))
                    return false;
        }
        return true;
    }
    bool operator!=(const DefinitionBits& other) const { return !(*this == other); }

    void clear() { words_.clear(); }

    // Word access for journals that keep and restore single words: words past the end read as
    // zero, and writing one there extends the set.
    size_t wordCount() const { return words_.size(); }
    uint64_t wordAt(size_t word) const { return words_.get(word); }
    void setWord(size_t word, uint64_t value)
    {
        if (words_.get(word) != value) words_.at(word) = value;
    }
    // Calls `visit(word)` for every word of the pages the two sets do not share: every word
    // where they may differ.
    template <class Visit>
    void forEachUnsharedWord(const DefinitionBits& other, Visit visit) const
    {
        size_t pages = std::max(words_.pageCount(), other.words_.pageCount());
        for (size_t index = 0; index < pages; ++index)
            if (!words_.samePage(index, other.words_))
                for (size_t word = 0; word < kPageWords; ++word) visit(index * kPageWords + word);
    }

private:
    Words words_;
};

} // namespace VLX
