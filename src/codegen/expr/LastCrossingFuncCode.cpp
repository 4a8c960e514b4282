// The code of last_crossing: the crossing state's value with the operator code of its
// arguments; it has no derivative by the unknowns.
#include "functions/MathFunc.h"

#include "codegen/expr/CodeValue.h"

namespace VLX {

CodeValue* LastCrossingFunc::generateCode(std::string& code, unsigned next)
{
    return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
}

} // namespace VLX
