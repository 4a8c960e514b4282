// One attribute of a declaration or statement: its name and its value expression (the integer
// constant 1 when written without a value). Lists share the records.
#pragma once

#include <cstring>
#include <memory>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class GramAttribute {
public:
    // The name is interned; the value is taken over.
    GramAttribute(const char* name, GenericExpr* value) : name_(name), value_(value) {}

    const char* name() const { return name_; }
    GenericExpr* value() const { return value_.get(); }

private:
    const char* name_;
    std::unique_ptr<GenericExpr> value_;
};

// True for the attribute that marks an instance parameter.
inline bool isInstanceParamAttr(const GramAttribute& attribute) {
    return attribute.name() && std::strcmp(attribute.name(), "vlx_instance_param") == 0;
}

}  // namespace VLX
