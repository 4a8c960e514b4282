// The empty statement.
#include "ast/stmt/BlankStmnt.h"

#include <string>

namespace VLX {

void BlankStmnt::debugPrint(std::string& text, int /*depth*/) const
{
    text += "{   } ";
}

} // namespace VLX
