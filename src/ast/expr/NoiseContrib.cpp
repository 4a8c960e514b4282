// Noise sources: default names, usage masks of the power arguments, and copies.
#include "ast/expr/NoiseContrib.h"

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ExprAction.h"
#include "ast/expr/StringConst.h"
#include "ast/stmt/StatementFlow.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

NoiseContrib::NoiseContrib(TreeHost* context, GenericExpr* name, const char* defaultName,
    const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), name_(name)
{
    if (!name_) name_.reset(new StringConst(context, defaultName, location, owner));
}

NoiseSourceSet NoiseContrib::noiseSources() const
{
    return {const_cast<NoiseContrib*>(this)};
}

namespace {

// Where a white or flicker source's set-up is written: plain code, the load side of the
// evaluation-block optimisation, or the evaluation block itself.
enum class SetupContext { Plain, LoadSide, EvalBlock };

SetupContext setupContext(const GenericExpr& node)
{
    ModuleRep* module = enclosingModule(&node);
    if (module == nullptr || !module->evalOptimisation()) return SetupContext::Plain;
    return module->evalOpt().emitPhase == 1 ? SetupContext::EvalBlock : SetupContext::LoadSide;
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
        code += argDataSlot(*this, "_pwr") + " = " + cTextOf(power_.get()) + ";\n" +
            argDataSlot(*this, "_exp") + " = " + cTextOf(exponent_.get());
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
    if (arrayLiteral_ && arrayLiteral_->elements()) {
        // Static elements are filled when the array literals are initialised.
        std::size_t position = 0;
        for (GenericExpr* element : *arrayLiteral_->elements()) {
            if (element && !element->isStatic())
                code += text_ + "->_data._pReal[" + std::to_string(position) + "] =  (double)" +
                    element->toCText() + ";\n";
            ++position;
        }
    }
    if (table_->low && table_->high)
        code += "VLX_setNoiseTableArgs(" + generatorSlot(*this) + ", " + text_ + ", " +
            table_->low->toCText() + ", " + table_->high->toCText() + ")";
    else
        code += "VLX_setNoiseTableArg(" + generatorSlot(*this) + ", " + text_ + ")";
}

void NoiseContrib::propagateFlagsToArguments(const DefinitionTable&)
{
}

void NoiseContrib::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(NoiseSourcesNotAllowed));
}

void NoiseContrib::bindInAnalogFunction(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(NoiseSourcesNotAllowedInside));
}

void NoiseContrib::bindInModule(StatementRep* scope, TopItem* owner)
{
    if (name_) name_->bindInModule(scope, owner);
}

namespace {

void registerNoiseSource(NoiseContrib& node, TopItem* owner, int& index)
{
    if (auto* module = dynamic_cast<ModuleRep*>(owner)) index = module->addNoiseSource(&node);
}

} // namespace

std::string FlickerNoise::staticExponentText() const
{
    return exponent_ && exponent_->isStatic() ? exponent_->toCText() : std::string();
}

void FlickerNoise::applyPostOrder(ExprAction& action)
{
    if (power_) power_->applyPostOrder(action);
    if (exponent_) exponent_->applyPostOrder(action);
    action.apply(*this);
}

void FlickerNoise::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    if (power_) power_->collectMatching(found, predicate);
    if (exponent_) exponent_->collectMatching(found, predicate);
}

void FlickerNoise::bindInModule(StatementRep* scope, TopItem* owner)
{
    NoiseContrib::bindInModule(scope, owner);
    recordBinding(scope, owner);
    if (power_) power_->bindInModule(scope, owner);
    if (exponent_) exponent_->bindInModule(scope, owner);
    int index = -1;
    registerNoiseSource(*this, owner, index);
    setSourceIndex(index);
    typeCheck();
}

void FlickerNoise::typeCheck()
{
    if (power_ && power_->isStringValued())
        raiseCompileError(power_->location(), VLX_MSG(FirstArgumentPwrFlicker));
    if (exponent_ && exponent_->isStringValued())
        raiseCompileError(exponent_->location(), VLX_MSG(SecondArgumentExponentFlicker));
}

void WhiteNoise::applyPostOrder(ExprAction& action)
{
    if (power_) power_->applyPostOrder(action);
    action.apply(*this);
}

void WhiteNoise::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    if (power_) power_->collectMatching(found, predicate);
}

void WhiteNoise::bindInModule(StatementRep* scope, TopItem* owner)
{
    NoiseContrib::bindInModule(scope, owner);
    recordBinding(scope, owner);
    if (power_) power_->bindInModule(scope, owner);
    int index = -1;
    registerNoiseSource(*this, owner, index);
    setSourceIndex(index);
    typeCheck();
}

void WhiteNoise::typeCheck()
{
    if (power_ && power_->isStringValued())
        raiseCompileError(power_->location(), VLX_MSG(ArgumentWhiteNoiseReal));
}

