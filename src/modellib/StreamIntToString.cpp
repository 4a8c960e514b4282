// Decimal text of an int through a string stream.
#include "modellib/StreamIntToString.h"

#include <locale>
#include <sstream>

namespace VLX {

std::string streamIntToString(int value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

} // namespace VLX
