// The module's registries of analog operators, limexp and last_crossing calls: state names,
// the referenced marks, the operator-branch tables and the node pair of an unknown.
#include <string_view>

#include "ast/expr/BranchValue.h"
#include "functions/AnalogOperator.h"
#include "functions/LimitFunc.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {
// How every operator state name begins: most names asked about are other unknowns, and the
// prefix turns them away without a search of the registry.
constexpr std::string_view kOperatorStatePrefix = "_op";
}

std::string ModuleRep::addAnalogOperator(AnalogOperator* op, const std::string& name)
{
    std::string stateName =
        std::string(kOperatorStatePrefix) + name + std::to_string(operatorCounter_);
    op->setIndex(operatorCounter_);
    ++operatorCounter_;
    operators_[stateName] = op;
    operatorOrder_.push_back(op);
    return stateName;
}

AnalogOperator* ModuleRep::findAnalogOperator(const std::string& stateName) const
{
    if (std::string_view(stateName).substr(0, kOperatorStatePrefix.size()) != kOperatorStatePrefix)
        return nullptr;
    auto found = operators_.find(stateName);
    return found != operators_.end() ? found->second : nullptr;
}

bool ModuleRep::isChargeDdtOperator(const std::string& stateName) const
{
    AnalogOperator* op = findAnalogOperator(stateName);
    return op != nullptr && op->isChargeDdt();
}

void ModuleRep::markOperatorReferenced(const std::string& name, bool mark)
{
    AnalogOperator* op = findAnalogOperator(name);
    if (op != nullptr && mark) op->setReferenced();
}

void ModuleRep::noteOperatorBranch(
    const std::string& state, const std::string& unknown, bool nonlinear)
{
    operatorBranches_[{state, unknown}] |= nonlinear;
}

void ModuleRep::noteDdtOperatorBranch(
    const std::string& state, const std::string& unknown, bool nonlinear)
{
    ddtOperatorBranches_[{state, unknown}] |= nonlinear;
}

int ModuleRep::addLimexp(LimexpFunc* call)
{
    limexps_.push_back(call);
    return static_cast<int>(limexps_.size()) - 1;
}

int ModuleRep::addLastCrossing(LastCrossingFunc* call)
{
    lastCrossings_.push_back(call);
    return static_cast<int>(lastCrossings_.size()) - 1;
}

std::pair<std::string, std::string> ModuleRep::dependencyName(const std::string& unknown) const
{
    // A limiter's temporary stands for the first unknown its limited access depends on; the
    // depth bound ends a chain of limiters that leads back to itself.
    std::string name = unknown;
    for (int depth = 0; depth < 64 && isLimitTempName(name); ++depth) {
        int index = limitTempIndex(name);
        if (index < 0 || index >= static_cast<int>(limitCalls_.size())) break;
        auto* call = dynamic_cast<LimitFunc*>(limitCalls_[static_cast<size_t>(index)]);
        if (!call || !call->branchValue()) break;
        DependencyLevelMap levels = call->branchValue()->dependencyLevels();
        if (levels.empty()) break;
        name = levels.begin()->first;
    }
    std::pair<std::string, std::string> pair;
    if (dependencyPair(name, pair)) return pair;
    return {name, "0"};
}

} // namespace VLX
