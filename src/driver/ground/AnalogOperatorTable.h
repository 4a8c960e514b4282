// The table of the analog operators (AnalogOperatorTable.def) as data: one row per name a
// source may write, found by that name. The front end, the operator classes and the code
// generator read their facts of an operator here.
#pragma once

#include <cstddef>
#include <string_view>

#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// How the arguments of an operator are checked (see AnalogOperatorTable.def).
enum class OperatorArgumentRule { Counted, Filter };

// Which arguments of an operator take the dependency flags of its value.
enum class OperatorArgumentFlags { OperandOnly, DelayLine, EveryArgument };

struct AnalogOperatorRow {
    const char* name;
    const char* token;
    const char* nodeClass;
    const char* kind;
    unsigned maskBit;
    OperatorArgumentRule rule;
    int fewest;
    int most;
    OperatorArgumentFlags flags;
    // The message of a wrong argument count; null where the grammar refuses it.
    const MessageEntry* countMessage;
};

namespace detail {

constexpr bool sameName(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The position of the catalogue row of the name; -1 when the catalogue lacks it. (The check
// below compares positions, not row addresses: an address is no constant under the address
// sanitizer.)
constexpr int cataloguePosition(const char* name)
{
    int position = 0;
    for (const MessageEntry& entry : kMessageCatalogue) {
        if (sameName(entry.name, name)) return position;
        ++position;
    }
    return -1;
}

// The catalogue row of an id named in the table; null for None and for a name the catalogue
// lacks (which the check below refuses at compile time).
constexpr const MessageEntry* operatorMessage(const char* name)
{
    const int position = sameName(name, "None") ? -1 : cataloguePosition(name);
    return position < 0 ? nullptr : &kMessageCatalogue[position];
}

} // namespace detail

inline constexpr AnalogOperatorRow kAnalogOperators[] = {
#define VLX_ANALOG_OPERATOR(                                                                       \
    name, token, nodeClass, kind, maskBit, rule, fewest, most, flags, message)                     \
    {#name, #token, #nodeClass, #kind, maskBit, OperatorArgumentRule::rule, fewest, most,          \
        OperatorArgumentFlags::flags, detail::operatorMessage(#message)},
#include "driver/ground/AnalogOperatorTable.def"
};

namespace detail {

// Every message the table names is in the catalogue, and only a filter leaves the count to the
// grammar.
constexpr bool operatorMessagesFound()
{
    constexpr const char* names[] = {
#define VLX_ANALOG_OPERATOR(                                                                       \
    name, token, nodeClass, kind, maskBit, rule, fewest, most, flags, message)                     \
#message,
#include "driver/ground/AnalogOperatorTable.def"
    };
    std::size_t at = 0;
    for (const AnalogOperatorRow& row : kAnalogOperators) {
        const char* name = names[at++];
        const bool none = sameName(name, "None");
        if (!none && cataloguePosition(name) < 0) return false;
        if (none && row.rule == OperatorArgumentRule::Counted) return false;
    }
    return true;
}
static_assert(operatorMessagesFound(),
    "AnalogOperatorTable.def names a message the catalogue "
    "lacks, or a counted operator without one");

} // namespace detail

// The row of the operator written with the name; null for any other name.
inline const AnalogOperatorRow* analogOperatorRow(std::string_view name)
{
    for (const AnalogOperatorRow& row : kAnalogOperators)
        if (name == row.name) return &row;
    return nullptr;
}

} // namespace VLX
