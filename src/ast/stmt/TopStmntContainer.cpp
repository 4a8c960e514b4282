// The container of an analog block's top-level statements.
#include "ast/stmt/TopStmntContainer.h"

namespace VLX {

void TopStmntContainer::debugPrint(std::string& text, int /*depth*/) const
{
    text += "TopStmntContainer: ";
    text += "ends\n";
}

} // namespace VLX
