// Name queries of the statement classification.
#include "ast/stmt/StatementClassify.h"

#include <string>

namespace VLX {

bool isAcStimName(const std::string& name)
{
    return name.size() >= 6 && name.compare(0, 6, "acStim") == 0;
}

} // namespace VLX
