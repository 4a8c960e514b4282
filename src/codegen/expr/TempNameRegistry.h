// The C local names that a generated function must declare: temporaries, derivative
// temporaries and derivative variables, and the derivative arrays with the array each copies.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace VLX {

// Names in byte order, each once. The same names are registered over and over (every statement
// asks for its temporaries again): a hashed index of the names answers a repeated insertion
// without a walk of the ordered tree.
class TempNameSet {
public:
    using Ordered = std::set<std::string>;
    using value_type = std::string;
    using iterator = Ordered::const_iterator;
    using const_iterator = Ordered::const_iterator;

    TempNameSet() = default;
    TempNameSet(std::initializer_list<std::string> names);
    // The index refers to the names of its own set: a copy builds its own.
    TempNameSet(const TempNameSet& other);
    TempNameSet& operator=(const TempNameSet& other);
    TempNameSet(TempNameSet&&) = default;
    TempNameSet& operator=(TempNameSet&&) = default;

    // True when the name was not there yet.
    bool insert(const std::string& name);
    std::size_t count(const std::string& name) const { return index_.count(name); }
    std::size_t size() const { return ordered_.size(); }
    bool empty() const { return ordered_.empty(); }
    const_iterator begin() const { return ordered_.begin(); }
    const_iterator end() const { return ordered_.end(); }

    bool operator==(const TempNameSet& other) const { return ordered_ == other.ordered_; }
    bool operator!=(const TempNameSet& other) const { return ordered_ != other.ordered_; }

private:
    Ordered ordered_;
    // Views of the names in ordered_, whose nodes stay where they are until erased (never).
    std::unordered_set<std::string_view> index_;
};

class TempNameRegistry {
public:
    using NameSet = TempNameSet;
    using ArrayPairSet = std::set<std::pair<std::string, std::string>>;

    NameSet& declaredNames() { return declaredNames_; }
    const NameSet& declaredNames() const { return declaredNames_; }
    const ArrayPairSet& derivativeArrays() const { return derivativeArrays_; }

    // Records (derivative array, array it derives from) once.
    void addDerivativePair(const std::string& derivativeArray, const std::string& array)
    {
        derivativeArrays_.insert({derivativeArray, array});
    }

private:
    NameSet declaredNames_;
    ArrayPairSet derivativeArrays_;
};

// Inserts the name (no change when present) and returns a copy of it.
std::string insertName(TempNameRegistry::NameSet& names, const std::string& name);
// "_t<number>", or "_t<number>_d<unknown>" when an unknown is given; registered in the
// registry when there is one.
std::string newTemp(TempNameRegistry* registry, int number, const char* unknown = nullptr);
// Registers the name when there is a registry.
void declareTemp(TempNameRegistry* registry, const std::string& name);
// "_t<number>_d<unknown>", registered.
std::string newDerivativeTemp(TempNameRegistry* registry, int number, const std::string& unknown);

} // namespace VLX
