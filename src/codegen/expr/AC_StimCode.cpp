// The C text and the code of an AC stimulus: its source setting in the pre-code and a zero
// value.
#include <string>

#include "ast/expr/AC_Stim.h"
#include "codegen/CWriter.h"
#include "codegen/expr/CodeValue.h"
#include "driver/ground/TextHelpers.h"

namespace VLX {

std::string AC_Stim::toCText() const
{
    return "0";
}

std::string AC_Stim::analysisListText() const
{
    std::string text = std::to_string(analysisNames().size());
    for (const std::string& name : analysisNames()) text += ", " + name;
    return text;
}

CodeValue* AC_Stim::generateCode(std::string& preCode, unsigned nextTemporary)
{
    auto argument = [this](int slot, const char* absent) {
        GenericExpr* expression = this->expression(slot);
        return expression ? expression->toCText() : std::string(absent);
    };
    CWriter(preCode).line({"VLX_set_acStim(pInst->pAC_Sources[", intToString(stimulusIndex()),
        "], ", argument(0, "1.0"), ", ", argument(1, "0"), ", ", argument(2, "0"), ", ",
        argument(3, "-1.23e100"), ");"});
    return new CodeValue("0", nextTemporary);
}

} // namespace VLX
