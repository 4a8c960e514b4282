// Shared pieces of the evaluation code of statements: bit-select and integer-array stores,
// the reactive operator terms of an expression, the real variables it reads and the
// switch-branch flow change.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ast/expr/ExprCollection.h"
#include "ast/expr/ExprList.h"

namespace VLX {

class AnalogOperator;
class Branch;
class GenericExpr;
class ModuleRep;
class Symbol;
class SymbolicIdentifier;
class TopItem;
class VarDepState;

// The arguments of a bit or element selection: the select kind (1 for a range, 0 otherwise),
// the number of indices, then each index in integer form.
std::string bitSelectArgsText(const ExprList* indices, int selectKind);
// The element position of an array element: "VLX_getArrayIndex_1(" for one index,
// "VLX_getArrayIndex(" with the selection arguments for several; empty without indices.
std::string arrayIndexText(const std::string& storage, const ExprList* indices, int selectKind);
// The store of an integer value into an integer-array element: by position when every index
// is a genvar expression, else through the generic selection; empty without indices.
std::string emitIntArrayStore(const TopItem* owner, const std::string& target,
    const std::string& storage, const std::string& value, const ExprList* indices, int selectKind);

// Analog operators in the order of their module-wide numbers.
struct OperatorOrder {
    bool operator()(const AnalogOperator* a, const AnalogOperator* b) const;
};
using OperatorDerivativeMap = std::map<AnalogOperator*, std::string, OperatorOrder>;
// Every analog operator inside the expression, with the C text of the expression's partial
// derivative with respect to it; operators with a zero derivative are left out.
OperatorDerivativeMap reactiveOperatorDerivatives(GenericExpr& expression);

// One "VLX_lapReportLinearScale(" line per Laplace operator of the expression with respect to
// which the expression's derivative is a constant expression.
std::string emitLaplaceScaleReport(GenericExpr* expression);

// The identifiers of the expression that name real variables or real arrays, in tree order;
// every node collected is a SymbolicIdentifier.
ExprCollection realVariableReads(GenericExpr& expression);
SymbolicIdentifier* readAt(GenericExpr* node);
// The unknowns of the variable in the state that are ddt operators loaded as branches.
std::vector<std::string> ddtUnknownsOf(
    const ModuleRep& module, const VarDepState* state, const Symbol* symbol);

// The call that tells the module's flow-change function whether the switch branch is now
// loaded as a flow (access kind 2) or a potential, clearing its derivatives when asked.
std::string changeFlowCall(
    const Branch& branch, int accessKind, const ModuleRep& module, bool zeroDerivs);

} // namespace VLX
