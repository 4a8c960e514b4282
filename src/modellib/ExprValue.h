// The run-time value of stored parameter expressions: an integer, a real, a shared string or a
// shared array, or unset or undefined; with the array builders and the joining of values.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "modellib/PooledString.h"

class Console;

namespace VLX {

struct InstanceContext;

// An error of evaluating an operator; its text is the message.
class EvaluationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ExprValue {
public:
    enum Kind {
        Integer = 0,
        Real = 1,
        String = 2,
        IntegerArray = 3,
        RealArray = 4,
        Unset = 6,
        Undefined = 7
    };

    struct Array {
        int elementType = 0; // 0 integer, 1 real
        std::vector<std::pair<int, int>> ranges; // (first bound, second bound)
        std::vector<std::int32_t> ints; // element type 0
        std::vector<double> reals; // element type 1
        std::size_t size() const { return elementType == 0 ? ints.size() : reals.size(); }
    };

    ExprValue() = default;
    ExprValue(int value) : kind_(Integer), payload_(static_cast<std::int32_t>(value)) { }
    ExprValue(double value) : kind_(Real), payload_(value) { }
    ExprValue(bool value) : kind_(Integer), payload_(static_cast<std::int32_t>(value ? 1 : 0)) { }
    ExprValue(const std::string& text)
        : kind_(String), payload_(std::make_shared<const std::string>(text))
    {
    }
    ExprValue(const char* text) : ExprValue(std::string(text)) { }

    Kind kind() const { return kind_; }
    bool isArray() const { return kind_ == IntegerArray || kind_ == RealArray; }
    void setUndefined();

    // Each fails with an evaluation error when the payload does not hold what is asked for.
    std::int32_t asInt() const;
    double asReal() const;
    const std::string& asString() const;
    const Array& asArray() const;

    static ExprValue fromArray(std::shared_ptr<const Array> array);

private:
    Kind kind_ = Unset;
    std::variant<std::monostate, std::int32_t, double, std::shared_ptr<const std::string>,
        std::shared_ptr<const Array>>
        payload_;
};

// Arrays of one range: (start, start + n - 1) ascending, (start, start - n + 1) descending.
ExprValue makeIntArray(const std::vector<std::int32_t>& elements, int start, bool ascending);
ExprValue makeRealArray(const std::vector<double>& elements, int start, bool ascending);
// The elements of an array as values; any other value itself.
std::vector<ExprValue> flattenValue(const ExprValue& value);
// One array copied, the texts of strings joined, or the values as one array from index 0.
ExprValue joinValues(
    const std::vector<ExprValue>& values, bool realArrays, const PooledString& name);
// The same for the values of an instance: a string joined with other values is reported for the
// instance on the console before the join fails.
ExprValue joinValues(const std::vector<ExprValue>& values, const InstanceContext& instance,
    const Console& console, bool realArrays, const PooledString& name);

} // namespace VLX
