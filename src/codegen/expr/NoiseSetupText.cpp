// The C text that sets up a noise source's generator for a load: the power (and exponent) of white
// and flicker sources, placed by the module's evaluation-block optimisation, and noise tables.
#include <cstddef>
#include <string>

#include "codegen/CWriter.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/NoiseContrib.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Where a white or flicker source's set-up is written: plain code, the load side of the
// evaluation-block optimisation, or the evaluation block itself.
enum class SetupContext { Plain, LoadSide, EvalBlock };

SetupContext setupContext(const GenericExpr& node)
{
    ModuleRep* module = enclosingModule(&node);
    if (module == nullptr || !module->evalOptimisation()) return SetupContext::Plain;
    return module->isEmittingEvalBlock() ? SetupContext::EvalBlock : SetupContext::LoadSide;
}

std::string argDataSlot(const NoiseContrib& source, const char* what)
{
    return "argData[" + source.noiseNameSuffix() + what + "]";
}

std::string generatorSlot(const NoiseContrib& source)
{
    return "&(pInst->pNoiseSrcs[" + source.indexText() + "])";
}

std::string cTextOf(const GenericExpr* expression)
{
    return expression ? expression->toCText() : std::string("0");
}

} // namespace

void WhiteNoise::emitNoiseSetup(std::string& code)
{
    switch (setupContext(*this)) {
    case SetupContext::Plain:
        code += "VLX_setWhiteNoisePwr(" + generatorSlot(*this) + ", " + cTextOf(power_.get()) + ")";
        break;
    case SetupContext::LoadSide:
        code += "VLX_setWhiteNoisePwr(" + generatorSlot(*this) + ", " + argDataSlot(*this, "_pwr") +
            ")";
        break;
    case SetupContext::EvalBlock:
        code += argDataSlot(*this, "_pwr") + " = " + cTextOf(power_.get());
        break;
    }
}

void FlickerNoise::emitNoiseSetup(std::string& code)
{
    switch (setupContext(*this)) {
    case SetupContext::Plain:
        code += "VLX_setFlickerNoiseExpr(" + generatorSlot(*this) + ", " + cTextOf(power_.get()) +
            ", " + cTextOf(exponent_.get()) + ")";
        break;
    case SetupContext::LoadSide:
        code += "VLX_setFlickerNoiseExpr(" + generatorSlot(*this) + ", " +
            argDataSlot(*this, "_pwr") + ", " + argDataSlot(*this, "_exp") + ")";
        break;
    case SetupContext::EvalBlock:
        CWriter(code).line({argDataSlot(*this, "_pwr"), " = ", cTextOf(power_.get()), ";"});
        // The caller ends the statement.
        code += argDataSlot(*this, "_exp") + " = " + cTextOf(exponent_.get());
        break;
    }
}

void NoiseTable::emitNoiseSetup(std::string& code)
{
    if (!table_) {
        code += "VLX_setNoiseTableFile(" + generatorSlot(*this) +
            ", &(pPrivateInfo->_noise_table_file_" + std::to_string(tableIndex_) + "), " +
            (fileName_ ? fileName_ : "0") + " )";
        return;
    }
    const std::string text = tableText();
    if (arrayLiteral_ && arrayLiteral_->elements()) {
        // Static elements are filled when the array literals are initialised.
        std::size_t position = 0;
        for (GenericExpr* element : *arrayLiteral_->elements()) {
            if (element && !element->isStatic())
                CWriter(code).line({text, "->_data._pReal[", std::to_string(position),
                    "] =  (double)", element->toCText(), ";"});
            ++position;
        }
    }
    if (table_->low && table_->high)
        code += "VLX_setNoiseTableArgs(" + generatorSlot(*this) + ", " + text + ", " +
            table_->low->toCText() + ", " + table_->high->toCText() + ")";
    else
        code += "VLX_setNoiseTableArg(" + generatorSlot(*this) + ", " + text + ")";
}

} // namespace VLX
