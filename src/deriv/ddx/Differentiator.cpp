// Leaf derivatives by a ddx quantity (BranchDiff) and by one unknown (StateVarDiff).
#include "deriv/ddx/Differentiator.h"

#include "ast/expr/BranchValue.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "driver/ground/VerilogaItem.h"
#include "functions/AnalogOperator.h"
#include "functions/LimitFunc.h"
#include "module/Branch.h"
#include "deriv/VarDepState.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

namespace {

std::set<std::string> dependencyKeys(const GenericExpr& expression)
{
    std::set<std::string> keys;
    for (const auto& entry : expression.dependencyLevels()) keys.insert(keys.end(), entry.first);
    return keys;
}

// The leaf as a branch access node; a port access, the other class that reads a branch, is
// none.
const BranchValue* branchValueOf(const GenericExpr& leaf)
{
    return leaf.isBranchAccess() ? exprAs<const BranchValue>(&leaf) : nullptr;
}

// The leaf as a $limit call, which the ddx engine keeps whole (LimitFunc::toStackValue).
const LimitFunc* limitOf(const GenericExpr& leaf)
{
    return exprAs<const LimitFunc>(&leaf);
}

bool isVariable(const SymbolicIdentifier& identifier)
{
    return identifier.isScalarOrArrayVariableKind();
}

} // namespace

std::string ddxVariableBase(const Symbol* symbol, const std::string& name)
{
    auto* module = symbol ? dynamic_cast<const ModuleRep*>(symbol->owner()) : nullptr;
    std::string base = (module ? module->ddxVariableNameCText(name) : name) + "__ddx__";
    // Only a variable of a named block can share its name with another variable of its module.
    if (module == nullptr || symbol->key() == symbol->name()) return base;
    if (module->hasOtherVariableNamed(*symbol)) return base + symbol->cIdentifier() + "_";
    return base;
}

int branchAccessSign(const Branch& branch, const std::string& accessName, const std::string& name)
{
    switch (branch.accessKind(accessName.c_str())) {
    case 1:
        if (branch.firstNode() == name) return 1;
        if (!branch.secondNode().empty() && branch.secondNode() == name) return -1;
        return 0;
    case 2:
        return branch.name() == name ? 1 : 0;
    default:
        return 0;
    }
}

BranchDiff::BranchDiff(const char* accessName, const char* referencedName)
    : accessName_(accessName ? accessName : ""),
      referencedName_(referencedName ? referencedName : ""), cName_(referencedName_)
{
}

BranchDiff::BranchDiff(const BranchAccessRef& reference, const ModuleRep* module)
    : BranchDiff(reference.accessName, reference.first ? reference.first->name : nullptr)
{
    cName_ = module ? module->ddxNameCText(referencedName_) : referencedName_;
}

const std::string& LeafDerivativeCache::variableBase(const Symbol* symbol, const char* name)
{
    auto found = bases_.find(Key {symbol, name});
    if (found != bases_.end()) return found->second;
    return bases_.emplace(Key {symbol, name}, ddxVariableBase(symbol, name)).first->second;
}

StackValuePtr BranchDiff::leafDerivative(const GenericExpr& leaf) const
{
    return derivativeOf(leaf, nullptr);
}

StackValuePtr BranchDiff::leafDerivativeIn(const GenericExpr& leaf, LeafDerivativeCache& cache) const
{
    return derivativeOf(leaf, &cache);
}

StackValuePtr BranchDiff::derivativeOf(const GenericExpr& leaf, LeafDerivativeCache* cache) const
{
    if (auto* access = branchValueOf(leaf)) {
        const Branch* branch = access->branch();
        if (!branch) return explicitInt(0);
        // A potential does not change with a flow nor the other way round: the access's own
        // kind has to be the kind of the quantity.
        if (branch->accessKind(access->accessName()) != branch->accessKind(accessName_.c_str()))
            return explicitInt(0);
        int sign = branchAccessSign(*branch, accessName_, referencedName_);
        return explicitInt(access->isReversed() ? -sign : sign);
    }
    if (auto* identifier = leaf.asIdentifier()) {
        if (!isVariable(*identifier)) return explicitInt(0);
        ModuleRep* module = enclosingModule(identifier);
        VarDepState* state = identifier->dataFlowState();
        if (!module || !module->variableDependsOn(identifier->symbol(), referencedName_, state))
            return explicitInt(0);
        // The state outlives the values of the context that asks.
        std::string name = cache ? cache->variableBase(identifier->symbol(), identifier->name())
                                 : ddxVariableBase(identifier->symbol(), identifier->name());
        name += "_d";
        name += cName_;
        return std::make_shared<DifferentiableStackValue>(
            std::move(name), &state->dependenciesRef(identifier->symbol()), module);
    }
    if (auto* nested = leaf.asDdxOperator()) {
        return std::make_shared<DifferentiableStackValue>(
            nested->toCText() + "_d" + cName_, dependencyKeys(*nested), enclosingModule(nested));
    }
    // A limited value stands for its access: it changes with a probe as the access does.
    if (auto* limit = limitOf(leaf)) return derivativeOf(*limit->branchValue(), cache);
    return explicitInt(0);
}

StackValuePtr StateVarDiff::leafDerivative(const GenericExpr& leaf) const
{
    if (auto* access = branchValueOf(leaf)) {
        // One for the access's own unknown, minus one when the access reads it reversed.
        return explicitInt(access->unknownDerivativeSign(unknown_));
    }
    // The other class of branch access is the port access: its flow is an unknown of its own,
    // the flow of its port branch.
    if (auto* port = exprAs<const PortValue>(&leaf))
        return explicitInt(port->unknownDerivativeSign(unknown_));
    if (auto* identifier = leaf.asIdentifier()) {
        if (!isVariable(*identifier)) return explicitInt(0);
        VarDepState* state = identifier->dataFlowState();
        // Whether the variable depends on the unknown, before its names are copied.
        if (!state || !identifier->symbol()) return explicitInt(0);
        const DependencyLevelMap& dependencies = state->dependenciesRef(identifier->symbol());
        if (!dependencies.count(unknown_)) return explicitInt(0);
        // The derivative variables of a program variable are named after its C storage, as the
        // code that assigns them names them. The state outlives the values of the context that
        // asks.
        return std::make_shared<DifferentiableStackValue>(
            identifier->symbol()->cIdentifier() + "_d" + unknown_, &dependencies,
            enclosingModule(identifier));
    }
    if (const AnalogOperator* op = leaf.asAnalogOperator()) {
        // An operator's value is an unknown of its own: it changes with that unknown alone, by
        // the derivative its code with derivatives gives.
        if (op->stateName() != unknown_) return explicitInt(0);
        std::string text = op->ownStateDerivativeText();
        if (text == "1.0") return explicitReal(1.0, text);
        return std::make_shared<DifferentiableStackValue>(
            std::move(text), std::set<std::string>(), enclosingModule(op));
    }
    if (auto* nested = leaf.asDdxOperator()) {
        std::set<std::string> keys = dependencyKeys(*nested);
        if (!keys.count(unknown_)) return explicitInt(0);
        return std::make_shared<DifferentiableStackValue>(
            nested->toCText() + "_d" + unknown_, keys, enclosingModule(nested));
    }
    // A limited value changes with its own unknown alone, by the derivative its code with
    // derivatives gives.
    if (auto* limit = limitOf(leaf)) {
        if (limit->limitUnknown() != unknown_) return explicitInt(0);
        return explicitInt(limit->readsReversed() ? -1 : 1);
    }
    return explicitInt(0);
}

} // namespace VLX
