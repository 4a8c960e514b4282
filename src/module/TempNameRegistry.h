// The C local names that a generated function must declare: temporaries, derivative
// temporaries and derivative variables, and the derivative arrays with the array each copies.
// The data flow registers a variable's derivative names in its owner's registry; the code
// generator declares them.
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

} // namespace VLX
