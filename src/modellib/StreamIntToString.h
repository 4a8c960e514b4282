// Decimal text of an int as a default-formatted stream writes it.
#pragma once

#include <string>

namespace VLX {

std::string streamIntToString(int value);

} // namespace VLX
