// Code with derivatives of the analog operators: each evaluation hands the operand's value and
// its partial derivatives to the instance's operator state, adds the operator's noise where its
// operand carries some, and reads the operator's value back with its derivative by the
// operator's own unknown (or the operand's derivatives scaled, for transition and slew). An
// operand that reads a limited value is handed over linearised at the unknowns' values (the
// limiter's correction terms added), as a contribution's right-hand side is, so that the
// operator's equation agrees with the derivatives it is stamped with.
#include "functions/AnalogOperator.h"

#include <memory>

#include "codegen/CWriter.h"
#include "codegen/NoiseSourceList.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/LimitCorrection.h"
#include "codegen/expr/TempNameRegistry.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/VerilogaItem.h"

namespace VLX {

std::string AnalogOperator::noiseBlock() const
{
    const auto* record = static_cast<const OpNoiseRecord*>(noiseEntry_);
    if (record == nullptr) return std::string();
    const ModuleRep* module = enclosingModule(this);
    if (module == nullptr)
        raiseCompileError(
            location(), VLX_MSG(InternalCallStandsOutsideModule), displayName().c_str());
    std::string text =
        emitAddNoiseForOp(record->entries, *module, operatorName(), stateReference());
    if (text.empty()) return text;
    std::string block;
    CWriter(block).open({"if((ldr->pDoNoise)(ldr, pInst))"}).put({text}).close();
    return block;
}

std::string AnalogOperator::dwrtCall(
    const std::string& call, const std::string& unknown, const std::string& d) const
{
    return call + "(" + stateReference() + ", pPrivateInfo->_dbtJ_" + stateName_ + "_d_" + unknown +
        ", " + d + ", ldr);";
}

CodeValue* ddtCall::generateCode(std::string& preCode, unsigned nextTemporary)
{
    std::unique_ptr<CodeValue> value(operand()->generateCode(preCode, nextTemporary));
    if (const DerivativeMap* derivatives = value->derivatives()) operandDerivatives_ = *derivatives;
    // A charge's corrections are the contributions' (they read the charge's derivatives).
    const std::string x =
        referenced() ? limitCorrectedText(*this, *value) : std::string(value->text());
    int next = value->nextTemp();
    const std::string& state = stateName();
    std::string reference = stateReference();
    bool evalBlock = inOperatorEvalBlock();
    std::string noise;
    if (const auto* record = static_cast<const OpNoiseRecord*>(noiseEntry())) {
        if (evalBlock) {
            std::string inner = emitOpNoiseCoefficients(*record, *this);
            if (!inner.empty())
                CWriter(noise).open({"if(flags[0]) /* do noise */"}).put({inner}).close();
        } else {
            noise = noiseBlock();
        }
    }
    std::string setArg = "VLX_OpBranch_ddt_setArg(" + reference + ", " + x + ", ldr);";
    std::string valueCall = "VLX_IBR_ddt(" + reference + ", ldr)";
    CodeValue* result = nullptr;
    CWriter out(preCode);
    if (referenced() && !evalBlock) {
        out.line({setArg});
        for (const auto& entry : operandDerivatives_) {
            out.line({"VLX_OpBranch_ddt_setArg_dwrt(", reference, ", pPrivateInfo->_dbtJ_", state,
                "_d_", entry.first, ", ", entry.second, ", ldr);"});
        }
        out.put({noise});
        result = new CodeValue(valueCall, next);
        result->setDerivative(state, ownStateDerivativeText());
    } else if (referenced()) {
        out.line({"/* ", setArg, " */"});
        out.line({"argData[", state, "_Q] = ", x, ";"});
        for (const auto& entry : operandDerivatives_) {
            std::string slot = "_dbtJ_" + state + "_d_" + entry.first;
            out.line({"/* VLX_OpBranch_ddt_setArg_dwrt(", reference, ", pPrivateInfo->", slot, ", ",
                entry.second, ", ldr); */"});
            out.line({"argData[", slot, "] = ", entry.second, ";"});
        }
        out.put({noise});
        result = new CodeValue(
            "realVars[_SOL" + state + "] * argData[_one_div_by_ddt_scale] /* " + valueCall + " */",
            next);
        result->setDerivative(state, ownStateDerivativeText());
    } else {
        std::string q = "_Q" + state;
        if (TempNameRegistry* names = temporaries()) insertName(names->declaredNames(), q);
        out.line({q, " = ", x, ";"});
        for (const auto& entry : operandDerivatives_) {
            out.line({q, "_d", entry.first, " = ", entry.second, ";"});
            if (TempNameRegistry* names = temporaries())
                insertName(names->declaredNames(), q + "_d" + entry.first);
        }
        // The contributions read a derivative for every unknown the operand depends on; where
        // the operand's code has none (a last_crossing time does not change with its argument),
        // it is zero.
        for (const auto& entry : operandDependencies()) {
            if (operandDerivatives_.count(entry.first) != 0) continue;
            out.line({q, "_d", entry.first, " = 0.0;"});
            if (TempNameRegistry* names = temporaries())
                insertName(names->declaredNames(), q + "_d" + entry.first);
        }
        result = new CodeValue("0", next);
        result->setDerivative(state, "1.0");
    }
    return result;
}

// ---- absdelay

CodeValue* DelayCall::generateCode(std::string& preCode, unsigned nextTemporary)
{
    std::unique_ptr<CodeValue> x(operand_->generateCode(preCode, nextTemporary));
    std::string noise = noiseBlock();
    std::string m = maxDelay_ != nullptr ? maxDelay_->toCText() : std::string("0.0");
    CWriter out(preCode);
    // No blank after the first comma here, unlike the set-up text.
    out.line({"VLX_delaySetArg(", stateReference(), ",", limitCorrectedText(*this, *x), ", ",
        delay_->toCText(), ", ", m, ", ldr);"});
    if (const DerivativeMap* derivatives = x->derivatives())
        for (const auto& entry : *derivatives)
            out.line({dwrtCall("VLX_delaySetArg_dwrt", entry.first, entry.second)});
    out.put({noise});
    auto* result = new CodeValue("VLX_IBR_delay(" + stateReference() + ", ldr)", x->nextTemp());
    result->setDerivative(stateName(), "1.0");
    return result;
}

// ---- idt and idtmod

CodeValue* idtCall::generateCode(std::string& preCode, unsigned nextTemporary)
{
    std::unique_ptr<CodeValue> x(operand_->generateCode(preCode, nextTemporary));
    std::unique_ptr<CodeValue> ic;
    if (initialCondition_ != nullptr)
        ic.reset(initialCondition_->generateCode(preCode, static_cast<unsigned>(x->nextTemp())));
    int next = ic ? ic->nextTemp() : x->nextTemp();
    CWriter out(preCode);
    out.put({setArgCall(
        limitCorrectedText(*this, *x), ic ? limitCorrectedText(*this, *ic) : std::string())});
    if (const DerivativeMap* derivatives = x->derivatives())
        for (const auto& entry : *derivatives)
            out.line({dwrtCall("VLX_idtSetArg_dwrt", entry.first, entry.second)});
    if (ic)
        if (const DerivativeMap* derivatives = ic->derivatives())
            for (const auto& entry : *derivatives)
                out.line({dwrtCall("VLX_idtSetArgIC_dwrt", entry.first, entry.second)});
    std::string reference = stateReference();
    auto* result = new CodeValue("VLX_IBR_idt(" + reference + ", ldr)", next);
    result->setDerivative(stateName(), ownStateDerivativeText());
    const std::string factor = operandDerivativeFactorText();
    if (!factor.empty()) {
        if (const DerivativeMap* derivatives = x->derivatives())
            for (const auto& entry : *derivatives)
                result->setDerivative(entry.first, "((" + entry.second + ")*" + factor + ")");
    }
    out.put({noiseBlock()});
    return result;
}

// ---- Laplace filters

CodeValue* LaplaceXX_Call::generateCode(std::string& preCode, unsigned nextTemporary)
{
    std::unique_ptr<CodeValue> x(input()->generateCode(preCode, nextTemporary));
    std::string noise = noiseBlock();
    CWriter out(preCode);
    out.put({setArgWithInput(limitCorrectedText(*this, input()->toCText(), *x))});
    if (const DerivativeMap* derivatives = x->derivatives())
        for (const auto& entry : *derivatives)
            out.line({dwrtCall("VLX_lapSetArg_dwrt", entry.first, entry.second)});
    out.put({noise});
    auto* result = new CodeValue("VLX_IBR_lap(" + stateReference() + ", ldr)", x->nextTemp());
    result->setDerivative(stateName(), "1.0");
    return result;
}

// ---- transition and slew

CodeValue* SimpleOperator::generateCode(std::string& preCode, unsigned nextTemporary)
{
    std::unique_ptr<CodeValue> x(operand()->generateCode(preCode, nextTemporary));
    CWriter(preCode).put({emitSetArg()});
    const std::string coefficient = operandDerivativeFactorText();
    auto* result = new CodeValue(toCText(), x->nextTemp());
    if (const DerivativeMap* derivatives = x->derivatives())
        for (const auto& entry : *derivatives)
            result->setDerivative(entry.first, "((" + entry.second + ")*" + coefficient + ")");
    // Noise does not pass through these filters: they write no noise code.
    return result;
}

// ---- z-domain filters

CodeValue* Z_Call::generateCode(std::string& preCode, unsigned nextTemporary)
{
    std::unique_ptr<CodeValue> x(input()->generateCode(preCode, nextTemporary));
    CWriter out(preCode);
    out.put({setArgWithInput(limitCorrectedText(*this, input()->toCText(), *x))});
    if (const DerivativeMap* derivatives = x->derivatives())
        for (const auto& entry : *derivatives)
            out.line({dwrtCall("VLX_ziSetArg_dwrt", entry.first, entry.second)});
    // The z-domain filters carry no noise.
    auto* result = new CodeValue("VLX_IBR_zi(" + stateReference() + ", ldr)", x->nextTemp());
    result->setDerivative(stateName(), "1.0");
    return result;
}

} // namespace VLX
