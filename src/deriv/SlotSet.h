// The definitions one variable holds at one point of a reaching-definition walk: a set of the
// variable's definition slots, one bit a slot, kept from the word of its first member to the word
// of its last. The words sit in storage that grows at either end by doubling, so that adding
// definitions one by one costs a word now and then, whichever way the slots run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace VLX {

class SlotSet {
public:
    SlotSet() = default;
    // The set of the one slot.
    explicit SlotSet(size_t slot)
        : storage_(1, uint64_t(1) << (slot % 64)), first_(slot / 64), count_(1)
    {
    }
    // A copy keeps the words of the set, not the spare room around them.
    SlotSet(const SlotSet& other)
        : storage_(other.words(), other.words() + other.count_), first_(other.first_),
          count_(other.count_)
    {
    }
    SlotSet& operator=(const SlotSet& other)
    {
        if (this != &other) {
            storage_.assign(other.words(), other.words() + other.count_);
            begin_ = 0;
            first_ = other.first_;
            count_ = other.count_;
        }
        return *this;
    }

    bool empty() const { return count_ == 0; }
    // The words from that of the first member to that of the last: word w holds slots 64 w to
    // 64 w + 63. Both end words are not zero; an empty set has none.
    size_t firstWord() const { return first_; }
    size_t wordCount() const { return count_; }
    const uint64_t* words() const { return storage_.data() + begin_; }
    // Word w of the set, zero outside its words.
    uint64_t wordAt(size_t word) const
    {
        return word >= first_ && word - first_ < count_ ? words()[word - first_] : 0;
    }
    bool test(size_t slot) const { return ((wordAt(slot / 64) >> (slot % 64)) & 1u) != 0; }
    // True when the slot is the only member.
    bool isOnly(size_t slot) const
    {
        return count_ == 1 && first_ == slot / 64 && words()[0] == uint64_t(1) << (slot % 64);
    }
    // Calls visit(slot) for every member, ascending.
    template <class Visit>
    void forEachSlot(Visit visit) const
    {
        for (size_t word = 0; word < count_; ++word)
            for (uint64_t rest = words()[word]; rest != 0; rest &= rest - 1)
                visit(64 * (first_ + word) + static_cast<size_t>(__builtin_ctzll(rest)));
    }

    void insert(size_t slot)
    {
        cover(slot / 64, slot / 64);
        mutableWords()[slot / 64 - first_] |= uint64_t(1) << (slot % 64);
    }
    // Adds the members of the other set.
    void unite(const SlotSet& other)
    {
        if (other.empty()) return;
        cover(other.first_, other.first_ + other.count_ - 1);
        uint64_t* into = mutableWords() + (other.first_ - first_);
        const uint64_t* from = other.words();
        for (size_t word = 0; word < other.count_; ++word) into[word] |= from[word];
    }
    // True when every member of the other set is one of this set.
    bool includes(const SlotSet& other) const
    {
        if (other.empty()) return true;
        if (empty() || other.first_ < first_ || other.first_ + other.count_ > first_ + count_)
            return false;
        const uint64_t* ours = words() + (other.first_ - first_);
        const uint64_t* theirs = other.words();
        for (size_t word = 0; word < other.count_; ++word)
            if ((theirs[word] & ~ours[word]) != 0) return false;
        return true;
    }
    bool operator==(const SlotSet& other) const
    {
        return count_ == other.count_ && (count_ == 0 || first_ == other.first_) &&
            std::equal(words(), words() + count_, other.words());
    }
    bool operator!=(const SlotSet& other) const { return !(*this == other); }

private:
    uint64_t* mutableWords() { return storage_.data() + begin_; }
    // Widens the words to cover words `low` to `high`, the new ones zero. Storage that lacks the
    // room at the end where the set grows is replaced by storage with as much room again at
    // that end.
    void cover(size_t low, size_t high)
    {
        if (count_ == 0) {
            storage_.assign(high - low + 1, 0);
            begin_ = 0;
            first_ = low;
            count_ = high - low + 1;
            return;
        }
        size_t last = first_ + count_ - 1;
        size_t front = low < first_ ? first_ - low : 0;
        size_t back = high > last ? high - last : 0;
        if (front == 0 && back == 0) return;
        size_t count = count_ + front + back;
        if (front <= begin_ && begin_ + count_ + back <= storage_.size()) {
            begin_ -= front;
            std::fill(storage_.begin() + static_cast<std::ptrdiff_t>(begin_),
                storage_.begin() + static_cast<std::ptrdiff_t>(begin_ + front), 0);
            std::fill(storage_.begin() + static_cast<std::ptrdiff_t>(begin_ + front + count_),
                storage_.begin() + static_cast<std::ptrdiff_t>(begin_ + count), 0);
        } else {
            size_t before = front != 0 ? count : 0;
            size_t after = back != 0 ? count : 0;
            std::vector<uint64_t> grown(before + count + after, 0);
            std::copy(words(), words() + count_,
                grown.begin() + static_cast<std::ptrdiff_t>(before + front));
            storage_.swap(grown);
            begin_ = before;
        }
        first_ -= front;
        count_ = count;
    }

    // Word first_ of the set is storage_[begin_]; the storage around the words is spare.
    std::vector<uint64_t> storage_;
    size_t begin_ = 0;
    size_t first_ = 0;
    size_t count_ = 0;
};

// A shared hold on a SlotSet, for the tables of one reaching-definition walk, which share sets
// until one of them changes its own. The walk runs on one thread, so the count of holders is a
// plain one, kept with the set. A null hold holds no set.
class SharedSlotSet {
public:
    SharedSlotSet() = default;
    SharedSlotSet(std::nullptr_t) {}
    SharedSlotSet(const SharedSlotSet& other) : held_(other.held_)
    {
        if (held_ != nullptr) ++held_->holders;
    }
    SharedSlotSet(SharedSlotSet&& other) noexcept : held_(other.held_) { other.held_ = nullptr; }
    SharedSlotSet& operator=(const SharedSlotSet& other)
    {
        SharedSlotSet(other).swap(*this);
        return *this;
    }
    SharedSlotSet& operator=(SharedSlotSet&& other) noexcept
    {
        SharedSlotSet(std::move(other)).swap(*this);
        return *this;
    }
    ~SharedSlotSet() { release(); }

    // A set of its own, made from the arguments as a SlotSet is.
    template <class... Args>
    static SharedSlotSet make(Args&&... args)
    {
        SharedSlotSet made;
        made.held_ = new Held {SlotSet(std::forward<Args>(args)...), 1};
        return made;
    }

    SlotSet* get() const { return held_ != nullptr ? &held_->set : nullptr; }
    SlotSet& operator*() const { return held_->set; }
    SlotSet* operator->() const { return &held_->set; }
    explicit operator bool() const { return held_ != nullptr; }
    // How many holds the set has; 0 for a null hold.
    size_t use_count() const { return held_ != nullptr ? held_->holders : 0; }
    bool operator==(const SharedSlotSet& other) const { return held_ == other.held_; }
    bool operator!=(const SharedSlotSet& other) const { return held_ != other.held_; }
    void swap(SharedSlotSet& other) noexcept { std::swap(held_, other.held_); }

private:
    struct Held {
        SlotSet set;
        size_t holders;
    };
    void release()
    {
        if (held_ != nullptr && --held_->holders == 0) delete held_;
        held_ = nullptr;
    }
    Held* held_ = nullptr;
};

} // namespace VLX
