// A set of small numbers held as a dense bit vector, one bit a number: the reaching definitions
// of the data-flow pass, whose definitions are numbered once per walk. Words past the end read
// as zero, so sets that were sized at different times of a walk combine word by word.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace VLX {

class DefinitionBits {
public:
    bool test(size_t bit) const
    {
        size_t word = bit / 64;
        return word < words_.size() && ((words_[word] >> (bit % 64)) & 1u) != 0;
    }

    void set(size_t bit)
    {
        size_t word = bit / 64;
        if (word >= words_.size()) words_.resize(word + 1, 0);
        words_[word] |= uint64_t(1) << (bit % 64);
    }

    // The eight bits from 8 * byte on, as the low bits of the result.
    unsigned byteAt(size_t byte) const
    {
        size_t word = byte / 8;
        return word < words_.size() ? unsigned((words_[word] >> (8 * (byte % 8))) & 0xffu) : 0u;
    }

    void clearByte(size_t byte)
    {
        size_t word = byte / 8;
        if (word < words_.size()) words_[word] &= ~(uint64_t(0xff) << (8 * (byte % 8)));
    }

    // Adds the numbers of the other set.
    void unite(const DefinitionBits& other)
    {
        if (other.words_.size() > words_.size()) words_.resize(other.words_.size(), 0);
        for (size_t word = 0; word < other.words_.size(); ++word)
            words_[word] |= other.words_[word];
    }

    // True when every number of the other set is one of this set.
    bool includes(const DefinitionBits& other) const
    {
        for (size_t word = 0; word < other.words_.size(); ++word) {
            uint64_t ours = word < words_.size() ? words_[word] : 0;
            if ((other.words_[word] & ~ours) != 0) return false;
        }
        return true;
    }

    bool operator==(const DefinitionBits& other) const
    {
        size_t common = std::min(words_.size(), other.words_.size());
        if (!std::equal(words_.begin(), words_.begin() + common, other.words_.begin()))
            return false;
        const std::vector<uint64_t>& longer = words_.size() > common ? words_ : other.words_;
        return std::all_of(
            longer.begin() + common, longer.end(), [](uint64_t word) { return word == 0; });
    }
    bool operator!=(const DefinitionBits& other) const { return !(*this == other); }

    void clear() { words_.clear(); }

    // Word access for journals that keep and restore single words: words past the end read as
    // zero, and writing one there extends the set.
    size_t wordCount() const { return words_.size(); }
    uint64_t wordAt(size_t word) const { return word < words_.size() ? words_[word] : 0; }
    void setWord(size_t word, uint64_t value)
    {
        if (word >= words_.size()) {
            if (value == 0) return;
            words_.resize(word + 1, 0);
        }
        words_[word] = value;
    }

private:
    std::vector<uint64_t> words_;
};

} // namespace VLX
