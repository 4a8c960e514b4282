// One declared parameter as its declaration hands it to the module or to a named block: the
// receiver reads the name, default value, value ranges, array range and attributes, and takes
// over what it keeps; what it takes is cleared in the declaration. The grammar's parameter
// declarations implement it.
#pragma once

#include <memory>

#include "ast/expr/AttributeList.h"
#include "ast/expr/ParseAllocations.h"
#include "ast/expr/ValueRange.h"

namespace VLX {

class GenericExpr;

class DeclaredParameter {
public:
    virtual ~DeclaredParameter() = default;

    virtual const char* name() const = 0;
    virtual GenericExpr* defaultValue() const = 0;
    virtual const ValueRangeList* valueRanges() const = 0;
    virtual RangePair* arrayRange() const = 0;
    virtual const AttributeList& attributes() const = 0;

    // Hand the default value or the value ranges to a new owner; the declaration keeps none.
    virtual std::unique_ptr<GenericExpr> takeDefaultValue() = 0;
    virtual std::unique_ptr<ValueRangeList> takeValueRanges() = 0;
    // Forgets the array range once a module has taken the declaration over.
    virtual void clearArrayRange() = 0;
};

} // namespace VLX
