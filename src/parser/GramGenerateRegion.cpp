// Generate regions as module items.
#include "parser/GramGenerateRegion.h"

#include "driver/CompilerError.h"

namespace VLX {

void GramGenerateRegion::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseCompileError(location(), "Generate blocks may not be declared inside paramsets.");
}

void GramGenerateRegion::writeInstanceText(std::string& text)
{
    if (items_ == nullptr) return;
    for (GramModuleItem* item : *items_)
        if (item != nullptr) item->writeInstanceText(text);
}

void GramGenerateRegion::assignBlockNames(int regionNumber)
{
    if (items_ == nullptr) return;
    for (GramModuleItem* item : *items_)
        if (item != nullptr) item->assignBlockNames(regionNumber);
}

} // namespace VLX
