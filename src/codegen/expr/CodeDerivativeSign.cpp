// The sign of a branch access's derivative by an unknown, read from its code with derivatives.
#include "ast/expr/BranchValue.h"
#include "codegen/expr/CodeValue.h"
#include "deriv/ddx/Differentiator.h"

namespace VLX {

int codeDerivativeSign(BranchValue& access, const std::string& unknown)
{
    std::string preCode;
    CodeValue* code = access.generateCode(preCode, 0);
    int sign = 0;
    if (code != nullptr && code->derivatives() != nullptr) {
        auto found = code->derivatives()->find(unknown);
        if (found != code->derivatives()->end()) {
            const std::string& text = found->second;
            if (text == "1.0" || text == "1." || text == "1")
                sign = 1;
            else if (text == "-1.0" || text == "-1." || text == "-1")
                sign = -1;
        }
    }
    deleteCodeValue(code);
    return sign;
}

} // namespace VLX
