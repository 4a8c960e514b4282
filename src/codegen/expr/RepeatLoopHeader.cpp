// The C loop header of a repeat loop: a counter counted down from the loop's count.
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/RepeatStmnt.h"
#include "codegen/expr/CTextHelpers.h"
#include "driver/TextHelpers.h"

namespace VLX {

std::string RepeatStmnt::loopHeader() const
{
    std::string counter = "_rptIndx" + intToString(counterNumber());
    return "for(" + counter + " = " + intContextText(*count()) + "; " + counter + " > 0; --" +
        counter + ")";
}

} // namespace VLX
