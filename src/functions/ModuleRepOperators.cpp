// The module's members that work on its analog operators: the operator registry with its state
// names and referenced marks, the non-algebraic contents bits, the operator argument checks and
// matrix entries of the module's completion and the ddt lines of the module summary; and the
// test for a call of $realtime or $abstime.
#include <string>
#include <string_view>
#include <utility>

#include "ast/stmt/Event.h"
#include "driver/ground/AnalogOperatorTable.h"
#include "driver/ground/TextHelpers.h"
#include "functions/AnalogOperator.h"
#include "functions/SimParamCall.h"
#include "functions/SimulatorQuery.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {
// How every operator state name begins: most names asked about are other unknowns, and the
// prefix turns them away without a search of the registry.
constexpr std::string_view kOperatorStatePrefix = "_op";

// "\t[ line L, col C  (file) ]" of the operator's position; the file only when it is known.
std::string ddtSummaryPositionLine(const AnalogOperator& op)
{
    SourceLocation where = op.location();
    std::string text = "\t[ line " + std::to_string(where.beginLine) + ", col " +
        std::to_string(where.beginColumn);
    const std::string& file = where.beginFileName();
    if (!file.empty()) text += "  (" + file + ")";
    return text + " ]\n";
}
} // namespace

std::string ModuleRep::addAnalogOperator(AnalogOperator* op, const std::string& name)
{
    // The state name is an unknown beside the nodes and branches, and the lookups of unknowns
    // ask the symbol table before the operators: a count whose name a symbol of the module
    // takes is passed over. The module's symbols are all declared before its blocks are
    // checked, and those of named blocks are keyed by their scope.
    std::string stateName;
    for (;;) {
        stateName = std::string(kOperatorStatePrefix) + name + std::to_string(operatorCounter_);
        if (findSymbol(stateName) == nullptr) break;
        ++operatorCounter_;
    }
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

unsigned ModuleRep::analogOperatorMask() const
{
    unsigned mask = 0;
    if (hasMemoryStates_) mask |= 1u;
    for (const auto& entry : events_)
        if (entry.second && entry.second->isNonAlgebraic()) mask |= 2u;
    if (!lastCrossings_.empty()) mask |= 4u;
    if (timeVarying_) mask |= 8u;
    if (!randomSeeds_.empty()) mask |= 16u;
    if (!ddxScopes_.empty()) mask |= 32u;
    // The operators' own bits, from 64 up, are the mask bits of their rows of the operator table.
    for (const AnalogOperator* op : operatorOrder_) mask |= op->row().maskBit;
    return mask;
}

// The operator checks its own arguments (the delays of absdelay) and marks the operators its
// operand reads as referenced.
void ModuleRep::checkOperatorArguments(AnalogOperator* op)
{
    if (op) op->markNestedOperators(*this);
}

void ModuleRep::registerOperatorJacobianEntries()
{
    for (const auto& entry : operators_)
        if (entry.second) entry.second->registerJacobianEntries(*this);
}

// Operators in the order of their instance names ("_opddt10" before "_opddt2").
std::string ModuleRep::ddtOperatorSummaryText() const
{
    std::string structural;
    std::string branchDdts;
    for (const auto& entry : operators_) {
        const AnalogOperator* op = entry.second;
        if (op == nullptr || op->name() != "ddt") continue;
        if (op->conditionallyStructural())
            structural += ddtSummaryPositionLine(*op);
        else if (op->referenced())
            branchDdts += ddtSummaryPositionLine(*op);
    }
    std::string text = "\nConditionally structural ddt operators:\n";
    text += structural.empty() ? "\t[ none ]\n" : structural;
    text += "\nBranch ddt operators:\n";
    text += branchDdts.empty() ? "\t[ none ]\n" : branchDdts;
    return text;
}

bool isTimeCall(const GenericExpr* expression)
{
    return dynamic_cast<const SysCall_time*>(expression) != nullptr;
}

void ModuleRep::checkOperators()
{
    for (const auto& entry : operators_) checkOperatorArguments(entry.second);
}

bool ModuleRep::isBranchDdtOperator(const std::string& name) const
{
    // A ddt whose value no other expression reads loads its charge as a branch operator.
    return isChargeDdtOperator(name);
}

} // namespace VLX
