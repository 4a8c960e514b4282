// The structure text of a function call: its name and the structure texts of its arguments.
#include <string>

#include "functions/FunctionCall.h"

namespace VLX {

std::string FunctionCall::toStructureText() const
{
    std::string text = "(" + name();
    for (const GenericExpr* argument : *arguments_) {
        text += " ";
        if (argument) text += argument->toStructureText();
    }
    return text + ")";
}

} // namespace VLX
