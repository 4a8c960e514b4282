// The user's words for library failures (see FailureText.h).
#include "driver/ground/FailureText.h"

#include <new>
#include <stdexcept>

std::string failureText(const std::exception& failure)
{
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ||
        dynamic_cast<const std::length_error*>(&failure) != nullptr)
        return "the run ran out of memory";
    return failure.what();
}
