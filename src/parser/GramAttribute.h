// One attribute of an attribute instance (* name = value *): the interned name and the value
// expression it owns, with the name tests that later stages search attribute lists with.
#pragma once

#include <memory>
#include <string>

#include "ast/expr/GenericExpr.h"

namespace VLX {

class GramAttribute {
public:
    // Takes the value over. An attribute written without a value holds the integer 1 and
    // remembers that no value was written.
    GramAttribute(const char* name, GenericExpr* value, bool valueWritten = true)
        : name_(name), value_(value), valueWritten_(valueWritten)
    {
    }
    // The name is shared, the value deep-copied.
    GramAttribute(const GramAttribute& other);
    GramAttribute& operator=(const GramAttribute&) = delete;

    const char* name() const { return name_; }
    GenericExpr* value() const { return value_.get(); }
    bool valueWritten() const { return valueWritten_; }

    bool isString() const;
    // The string constant's text, or "" when the value is no string constant.
    std::string stringValue() const;

    bool isCompactModelAttr() const { return hasName("vlx_compact_model"); }
    bool isCompactModelNoiseAttr() const { return hasName("vlx_compact_model_noise"); }
    bool isCompactModelOpAttr() const { return hasName("vlx_compact_model_op"); }
    bool isInstanceParamAttr() const { return hasName("vlx_instance_param"); }
    bool isProbeAttr() const { return hasName("vlx_probe"); }

private:
    bool hasName(const char* text) const;

    const char* name_;
    std::unique_ptr<GenericExpr> value_;
    bool valueWritten_ = true;
};

} // namespace VLX
