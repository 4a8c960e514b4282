// Charge factors of ddt operators and scale reports of Laplace operators.
#include "codegen/expr/OperatorFactorText.h"

#include <memory>

#include "ast/expr/GenericExpr.h"
#include "codegen/CWriter.h"
#include "functions/AnalogOperator.h"

namespace VLX {

namespace {

// The operators of the expression that the filter takes, each once, in the order met.
ExprCollection collectOperators(GenericExpr& expression, bool (*take)(const AnalogOperator&))
{
    ExprCollection found;
    expression.collectMatching(found, [take](const GenericExpr& node, const ExprCollection&) {
        const AnalogOperator* op = node.asAnalogOperator();
        return op != nullptr && take(*op);
    });
    return found;
}

// A ddt whose value nothing else reads is loaded as a branch operator with its own charge.
bool isLoadedDdt(const AnalogOperator& op)
{
    return op.isChargeDdt();
}

bool isLaplace(const AnalogOperator& op)
{
    return op.operatorName() == "lap";
}

} // namespace

DdtCoefficientTexts ddtCoefficientTexts(GenericExpr& expression)
{
    DdtCoefficientTexts texts;
    for (GenericExpr* op : collectOperators(expression, isLoadedDdt)) {
        std::unique_ptr<GenericExpr> tree(expression.derivative(op));
        if (tree) texts.push_back({op, tree->toCText()});
    }
    return texts;
}

std::string lapLinearScaleReports(GenericExpr& expression)
{
    std::string reports;
    CWriter out(reports);
    for (GenericExpr* op : collectOperators(expression, isLaplace)) {
        std::unique_ptr<GenericExpr> tree(expression.derivative(op));
        if (!tree || !tree->isGenvarExpression()) continue;
        out.line({"VLX_lapReportLinearScale(pPrivateInfo->_",
            static_cast<AnalogOperator*>(op)->stateName(), ", ", tree->toCText(), ");"});
    }
    return reports;
}

} // namespace VLX
