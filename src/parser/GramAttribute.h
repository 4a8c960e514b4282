// One attribute of an attribute instance (* name = value *): the interned name and the value
// expression it owns. The name tests that later stages search attribute lists with come with
// the record's view (ast/expr/AttributeList.h).
#pragma once

#include <memory>
#include <string>

#include "ast/expr/AttributeList.h"
#include "ast/expr/GenericExpr.h"

namespace VLX {

class GramAttribute final : public AttributeEntry {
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

    const char* name() const override { return name_; }
    GenericExpr* value() const override { return value_.get(); }
    bool valueWritten() const override { return valueWritten_; }

    bool isString() const override;
    // The string constant's text, or "" when the value is no string constant.
    std::string stringValue() const override;

private:
    const char* name_;
    std::unique_ptr<GenericExpr> value_;
    bool valueWritten_ = true;
};

} // namespace VLX
