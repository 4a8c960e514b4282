// The error an action under test raises, as the tests compare it.
#pragma once

#include <string>

#include "TextLines.h"
#include "driver/CompilerError.h"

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

} // namespace testsupport
