// The error an action under test raises, as the tests compare it.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "TextLines.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

// A catalogue id prints as its name in the tests' failure reports.
inline void PrintTo(MessageId id, std::ostream* out)
{
    *out << messageEntry(id).name;
}

namespace testsupport {

// The first line of the compile error the action raises; "" when it raises none.
template <typename Action>
std::string errorOf(Action action)
{
    try {
        action();
    } catch (const VLX::CompilerError& error) {
        return firstLine(error.what());
    }
    return "";
}

// The catalogue id of a compile error; none for a message raised with a text of its own.
using RaisedId = std::optional<MessageId>;

inline RaisedId idOf(const VLX::CompilerError& error)
{
    return error.entry() != nullptr ? RaisedId(error.entry()->id) : std::nullopt;
}

// The catalogue id of the compile error the action raises; none when it raises none, or one
// without an id.
template <typename Action>
RaisedId errorIdOf(Action action)
{
    try {
        action();
    } catch (const VLX::CompilerError& error) {
        return idOf(error);
    }
    return std::nullopt;
}

} // namespace testsupport
