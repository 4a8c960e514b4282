// The names that a symbol's C identifier must not take besides the C keywords: the names the
// generated C declares or uses for itself, and the file-scope names of the headers it includes
// (the runtime headers and, through them, the C library). The identifier set renames a symbol
// whose identifier would be one of them like a C keyword.
#pragma once

#include <string>
#include <string_view>

namespace VLX {

// A fixed name of the generated C, of the runtime headers or of the C library headers.
bool isReservedCName(const std::string& word);

// A member of a numbered family of names of the generated C: its temporaries ("t3", "_t3"),
// the helpers and tables named after a module's C name ("_module2_clone", "_CNT_rv__module2")
// and the tables of a paramset ("evalParamset_0"). The number is written as the generator
// writes it (no leading zeros).
bool isNumberedCName(const std::string& word);

// True when the word is the prefix followed by a number written as the generator writes it
// (digits only, no leading zeros).
bool isNumberAfter(std::string_view word, std::string_view prefix);

// True when some fixed name (isReservedCName) is the prefix followed by a number.
bool fixedCNameTakesNumberAfter(const std::string& prefix);

} // namespace VLX
