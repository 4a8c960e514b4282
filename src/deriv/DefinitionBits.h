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
// a page: what two copies still share compares equal without a look inside. The pages sit in
// directories of kDirectoryPages that the copies share the same way, so that a copy costs a
// pointer a directory, and a write copies one directory and one page at most. Values past the
// end and on a missing page read as T(). Every page and every directory also holds a Note of its
// own, which a copy of it makes afresh rather than copies, and which is renewed whenever it is
// handed out to write.
struct NoNote {
    void renew() {}
};
template <class T, std::size_t PageBits, class Note = NoNote, std::size_t DirectoryBits = 6>
class SharedPages {
public:
    static constexpr std::size_t kPageSize = std::size_t(1) << PageBits;
    static constexpr std::size_t kDirectoryBits = DirectoryBits;
    static constexpr std::size_t kDirectoryPages = std::size_t(1) << kDirectoryBits;
    struct Page {
        Page() = default;
        Page(const Page& other) : note(), items()
        {
            std::copy(other.items, other.items + kPageSize, items);
        }
        Page& operator=(const Page&) = delete;
        mutable Note note;
        T items[kPageSize] {};
    };
    struct Directory {
        Directory() = default;
        Directory(const Directory& other) : note()
        {
            std::copy(other.pages, other.pages + kDirectoryPages, pages);
        }
        Directory& operator=(const Directory&) = delete;
        mutable Note note;
        std::shared_ptr<Page> pages[kDirectoryPages];
    };

    // The values the pages hold room for.
    std::size_t size() const { return pageCount() * kPageSize; }
    std::size_t pageCount() const { return directories_.size() * kDirectoryPages; }
    // Null for a missing page.
    const Page* page(std::size_t index) const
    {
        std::size_t directory = index >> kDirectoryBits;
        if (directory >= directories_.size() || !directories_[directory]) return nullptr;
        return directories_[directory]->pages[index & (kDirectoryPages - 1)].get();
    }
    const T& get(std::size_t at) const
    {
        const Page* holder = page(at >> PageBits);
        return holder != nullptr ? holder->items[at & (kPageSize - 1)] : kMissing;
    }
    // The value to write: its directory and page become this array's own.
    T& at(std::size_t at)
    {
        // Most writes go to a page already this array's own, in a directory of its own.
        const std::size_t index = at >> PageBits;
        const std::size_t directory = index >> kDirectoryBits;
        if (directory < directories_.size() && directories_[directory] &&
            directories_[directory].use_count() == 1) {
            Directory& own = *directories_[directory];
            std::shared_ptr<Page>& holder = own.pages[index & (kDirectoryPages - 1)];
            if (holder && holder.use_count() == 1) {
                own.note.renew();
                holder->note.renew();
                return holder->items[at & (kPageSize - 1)];
            }
        }
        return ownPage(index)[at & (kPageSize - 1)];
    }
    // The values of the page at the index, to write: the page and its directory become this
    // array's own.
    T* ownPage(std::size_t index)
    {
        std::shared_ptr<Page>& holder = ownSlot(index);
        if (!holder)
            holder = std::make_shared<Page>();
        else if (holder.use_count() > 1)
            holder = std::make_shared<Page>(*holder);
        else
            holder->note.renew();
        return holder->items;
    }
    // Null for a missing directory.
    const Directory* directory(std::size_t index) const
    {
        return index < directories_.size() ? directories_[index].get() : nullptr;
    }
    // The directory at the index becomes the other's, shared.
    void shareDirectory(std::size_t index, const SharedPages& other)
    {
        const Directory* theirs = other.directory(index);
        if (theirs == nullptr && directory(index) == nullptr) return;
        if (index >= directories_.size()) directories_.resize(index + 1);
        directories_[index] = theirs != nullptr ? other.directories_[index] : nullptr;
    }
    // The page at the index becomes the other's, shared.
    void sharePage(std::size_t index, const SharedPages& other)
    {
        std::size_t directory = index >> kDirectoryBits;
        const std::shared_ptr<Page>* theirs =
            directory < other.directories_.size() && other.directories_[directory]
            ? &other.directories_[directory]->pages[index & (kDirectoryPages - 1)]
            : nullptr;
        if (theirs == nullptr && page(index) == nullptr) return;
        ownSlot(index) = theirs != nullptr ? *theirs : nullptr;
    }
    void clear() { directories_.clear(); }
    // Calls `visit(index)` for every page index where the two arrays do not share the page (one
    // of them may lack it): every page where they may differ.
    template <class Visit>
    void forEachUnsharedPage(const SharedPages& other, Visit visit) const
    {
        forEachUnsharedDirectory(other, [this, &other, &visit](std::size_t directory) {
            forEachUnsharedPageIn(directory, other, visit);
        });
    }
    // Calls `visit(index)` for every directory index where the two arrays do not share the
    // directory (one of them may lack it).
    template <class Visit>
    void forEachUnsharedDirectory(const SharedPages& other, Visit visit) const
    {
        std::size_t directories = std::max(directories_.size(), other.directories_.size());
        for (std::size_t index = 0; index < directories; ++index)
            if (directory(index) != other.directory(index)) visit(index);
    }
    // Calls `visit(index)` for every page index of the directory where the two arrays do not
    // share the page.
    template <class Visit>
    void forEachUnsharedPageIn(std::size_t index, const SharedPages& other, Visit visit) const
    {
        const Directory* ours = directory(index);
        const Directory* theirs = other.directory(index);
        if (ours == theirs) return;
        for (std::size_t slot = 0; slot < kDirectoryPages; ++slot) {
            const Page* our = ours != nullptr ? ours->pages[slot].get() : nullptr;
            const Page* their = theirs != nullptr ? theirs->pages[slot].get() : nullptr;
            if (our != their) visit(index * kDirectoryPages + slot);
        }
    }

private:
    // The page pointer at the index in a directory of this array's own.
    std::shared_ptr<Page>& ownSlot(std::size_t index)
    {
        std::size_t directory = index >> kDirectoryBits;
        if (directory >= directories_.size()) directories_.resize(directory + 1);
        std::shared_ptr<Directory>& holder = directories_[directory];
        if (!holder)
            holder = std::make_shared<Directory>();
        else if (holder.use_count() > 1)
            holder = std::make_shared<Directory>(*holder);
        else
            holder->note.renew();
        return holder->pages[index & (kDirectoryPages - 1)];
    }

