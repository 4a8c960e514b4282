// Values of stored parameter expressions.
#include "modellib/ExprValue.h"

#include <climits>

#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TextHelpers.h"
#include "modellib/RuntimeMessages.h"

namespace VLX {

namespace {

[[noreturn]] void accessError()
{
    throw EvaluationError(VLX_MSG(ValueDoesNotHold));
}

// Gives the first and last index of count elements counted up or down from start: 4 elements
// descending from 2 give (2, -1). No elements give a last bound one step before the start, so an
// empty ascending array from 0 has the range (0, -1).
std::pair<int, int> rangeOf(std::size_t count, int start, bool ascending)
{
    // The sum is done in 64 bits because start plus count can pass the int range; a clamped bound
    // then spans fewer indexes than there are elements.
    long long last =
        static_cast<long long>(start) + (ascending ? 1 : -1) * (static_cast<long long>(count) - 1);
    if (last > INT_MAX) last = INT_MAX;
    if (last < INT_MIN) last = INT_MIN;
    return {start, static_cast<int>(last)};
}

} // namespace

// Kind and payload change together, which drops this value's share of a string or array and makes
// each accessor throw from then on.
void ExprValue::setUndefined()
{
    kind_ = Undefined;
    payload_ = std::monostate();
}

std::int32_t ExprValue::asInt() const
{
    // A real is rounded here, while asReal widens an integer; the two call each other but cannot
    // loop, since each converts only from the other's kind.
    if (kind_ == Real) return roundToInt(asReal());
    if (const auto* value = std::get_if<std::int32_t>(&payload_)) return *value;
    accessError();
}

double ExprValue::asReal() const
{
    if (kind_ == Integer) return static_cast<double>(asInt());
    if (const auto* value = std::get_if<double>(&payload_)) return *value;
    accessError();
}

const std::string& ExprValue::asString() const
{
    if (const auto* value = std::get_if<std::shared_ptr<const std::string>>(&payload_))
        return **value;
    accessError();
}

const ExprValue::Array& ExprValue::asArray() const
{
    if (const auto* value = std::get_if<std::shared_ptr<const Array>>(&payload_)) return **value;
    accessError();
}

// The array must not be null. Its element type is read before the pointer is moved, and anything
// other than 0 counts as real.
ExprValue ExprValue::fromArray(std::shared_ptr<const Array> array)
{
    ExprValue value;
    value.kind_ = array->elementType == 0 ? IntegerArray : RealArray;
    value.payload_ = std::move(array);
    return value;
}

ExprValue makeIntArray(const std::vector<std::int32_t>& elements, int start, bool ascending)
{
    auto array = std::make_shared<ExprValue::Array>();
    array->elementType = 0;
    array->ranges.push_back(rangeOf(elements.size(), start, ascending));
    array->ints = elements;
    return ExprValue::fromArray(std::move(array));
}

ExprValue makeRealArray(const std::vector<double>& elements, int start, bool ascending)
{
    auto array = std::make_shared<ExprValue::Array>();
    array->elementType = 1;
    array->ranges.push_back(rangeOf(elements.size(), start, ascending));
    array->reals = elements;
    return ExprValue::fromArray(std::move(array));
}

// Index ranges are lost here, and an empty array gives no values, while an unset value still gives
// one.
std::vector<ExprValue> flattenValue(const ExprValue& value)
{
    std::vector<ExprValue> values;
    if (value.kind() == ExprValue::IntegerArray) {
        for (std::int32_t element : value.asArray().ints) values.emplace_back(int {element});
    } else if (value.kind() == ExprValue::RealArray) {
        for (double element : value.asArray().reals) values.emplace_back(element);
    } else {
        values.push_back(value);
    }
    return values;
}

namespace {

ExprValue joinValues(const std::vector<ExprValue>& values, const InstanceContext* instance,
    const Console* console, bool realArrays, const PooledString& name)
{
    // A lone array keeps its own ranges and element type, whatever realArrays asks for.
    if (values.size() == 1 && values[0].isArray()) return values[0];
    // The first value alone selects text joining; a string after a leading number fails in the
    // numeric conversion below instead, without the instance report.
    if (!values.empty() && values[0].kind() == ExprValue::String) {
        std::string text;
        for (const ExprValue& value : values) {
            if (value.kind() != ExprValue::String && instance)
                reportInstanceError(instance,
                    "Type mismatch (string vs. non-string) for '" + name.get() + "'.", true,
                    *console);
            text += value.asString();
        }
        return ExprValue(text);
    }
    if (realArrays) {
        std::vector<double> elements;
        for (const ExprValue& value : values) elements.push_back(value.asReal());
        return makeRealArray(elements, 0, true);
    }
    // Reals are rounded into the integer array, and an array among several values makes asInt
    // throw.
    std::vector<std::int32_t> elements;
    for (const ExprValue& value : values) elements.push_back(value.asInt());
    return makeIntArray(elements, 0, true);
}

} // namespace

ExprValue joinValues(
    const std::vector<ExprValue>& values, bool realArrays, const PooledString& name)
{
    return joinValues(values, nullptr, nullptr, realArrays, name);
}

ExprValue joinValues(const std::vector<ExprValue>& values, const InstanceContext& instance,
    const Console& console, bool realArrays, const PooledString& name)
{
    return joinValues(values, &instance, &console, realArrays, name);
}

} // namespace VLX