void NoiseTable::bindInModule(StatementRep* scope, TopItem* owner)
{
    NoiseContrib::bindInModule(scope, owner);
    recordBinding(scope, owner);
    auto* module = dynamic_cast<ModuleRep*>(owner);
    if (table_) {
        if (table_->arrayName) {
            int kind = owner ? owner->getSymbolKind(table_->arrayName) : 0;
            if (kind != 16 && kind != 24)
                raiseErrorAtName(context(), table_->arrayName, VLX_MSG(FirstArgumentNoiseTable),
                    table_->arrayName);
            text_ = owner ? owner->getMangledSymbolName(table_->arrayName, nullptr) : "";
            if (table_->low) table_->low->bindInModule(scope, owner);
            if (table_->high) table_->high->bindInModule(scope, owner);
        } else if (table_->arrayLiteral) {
            table_->arrayLiteral->bindInModule(scope, owner);
            if (!module) notYetBuilt("bindInModule");
            // Elements that are not static are stored into the literal at each load.
            text_ = module->checkArrayLiteral(table_->arrayLiteral, scope, location(), true);
        } else {
            raiseCompileError(location(), VLX_MSG(NullArrayInvalidArgument));
        }
    } else if (fileName_ && module) {
        tableIndex_ = module->addNoiseTable(this);
    }
    typeCheck();
    int index = -1;
    registerNoiseSource(*this, owner, index);
    setSourceIndex(index);
}

GenericExpr* NoiseContrib::cloneName(const SubstitutionMap& map) const
{
    return cloneExprWith(name_.get(), map);
}

FlickerNoise::FlickerNoise(TreeHost* context, GenericExpr* power, GenericExpr* exponent,
    GenericExpr* name, const SourceLocation& location, TopItem* owner)
    : NoiseContrib(context, name, "\"__flicker__\"", location, owner), power_(power),
      exponent_(exponent)
{
}

FlickerNoise::~FlickerNoise() = default;

GenericExpr* FlickerNoise::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> power(cloneExprWith(power_.get(), map));
    std::unique_ptr<GenericExpr> exponent(cloneExprWith(exponent_.get(), map));
    std::unique_ptr<GenericExpr> name(cloneName(map));
    return new FlickerNoise(
        context(), power.release(), exponent.release(), name.release(), location(), parent());
}

void FlickerNoise::propagateFlagsToArguments(const DefinitionTable& definitions)
{
    propagateDependencyFlags(power_.get(), definitions, 8u, 0u);
    propagateDependencyFlags(exponent_.get(), definitions, 8u, 0u);
}

WhiteNoise::WhiteNoise(TreeHost* context, GenericExpr* power, GenericExpr* name,
    const SourceLocation& location, TopItem* owner)
    : NoiseContrib(context, name, "\"__white__\"", location, owner), power_(power)
{
}

WhiteNoise::~WhiteNoise() = default;

GenericExpr* WhiteNoise::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> power(cloneExprWith(power_.get(), map));
    std::unique_ptr<GenericExpr> name(cloneName(map));
    return new WhiteNoise(context(), power.release(), name.release(), location(), parent());
}

void WhiteNoise::propagateFlagsToArguments(const DefinitionTable& definitions)
{
    propagateDependencyFlags(power_.get(), definitions, 8u, 0u);
}

NoiseTableArgument::~NoiseTableArgument()
{
    delete arrayLiteral;
}

NoiseTable::NoiseTable(TreeHost* context, NoiseTableArgument* table, GenericExpr* name,
    const SourceLocation& location, int logarithmic, TopItem* owner)
    : NoiseContrib(context, name, "\"__table__\"", location, owner), table_(table),
      arrayLiteral_(table ? table->arrayLiteral : nullptr), logarithmic_(logarithmic)
{
}

NoiseTable::NoiseTable(TreeHost* context, const char* fileName, GenericExpr* name,
    const SourceLocation& location, int logarithmic, TopItem* owner)
    : NoiseContrib(context, name, "\"__table_file__\"", location, owner), fileName_(fileName),
      logarithmic_(logarithmic)
{
}

NoiseTable::~NoiseTable() = default;

GenericExpr* NoiseTable::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> name(cloneName(map));
    if (!table_) {
        return new NoiseTable(
            context(), fileName_, name.release(), location(), logarithmic_, parent());
    }
    auto table = std::make_unique<NoiseTableArgument>();
    if (table_->arrayLiteral) {
        // A new concatenation of copies of the literal's elements.
        std::unique_ptr<ExprList> elements(cloneExprList(table_->arrayLiteral->elements(), map));
        ExprList* list = elements.release();
        table->arrayLiteral =
            new ConcatExpr(context(), list, table_->arrayLiteral->location(), parent());
    } else {
        table->arrayName = table_->arrayName;
        table->low.reset(cloneExprWith(table_->low.get(), map));
        table->high.reset(cloneExprWith(table_->high.get(), map));
    }
    return new NoiseTable(
        context(), table.release(), name.release(), location(), logarithmic_, parent());
}

} // namespace VLX