    std::vector<std::shared_ptr<Directory>> directories_;
    // What a missing page holds.
    static inline const T kMissing {};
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
        words_.forEachUnsharedPage(other.words_, [this, &other](size_t index) {
            const Words::Page* theirs = other.words_.page(index);
            const Words::Page* ours = words_.page(index);
            if (theirs == nullptr) return;
            if (ours == nullptr) {
                words_.sharePage(index, other.words_);
                return;
            }
            uint64_t gained = 0;
            uint64_t kept = 0;
            for (size_t word = 0; word < kPageWords; ++word) {
                gained |= theirs->items[word] & ~ours->items[word];
                kept |= ours->items[word] & ~theirs->items[word];
            }
            if (gained == 0) return;
            // Where the other's page holds all of this one's numbers the union is that page,
            // shared: sets that went different ways to the same numbers share them again.
            if (kept == 0) {
                words_.sharePage(index, other.words_);
                return;
            }
            // Otherwise the page becomes this set's own, once.
            uint64_t* own = words_.ownPage(index);
            for (size_t word = 0; word < kPageWords; ++word) own[word] |= theirs->items[word];
        });
    }

    // True when every number of the other set is one of this set.
    bool includes(const DefinitionBits& other) const
    {
        bool included = true;
        words_.forEachUnsharedPage(other.words_, [this, &other, &included](size_t index) {
            const Words::Page* theirs = other.words_.page(index);
            if (!included || theirs == nullptr) return;
            const Words::Page* ours = words_.page(index);
            if (ours == nullptr ? !isZero(theirs->items) : gainsAny(ours->items, theirs->items))
                included = false;
        });
        return included;
    }

    bool operator==(const DefinitionBits& other) const
    {
        bool same = true;
        words_.forEachUnsharedPage(other.words_, [this, &other, &same](size_t index) {
            if (!same) return;
            const Words::Page* ours = words_.page(index);
            const Words::Page* theirs = other.words_.page(index);
            if (ours == nullptr || theirs == nullptr)
                same = isZero(ours != nullptr ? ours->items : theirs->items);
            else
                same = std::equal(ours->items, ours->items + kPageWords, theirs->items);
        });
        return same;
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
    // The kPageWords words of the page at the index (zeros for a missing page), valid until the
    // set changes.
    const uint64_t* pageWords(size_t page) const
    {
        static const uint64_t none[kPageWords] = {};
        const Words::Page* held = words_.page(page);
        return held != nullptr ? held->items : none;
    }

    // Reads and writes words of the set, looking a page up (and making it the set's own, for a
    // write) once for every run of accesses to it rather than at every access. While a cursor is
    // in use the set changes through it alone and no copy of the set is made: the page it holds
    // at hand must stay the one the set holds (and, once written, the set's own).
    class Cursor {
    public:
        explicit Cursor(DefinitionBits& bits) : bits_(bits) {}
        uint64_t get(size_t word)
        {
            size_t page = word / kPageWords;
            if (items_ == nullptr || page != page_) {
                items_ = bits_.pageWords(page);
                page_ = page;
                own_ = false;
            }
            return items_[word % kPageWords];
        }
        void set(size_t word, uint64_t value)
        {
            size_t page = word / kPageWords;
            if (items_ == nullptr || page != page_ || !own_) {
                items_ = bits_.words_.ownPage(page);
                page_ = page;
                own_ = true;
            }
            const_cast<uint64_t*>(items_)[word % kPageWords] = value;
        }

    private:
        DefinitionBits& bits_;
        size_t page_ = 0;
        const uint64_t* items_ = nullptr;
        bool own_ = false;
    };

    // Calls `visit(word)` for every word of the pages the two sets do not share: every word
    // where they may differ.
    template <class Visit>
    void forEachUnsharedWord(const DefinitionBits& other, Visit visit) const
    {
        words_.forEachUnsharedPage(other.words_, [&visit](size_t index) {
            for (size_t word = 0; word < kPageWords; ++word) visit(index * kPageWords + word);
        });
    }

private:
    // Whole pages at a time, without an early exit, so that the loops run over several words
    // at once.
    static bool isZero(const uint64_t* words)
    {
        uint64_t any = 0;
        for (size_t word = 0; word < kPageWords; ++word) any |= words[word];
        return any == 0;
    }
    // True when the second page holds a number the first lacks.
    static bool gainsAny(const uint64_t* ours, const uint64_t* theirs)
    {
        uint64_t gained = 0;
        for (size_t word = 0; word < kPageWords; ++word) gained |= theirs[word] & ~ours[word];
        return gained != 0;
    }

    Words words_;
};

} // namespace VLX
