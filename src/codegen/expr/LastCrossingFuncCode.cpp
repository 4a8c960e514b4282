// The code of last_crossing: the crossing state's value with the operator code of its
// arguments; it has no derivative by the unknowns. The plain C text reads the crossing state.
#include "functions/MathFunc.h"

#include "codegen/expr/CodeValue.h"

namespace VLX {

CodeValue* LastCrossingFunc::generateCode(std::string& code, unsigned next)
{
    return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
}

std::string LastCrossingFunc::toCText() const
{
    return "VLX_LastCrossingVal(pPrivateInfo->_lastcross_" + std::to_string(crossingIndex_) + ", " +
        argument(0)->toCText() + ", " + argument(1)->toCText() + ", ldr)";
}

} // namespace VLX
