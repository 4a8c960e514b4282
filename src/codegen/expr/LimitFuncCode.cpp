// $limit: the code with derivatives, whose derivative by the call's own unknown is one, or
// minus one when the access reads its branch the other way round.
#include "functions/LimitFunc.h"

#include "ast/expr/BranchValue.h"
#include "codegen/expr/CodeValue.h"

namespace VLX {

CodeValue* LimitFunc::generateCode(std::string& code, unsigned next)
{
    auto* value = new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
    value->setDerivative(limitUnknown(), readsReversed() ? "-1.0" : "1.0");
    return value;
}

} // namespace VLX
