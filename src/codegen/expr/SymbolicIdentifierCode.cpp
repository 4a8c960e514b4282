// The C text and the code with derivatives of an identifier: its plain text is one C expression,
// without derivative temporaries, for conditions, indices, runtime-call arguments and values
// whose derivatives are not wanted; its code carries the derivatives of a variable by the unknowns
// it depends on. Beside them, the context check of an identifier read inside a ddx operand:
// whether the module's data flow makes its variable depend on the unknown of an operator around
// it.
#include <memory>
#include <string>

#include "ast/expr/Discipline.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "deriv/VarDepState.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

std::string SymbolicIdentifier::toCText() const
{
    std::string text;
    SymbolicIdentifier::appendOwnCText(text);
    return text;
}

void SymbolicIdentifier::appendOwnCText(std::string& text) const
{
    ModuleRep* module = enclosingModule(this);
    int kind = symbolKind_;
    if ((kind == 1 || kind == 2) && scope() && module && !isDeclaredAsNet()) {
        const Discipline* discipline = module->nodeDiscipline(name_);
        if (!discipline)
            raiseCompileError(location(), VLX_MSG(AttemptAccessPortNo),
                symbol_ ? symbol_->hierarchicalName().c_str() : resolvedName_.c_str());
        if (discipline->domain() == 1)
            raiseCompileError(location(), VLX_MSG(AttemptAccessPortWithout), resolvedName_.c_str());
    }
    std::string scratch;
    const std::string& storage = boundStorageText(*this, resolvedName_, symbol_, scratch);
    if (!isParameterKind() && module) {
        module->notePendingFunction(storage);
    }
    const SelectList* list = indices_.get();
    switch (kind) {
    case 10:
    case 12:
    case 20:
    case 22:
    case 27:
    case 28:
    case 29:
        text += storage;
        return;
    case 11:
    case 15:
    case 21:
        if (list && list->size() > 0)
            appendText(text, {"VLX_extractBits( pInst, ", storage, ", ", indexListText(list), ")"});
        else
            text += storage;
        return;
    case 16:
    case 24:
        // A bare array reads as its storage.
        if (!list || list->size() == 0)
            text += storage;
        else
            appendText(
                text, {"VLX_getArrayReal(", storage, ", ", arrayIndexText(storage, list), ")"});
        return;
    case 17:
    case 23:
        if (!list || list->size() == 0)
            text += storage;
        else
            text += integerArrayReadText(parent(), resolvedName_, storage, list);
        return;
    case 34: {
        int index = module && path_ ? module->paramOomrIndex(*path_) : -1;
        if (index < 0)
            raiseCompileError(location(), VLX_MSG(InternalOutModuleReferenceNot),
                displayName_.empty() ? resolvedName_.c_str() : displayName_.c_str());
        appendText(text, {"pInst->OOMR[", std::to_string(index), "]"});
        return;
    }
    default:
        // A register or a digital net holds no value the analog code could read: it only
        // carries a connection of a child instance.
        if (isDigitalKind(kind)) errorAtName(VLX_MSG(RegsNetsCannotRead), displayName_);
        return;
    }
}

CodeValue* SymbolicIdentifier::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    int next = static_cast<int>(nextTemporary);
    int kind = symbolKind_;
    bool plainOnly = (symbol_ && symbol_->assignState() == 2) || kind == 1 || kind == 2 ||
        kind == 4 || kind == 5 || kind == 13 || kind == 14 || kind == 18 || kind == 19 ||
        kind == 34;
    if (plainOnly) return new CodeValue(toCText(), next);
    std::string scratch;
    const std::string& bound = boundStorageText(*this, resolvedName_, symbol_, scratch);
    std::string storage = &bound == &scratch ? std::move(scratch) : bound;
    const SelectList* list = indices_.get();
    switch (kind) {
    case 10: {
        auto* value = new CodeValue(std::move(storage), next);
        VarDepState* state = dataFlowState();
        if (state && symbol_) {
            const DependencyLevelMap& dependencies = state->dependenciesRef(symbol_);
            if (!dependencies.empty()) {
                // Both maps order their names alike: each entry goes in at the end.
                auto derivatives = std::make_unique<DerivativeMap>();
                const std::string& identifier = symbol_->cIdentifier();
                for (const auto& entry : dependencies)
                    derivatives->emplace_hint(derivatives->end(), entry.first,
                        joinText({identifier, "_d", entry.first}));
                value->adoptDerivatives(std::move(derivatives));
            }
        }
        return value;
    }
    case 16:
    case 24: {
        auto* value = new CodeValue(
            "VLX_getArrayReal(" + storage + ", " + arrayIndexText(storage, list) + ")", next);
        VarDepState* state = kind == 16 ? dataFlowState() : nullptr;
        if (state && symbol_)
            for (const auto& entry : state->dependenciesRef(symbol_)) {
                std::string array = symbol_->cIdentifier() + "_d" + entry.first;
                value->setDerivative(entry.first,
                    scratchFormat("VLX_getArrayReal(%s, %s)", array.c_str(),
                        arrayIndexText(array, list).c_str()));
            }
        return value;
    }
    case 27: {
        auto* value = new CodeValue(storage, next);
        if (auto* function = dynamic_cast<AnalogFunctionSpec*>(parent()))
            if (function->isBiasDependentArgument(resolvedName_))
                value->setDerivative(function->argumentUnknown(resolvedName_), "1.0");
        return value;
    }
    case 17:
    case 23:
        return new CodeValue(integerArrayReadText(parent(), resolvedName_, storage, list), next);
    case 11:
    case 15:
    case 21:
        if (list && list->size() > 0)
            return new CodeValue(
                "VLX_extractBits( pInst, " + storage + ", " + indexListText(list) + ")", next);
        return new CodeValue(std::move(storage), next);
    default:
        return new CodeValue(std::move(storage), next);
    }
}

void SymbolicIdentifier::checkStatementContext(StatementRep*)
{
    // Inside a ddx operand a real variable or array that depends on the unknown of one of the
    // operators around it needs its derivatives where it was assigned: an outer operator
    // differentiates what the inner ones leave of it (the derivative by a of x V(a) is x).
    if (ddxScope_ == nullptr || (symbolKind_ != 10 && symbolKind_ != 16)) return;
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr) return;
    for (ddxOp* op = ddxScope_; op != nullptr; op = op->enclosingDdx()) {
        const std::string* unknown = op->differentiatorUnknownName();
        if (unknown != nullptr && module->variableDependsOn(symbol_, *unknown, dataFlowState())) {
            checkDdxDependence({});
            return;
        }
    }
}

} // namespace VLX
