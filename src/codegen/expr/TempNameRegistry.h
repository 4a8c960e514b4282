// The C local names that a generated function must declare: temporaries, derivative
// temporaries and derivative variables, and the derivative arrays with the array each copies.
#pragma once

#include <set>
#include <string>
#include <utility>

#include "module/OrderedNameSet.h"

namespace VLX {

// Names in byte order, each once. The same names are registered over and over (every statement
// asks for its temporaries again): the hashed index answers a repeated insertion without a walk
// of the ordered tree.
using TempNameSet = OrderedNameSet;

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
