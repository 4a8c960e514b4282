// Attribute lists: ordered lists of shared attribute records, so that copies of a list share the
// records and the last holder releases them. The stages that read the lists see each record as
// an AttributeEntry: its name, its value and the name tests they search a list with.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace VLX {

class GenericExpr;

class AttributeEntry {
public:
    virtual ~AttributeEntry() = default;
    AttributeEntry& operator=(const AttributeEntry&) = delete;

    virtual const char* name() const = 0;
    virtual GenericExpr* value() const = 0;
    // False for an attribute written without a value.
    virtual bool valueWritten() const = 0;
    virtual bool isString() const = 0;
    // The string constant's text, or "" when the value is no string constant.
    virtual std::string stringValue() const = 0;

    bool isCompactModelAttr() const { return hasName("vlx_compact_model"); }
    bool isCompactModelNoiseAttr() const { return hasName("vlx_compact_model_noise"); }
    bool isCompactModelOpAttr() const { return hasName("vlx_compact_model_op"); }
    bool isInstanceParamAttr() const { return hasName("vlx_instance_param"); }
    bool isProbeAttr() const { return hasName("vlx_probe"); }

protected:
    AttributeEntry() = default;
    AttributeEntry(const AttributeEntry&) = default;

private:
    // Exact, case-sensitive; a record without a name has none of the names.
    bool hasName(const char* text) const
    {
        const char* own = name();
        return own != nullptr && std::strcmp(own, text) == 0;
    }
};

using AttributeList = std::vector<std::shared_ptr<AttributeEntry>>;

} // namespace VLX
