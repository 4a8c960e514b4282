// The module's tables of operator branches and its registries of limexp and last_crossing
// calls. The operator registry itself is defined with the analog operators
// (functions/ModuleRepOperators.cpp).
#include <string>

#include "module/ModuleRep.h"

namespace VLX {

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

} // namespace VLX
