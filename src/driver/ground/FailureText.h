// The text of a failure that a library raised, as the run reports it: the library's own texts
// of a few failures name its types and functions, not what happened.
#pragma once

#include <exception>
#include <string>

// What the failure means for the run: "the run ran out of memory" for a failed allocation (and
// a size past what a text or table can hold); otherwise the exception's own text.
std::string failureText(const std::exception& failure);
