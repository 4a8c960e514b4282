// The C text of the array arguments of the Laplace and z-domain filters: a bound argument's
// storage, its form in the array set-up call, and the form flags of the creation call.
#include "functions/FilterArrayLookup.h"

#include "driver/ground/VerilogaItem.h"
#include "functions/AnalogOperator.h"
#include "functions/ArrayOrId.h"
#include "module/ModuleRep.h"
#include "module/ModuleStage.h"

namespace VLX {

std::string filterArrayText(
    const ArrayOrId& array, const std::string& bound, const AnalogOperator& op)
{
    if (array.name == nullptr || bound.empty()) return bound;
    ModuleRep* module = &moduleAtStage(enclosingModule(&op), ModuleStage::derived,
        "the storage name of a filter array", op.location());
    return module->getMangledSymbolName(bound.c_str(), nullptr);
}

std::string filterArrayInitText(const std::string& text, bool allowZero)
{
    if (allowZero && text == "0") return text;
    return "analogArray(" + text + ")";
}

std::string filterFormFlags(const char* form)
{
    std::string letters = form != nullptr ? form : "";
    std::string flags = ", ";
    flags += !letters.empty() && letters[0] == 'z' ? "1" : "0";
    flags += ", ";
    flags += letters.size() > 1 && letters[1] == 'p' ? "1" : "0";
    return flags;
}

} // namespace VLX
