// Variable items and how they declare themselves in a module, a named block or a paramset.
#include "parser/GramVarDeclItem.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/NamedBlock.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"

namespace VLX {

namespace {

// Integer and real entries: kinds 11/17 and 10/16.
void declareNumericVariables(VarDeclList& variables, ModuleRep* module, NamedBlock* block,
    const GramModuleItem& item, bool isInteger)
{
    // An integer `a` gives kind 11 and `b[0:3]` gives 17. The array kinds serve the block's
    // declaration; for the module the choice between the calls below tells arrays from scalars.
    int scalarKind = isInteger ? 11 : 10;
    int arrayKind = isInteger ? 17 : 16;
    for (VarDeclEntry& entry : variables) {
        // A variable of a named block is declared twice: here in the block, and below in the
        // module, which is told the block it belongs to.
        if (block != nullptr)
            block->declareVariable(
                entry.name, entry.ranges ? arrayKind : scalarKind, item.location());
        GenericExpr* initialValue = entry.initialValue;
        // The pointer is cleared before the module call because ~GramVarDeclItem() deletes
        // whatever the entries still hold; left in place, the expression would be deleted while
        // the module uses it.
        entry.initialValue = nullptr;
        if (entry.ranges != nullptr) {
            if (isInteger)
                module->addIntegerVar(
                    entry.name, entry.ranges, initialValue, item.attributes(), block);
            else
                module->addRealVar(
                    entry.name, entry.ranges, initialValue, item.attributes(), block);
        } else {
            module->addScalarVar(entry.name, scalarKind, item.attributes(), block, initialValue);
        }
    }
}

void declareNumericInParamset(
    const VarDeclList& variables, ParamsetRep* paramset, const GramModuleItem& item, bool isInteger)
{
    // The entries are const here, so their initial values stay with the item and are deleted with
    // it.
    for (const VarDeclEntry& entry : variables) {
        if (entry.ranges != nullptr)
            raiseErrorAtName(paramset->context(), entry.name, VLX_MSG(ArrayVariablesNotYet));
        if (isInteger)
            paramset->addIntegerVar(entry.name, item.attributes());
        else
            paramset->addRealVar(entry.name, item.attributes());
    }
}

} // namespace

GramVarDeclItem::GramVarDeclItem(VarDeclList* variables, const SourceLocation& location)
    : GramModuleItem(location)
{
    if (variables != nullptr) {
        variables_ = std::move(*variables);
        // The list object is deleted once its entries are moved out, so the caller must have
        // created it with new and must not use it again.
        delete variables;
    }
}

GramVarDeclItem::~GramVarDeclItem()
{
    // Entries declared in a module were set to null by then, and deleting null does nothing, so
    // this frees just the values that were not handed on.
    for (VarDeclEntry& entry : variables_) delete entry.initialValue;
}

void GramIntegerVarDecl::declareInModule(ModuleRep* module, NamedBlock* block)
{
    declareNumericVariables(variables_, module, block, *this, true);
}

void GramIntegerVarDecl::declareInParamset(ParamsetRep* paramset)
{
    declareNumericInParamset(variables_, paramset, *this, true);
}

void GramRealVarDecl::declareInModule(ModuleRep* module, NamedBlock* block)
{
    declareNumericVariables(variables_, module, block, *this, false);
}

void GramRealVarDecl::declareInParamset(ParamsetRep* paramset)
{
    declareNumericInParamset(variables_, paramset, *this, false);
}

void GramStringVarDecl::declareInModule(ModuleRep* module, NamedBlock* block)
{
    for (VarDeclEntry& entry : variables_) {
        // The array test comes before anything of this entry is declared; entries in front of it
        // have already reached the module.
        if (entry.ranges != nullptr)
            raiseErrorAtName(module->context(), entry.name, VLX_MSG(StringVariableArrraysNot));
        if (block != nullptr) block->declareVariable(entry.name, 12, location());
        // The same hand-over as in declareNumericVariables: the entry must be null before the
        // module gets the expression.
        GenericExpr* initialValue = entry.initialValue;
        entry.initialValue = nullptr;
        module->addScalarVar(entry.name, 12, attributes(), block, initialValue);
    }
}

void GramStringVarDecl::declareInParamset(ParamsetRep* paramset)
{
    // The first entry decides the message, the array one or the general one. An empty list has no
    // name to report and passes.
    if (variables_.empty()) return;
    const VarDeclEntry& first = variables_.front();
    if (first.ranges != nullptr)
        raiseErrorAtName(paramset->context(), first.name, VLX_MSG(StringVariableArrraysNot));
    raiseErrorAtName(paramset->context(), first.name, VLX_MSG(StringVariablesNotYet));
}

} // namespace VLX
