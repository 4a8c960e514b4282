// Code with derivatives of the analog operators: each evaluation hands the operand's value and
// its partial derivatives to the instance's operator state, adds the operator's noise where its
// operand carries some, and reads the operator's value back with its derivative by the
// operator's own unknown (or the operand's derivatives scaled, for transition and slew). An
// operand that reads a limited value is handed over linearised at the unknowns' values (the
// limiter's correction terms added), as a contribution's right-hand side is, so that the
// operator's equation agrees with the derivatives it is stamped with. The plain C texts of the
// operators (value, set-up call, creation arguments, and the filters' array texts and array
// set-up calls) close the file.
#include "functions/AnalogOperator.h"

#include <initializer_list>
#include <memory>

#include "codegen/CWriter.h"
#include "codegen/NoiseSourceList.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/LimitCorrection.h"
#include "codegen/expr/TempNameRegistry.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/VerilogaItem.h"
#include "functions/FilterArrayLookup.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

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
    // Returned before the wrapping, so that an operator without noise text leaves no empty if
    // block in the C.
    if (text.empty()) return text;
    std::string block;
    CWriter(block).open({"if((ldr->pDoNoise)(ldr, pInst))"}).put({text}).close();
    return block;
}

// For call F, state name S and unknown u the text is F(ref, pPrivateInfo->_dbtJ_S_d_u, d, ldr);
// without a newline, because the callers write it with line. The set-up texts end their own line
// and go through put instead.
std::string AnalogOperator::dwrtCall(
    const std::string& call, const std::string& unknown, const std::string& d) const
{
    return call + "(" + stateReference() + ", pPrivateInfo->_dbtJ_" + stateName_ + "_d_" + unknown +
        ", " + d + ", ldr);";
}

// Three forms come out of here. A referenced ddt outside the evaluation block hands its operand to
// the runtime by calls; inside the block it stores the same values in argData slots; an
// unreferenced one keeps its charge and derivatives in plain _Q variables for the contributions to
// read.
CodeValue* ddtCall::generateCode(std::string& preCode, unsigned nextTemporary)
{
    // The operand's code comes first because it appends its own statements to preCode, and the
    // lines written below read the temporaries those statements set.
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
        // Inside the block the noise test is flags[0] and the coefficients are written directly;
        // outside it, noiseBlock makes the C ask the loader.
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
        // The result carries a derivative by the operator's own unknown alone; those by the
        // operand's unknowns were handed to the runtime above and do not appear here.
        result->setDerivative(state, ownStateDerivativeText());
    } else if (referenced()) {
        // The runtime calls stay in the C as comments only; the argData assignments after them do
        // the work.
        out.line({"/* ", setArg, " */"});
        out.line({"argData[", state, "_Q] = ", x, ";"});
        for (const auto& entry : operandDerivatives_) {
            std::string slot = "_dbtJ_" + state + "_d_" + entry.first;
            out.line({"/* VLX_OpBranch_ddt_setArg_dwrt(", reference, ", pPrivateInfo->", slot, ", ",
                entry.second, ", ldr); */"});
            out.line({"argData[", slot, "] = ", entry.second, ";"});
        }
        out.put({noise});
        // The solved unknown is multiplied by a factor kept in argData. toCText builds the same
        // kind of product for this case, so the two have to be changed together.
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
            // For an operand that depends on a and b but whose code has a derivative only by a,
            // the loop above writes the _da variable and this one adds the _db variable with 0.0.
            if (operandDerivatives_.count(entry.first) != 0) continue;
            out.line({q, "_d", entry.first, " = 0.0;"});
            if (TempNameRegistry* names = temporaries())
                insertName(names->declaredNames(), q + "_d" + entry.first);
        }
        // The value is zero, as in toCText, so only the derivative of 1.0 by the state ties the
        // result to this operator.
        result = new CodeValue("0", next);
        result->setDerivative(state, "1.0");
    }
    return result;
}

// ---- absdelay

