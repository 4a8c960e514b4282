// Parameter items and how they declare themselves in a module, a named block or a paramset.
#include "parser/GramParamItem.h"

#include "ast/expr/StringConst.h"
#include "ast/stmt/NamedBlock.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"

namespace VLX {

// Declares the parameters of one declaration in a module, a named block or a paramset. The
// constructor empties the declarator list into the item; declareInModule then routes each
// declarator by type code to declareNumeric or declareString, which pick the block or the module
// as the target. After that the declarator gives up its default value and ranges, so an item is
// meant to be declared once. declareInParamset raises an error for strings and arrays and files
// the other parameters directly. makeParamPortItem picks the item class for a parameter port.
GramParamItem::GramParamItem(ParamDeclList* parameters, const SourceLocation& location, int local)
    : GramModuleItem(location), local_(local)
{
    if (parameters != nullptr) {
        parameters_ = std::move(*parameters);
        delete parameters;
    }
}

void GramParamItem::declareNumeric(
    ModuleRep* module, NamedBlock* block, GramParamDecl* declaration, int typeCode)
{
    if (declaration->arrayRange() != nullptr) {
        if (block != nullptr)
            raiseErrorAtName(module->context(), parameters_.front()->name(),
                VLX_MSG(ArrayParametersInsideNamed));
        module->addArrayParam(declaration, typeCode, local_, attributes());
    } else if (block != nullptr) {
        // The block gets the type code and the item's location, but neither local_ nor the
        // attributes; those two go to module-level parameters.
        block->declareParameter(declaration, typeCode, module, location());
    } else {
        module->addParam(declaration, typeCode, local_, attributes());
    }
}

void GramParamItem::declareString(ModuleRep* module, NamedBlock* block, GramParamDecl* declaration)
{
    // The 3 passed to the block is the string code of typeCode(), given literally because an
    // untyped item, whose own code is 0, also comes here.
    if (block != nullptr)
        block->declareParameter(declaration, 3, module, location());
    else
        module->addStringParam(declaration, local_, attributes());
}

void GramParamItem::declareInModule(ModuleRep* module, NamedBlock* block)
{
    for (const auto& owned : parameters_) {
        GramParamDecl* declaration = owned.get();
        switch (typeCode()) {
        case 1:
        case 2:
            declareNumeric(module, block, declaration, typeCode());
            break;
        case 3:
            declareString(module, block, declaration);
            break;
        default:
            // An untyped parameter takes its type from its default value: a string constant makes
            // it a string, anything else, a missing default included, is declared numeric with
            // code 0. An array has no such fallback and raises an error.
            if (declaration->arrayRange() != nullptr)
                raiseErrorAtName(
                    module->context(), declaration->name(), VLX_MSG(ArrayDeclarationsAlwaysTyped));
            if (dynamic_cast<StringConst*>(declaration->defaultValue()) != nullptr) {
                const char* name = declaration->name();
                declareString(module, block, declaration);
                // The warning is tied to module level; in a named block an untyped string is
                // declared without it.
                if (block == nullptr)
                    warnOrStrictErrorAtName(
                        module->context(), name, VLX_MSG(ExplicitStringKeywordMissing), name);
            } else {
                declareNumeric(module, block, declaration, 0);
            }
            break;
        }
        // The default value and the value ranges now belong to the module or block.
        declaration->takeDefaultValue();
        declaration->takeValueRanges();
        declaration->clearArrayRange();
    }
}

void GramParamItem::declareInParamset(ParamsetRep* paramset)
{
    if (typeCode() == 3) {
        // With no declarators there is no name to place the error at, so an empty string item
        // returns without one.
        if (!parameters_.empty())
            raiseErrorAtName(paramset->context(), parameters_.front()->name(),
                VLX_MSG(StringParametersNotSupported));
        return;
    }
    for (const auto& declaration : parameters_) {
        if (declaration->arrayRange() != nullptr) {
            // An untyped array gets its own message; arrays with code 1 or 2 go on to the next
            // one.
            if (typeCode() == 0)
                raiseErrorAtName(paramset->context(), declaration->name(),
                    VLX_MSG(ArrayDeclarationsAlwaysTyped));
            raiseErrorAtName(
                paramset->context(), declaration->name(), VLX_MSG(ArrayParametersNotYet));
        }
        paramset->addParam(declaration->name(), declaration->takeDefaultValue(),
            declaration->takeValueRanges(), typeCode(), local_);
    }
}

GramParamItem* makeParamPortItem(
    int type, ParamDeclList* parameters, const SourceLocation& location)
{
    // These are the grammar's codes, not those of typeCode(): 20 makes a real item, whose
    // typeCode() is 2, and 21 an integer item, whose typeCode() is 1. The caller receives a new
    // object.
    switch (type) {
    case 20:
        return new GramRealParamDecl(parameters, location, 0);
    case 21:
        return new GramIntParamDecl(parameters, location, 0);
    case 22:
        return new GramStringParamDecl(parameters, location, 0);
    default:
        return new GramUntypedParamDecl(parameters, location, 0);
    }
}

} // namespace VLX
