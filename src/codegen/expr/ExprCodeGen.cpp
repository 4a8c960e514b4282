// Code with derivatives of the negation, the identifiers and the constants: C statements on
// numbered temporaries into the pre-code, and a value carrying the partial derivative of the
// expression by each unknown it reads.
#include <memory>

#include "ast/expr/ConstSymbol.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "deriv/VarDepState.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

CodeValue* UnaryNegation::generateCode(std::string& preCode, unsigned nextTemporary)
{
    CodeValue* value = operand()->generateCode(preCode, nextTemporary);
    if (!value)
        raiseCompileError(
            location(), VLX_MSG(InternalOperandNoCodeDerivatives), className().c_str());
    value->negate();
    return value;
}

// --- Values and references ------------------------------------------------------------------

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

CodeValue* IntegerConst::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue("(" + std::to_string(value_) + ")", static_cast<int>(nextTemporary));
}

CodeValue* RealConst::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue(
        joinText({"(", text_ ? text_ : "", ")"}), static_cast<int>(nextTemporary));
}

CodeValue* ConstSymbol::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    return new CodeValue(toCText(), static_cast<int>(nextTemporary));
}

CodeValue* StringConst::generateCode(std::string& /*preCode*/, unsigned /*nextTemporary*/)
{
    raiseErrorAtName(context(), text(), VLX_MSG(StringValuesNotAllowed));
}

} // namespace VLX