CodeValue* DelayCall::generateCode(std::string& preCode, unsigned nextTemporary)
{
    std::unique_ptr<CodeValue> x(operand_->generateCode(preCode, nextTemporary));
    // Built early but written only after the argument and its derivatives have been set.
    std::string noise = noiseBlock();
    // Without a maximum delay the runtime gets 0.0. This and the delay go in as plain C text, so
    // only the operand's derivatives are passed on.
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
    // Numbering for the initial condition starts where the operand's stopped, so that the two do
    // not share a temporary. If the operand's next number is 5, the condition's code starts at 5
    // and the result takes its next number from the condition.
    if (initialCondition_ != nullptr)
        ic.reset(initialCondition_->generateCode(preCode, static_cast<unsigned>(x->nextTemp())));
    int next = ic ? ic->nextTemp() : x->nextTemp();
    CWriter out(preCode);
    // The empty text for a missing condition is never written: setArgCall leaves the argument out
    // or puts 0.0.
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
    // With an empty factor the value follows its own unknown only. Otherwise each operand
    // derivative is added in scaled form: g by u with factor k gives ((g)*k) by u.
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
    // The base text is the input's plain C, not the text of x; x supplies the derivatives and is
    // passed along for the limiter's correction.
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
    // Only the derivatives and the next temporary number of x are used; emitSetArg writes the
    // operand's plain C text itself.
    std::unique_ptr<CodeValue> x(operand()->generateCode(preCode, nextTemporary));
    CWriter(preCode).put({emitSetArg()});
    const std::string coefficient = operandDerivativeFactorText();
    auto* result = new CodeValue(toCText(), x->nextTemp());
    // No derivative by an unknown of the operator's own is set: the chain rule is applied
    // directly, so g by u becomes ((g)*c) for coefficient c. An operand without derivatives gives
    // a result without any.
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

// ---- Plain texts: the value as the C of an expression without derivatives reads it, the set-up
// call over the plain C texts of the arguments, and the arguments the operator's creation takes
// after its state.

std::string AnalogOperator::createArgsTail() const
{
    // An operator whose creation needs nothing beyond the state keeps this default; transition and
    // the filters override it.
    return std::string();
}

std::string AnalogOperator::toCText() const
{
    // An operator that is not referenced reads as 0, without a runtime call.
    if (!referenced_) return "0";
    return "VLX_IBR_" + operatorName() + "(" + stateReference() + ", ldr)";
}

std::string ddtCall::toCText() const
{
    if (!referenced()) return "0";
    // Inside the evaluation block the value comes from the solution array and not from a runtime
    // call, under an enum name built from the operator's name and index.
    if (inOperatorEvalBlock())
        return "realVars[_SOL_op" + operatorName() + std::to_string(index()) +
            "] * argData[_one_div_by_ddt_scale]";
    return "VLX_IBR_ddt(" + stateReference() + ", ldr)";
}

// Stores the operand by the same three cases as generateCode, but without derivatives, limiter
// corrections or noise.
std::string ddtCall::emitSetArg()
{
    std::string x = operand()->toCText();
    // This test comes first because an unreferenced ddt uses its _Q variable even inside the
    // evaluation block.
    if (!referenced()) return "_Q" + stateName() + " = " + x + ";\n";
    if (inOperatorEvalBlock()) return "argData[" + stateName() + "_Q] = " + x + ";\n";
    return "VLX_OpBranch_ddt_setArg(" + stateReference() + ", " + x + ", ldr);\n";
}

std::string idtCall::setArgCall(const std::string& x, const std::string& ic) const
{
    std::string reference = stateReference();
    if (modulus_ == nullptr) {
        // The number in the function's name counts the reference, the operand and each optional
        // argument, but not ldr: an operand with an initial condition gives VLX_idtSetArg3(ref, x,
        // ic, ldr), and an assertion as well gives VLX_idtSetArg4. It must agree with the
        // arguments appended below.
        int count = 2 + (initialCondition_ != nullptr) + (assertion_ != nullptr);
        std::string call = "VLX_idtSetArg" + std::to_string(count) + "(" + reference + ", " + x;
        if (initialCondition_ != nullptr) call += ", " + ic;
        if (assertion_ != nullptr) call += ", " + assertion_->toCText();
        return call + ", ldr);\n";
    }
    // With a modulus the argument list is fixed, so missing values are filled in: 0.0 for the
    // condition and 0 for the offset. The last argument before ldr is 1 or 0 for range reduction;
    // an assertion is not passed in this form.
    return "VLX_idtSetArgMod(" + reference + ", " + x + ", " +
        (initialCondition_ != nullptr ? ic : std::string("0.0")) + ", " + modulus_->toCText() +
        ", " + (offset_ != nullptr ? offset_->toCText() : std::string("0")) +
        (rangeReduction() ? ", 1" : ", 0") + ", ldr);\n";
}

std::string idtCall::emitSetArg()
{
    return setArgCall(operand_->toCText(),
        initialCondition_ != nullptr ? initialCondition_->toCText() : std::string());
}

std::string DelayCall::emitSetArg()
{
    std::string m = maxDelay_ != nullptr ? maxDelay_->toCText() : std::string("0.0");
    return "VLX_delaySetArg(" + stateReference() + ", " + operand_->toCText() + ", " +
        delay_->toCText() + ", " + m + ", ldr);\n";
}

std::string SimpleOperator::toCText() const
{
    return "VLX_VAL_" + operatorName() + "(" + stateReference() + ")";
}

std::string TransitionCall::createArgsTail() const
{
    return ", " + formatG16(defaultTransition_);
}

std::string TransitionCall::emitSetArg()
{
    // Rise and fall times left out take the default that is also given at creation, and a missing
    // delay or tolerance is 0.0. With a rise time r alone, the arguments after the operand are
    // 0.0, r, the default and 0.0.
    std::string fallback = formatG16(defaultTransition_);
    auto text = [](GenericExpr* argument, const std::string& absent) {
        return argument != nullptr ? argument->toCText() : absent;
    };
    return "VLX_transitionSetArg(" + stateReference() + ", " + operand_->toCText() + ", " +
        text(delay_, "0.0") + ", " + text(riseTime_, fallback) + ", " + text(fallTime_, fallback) +
        ", " + text(tolerance_, "0.0") + ", ldr);\n";
}

std::string SlewCall::emitSetArg()
{
    // Neither rate has a fallback, so both must be set before this is called.
    return "VLX_slewSetArg(" + stateReference() + ", " + operand_->toCText() + ", " +
        riseRate_->toCText() + ", " + fallRate_->toCText() + ", ldr);\n";
}

std::string LaplaceXX_Call::createArgsTail() const
{
    return filterFormFlags(form_);
}

std::string LaplaceXX_Call::emitSetArg()
{
    return setArgWithInput(input()->toCText());
}

std::string LaplaceXX_Call::setArgWithInput(const std::string& inputText) const
{
    // Unlike the z-domain call, this one passes both coefficient texts along with the input at
    // each set-up; emitArrayInit hands the arrays over separately.
    return "VLX_lapSetArg(" + stateReference() + ", " + inputText + ", " + numeratorText() + ", " +
        denominatorText() + ", ldr);\n";
}

std::string Z_Call::createArgsTail() const
{
    return filterFormFlags(form_) + ", " + formatG16(defaultTransition_);
}

std::string Z_Call::emitSetArg()
{
    return setArgWithInput(input()->toCText());
}

std::string Z_Call::setArgWithInput(const std::string& inputText) const
{
    // The period is checked because it is dereferenced just below; the transition and start times
    // must have been set as well.
    if (period_ == nullptr) raiseCompileError(location(), VLX_MSG(InternalZiOperatorWasNot));
    return "VLX_ziSetArg(" + stateReference() + ", " + inputText + ", " + period_->toCText() +
        ", " + transitionTime_->toCText() + ", " + startTime_->toCText() + ", ldr);\n";
}

namespace {

// The set-up call of a filter's coefficient arrays; the slice that sets up the arrays needs the
// statements that fill those held in variables.
std::string filterArraySetup(const char* call, const AnalogOperator& filter,
    const std::string& state, const std::string& numerator, const std::string& denominator,
    std::initializer_list<const Symbol*> arrays)
{
    std::string text = std::string(call) + "(" + state + ", " +
        filterArrayInitText(numerator, true) + ", " + filterArrayInitText(denominator, false) +
        ");\n";
    // Each array held in a variable is noted under its C name, such as _ARV[c] for identifier c; a
    // null symbol has no variable to fill and is skipped. Without an enclosing module nothing is
    // noted and the call text is returned alone.
    if (ModuleRep* module = enclosingModule(&filter))
        for (const Symbol* symbol : arrays)
            if (symbol != nullptr)
                module->notePendingFunction("_ARV[" + symbol->cIdentifier() + "]");
    return text;
}

} // namespace

std::string LaplaceXX_Call::numeratorText() const
{
    return filterArrayText(*numerator_, numeratorText_, *this);
}

std::string LaplaceXX_Call::denominatorText() const
{
    return filterArrayText(*denominator_, denominatorText_, *this);
}

std::string LaplaceXX_Call::emitArrayInit() const
{
    return filterArraySetup("VLX_lapInitArrayArg", *this, stateReference(), numeratorText(),
        denominatorText(), {numeratorSymbol_, denominatorSymbol_});
}

std::string Z_Call::numeratorText() const
{
    return filterArrayText(*numerator_, numeratorText_, *this);
}

std::string Z_Call::denominatorText() const
{
    return filterArrayText(*denominator_, denominatorText_, *this);
}

std::string Z_Call::emitArrayInit() const
{
    // An omitted denominator (no poles) is passed as an array too.
    return filterArraySetup("VLX_ziInitArrayArg", *this, stateReference(), numeratorText(),
        denominatorText(), {numeratorSymbol_, denominatorSymbol_});
}

} // namespace VLX
