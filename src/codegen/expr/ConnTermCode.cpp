// The C text and the code of a connection term: those of the expression it connects.
#include "ast/expr/ConnTerm.h"
#include "codegen/expr/CodeValue.h"

namespace VLX {

std::string ConnTerm::toCText() const
{
    GenericExpr* expression = connected();
    return expression ? expression->toCText() : std::string("0");
}

CodeValue* ConnTerm::generateCode(std::string& preCode, unsigned nextTemporary)
{
    GenericExpr* expression = connected();
    return expression ? expression->generateCode(preCode, nextTemporary) : nullptr;
}

} // namespace VLX
