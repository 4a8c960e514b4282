// The factors with which analog operators enter an expression, as C text: the charge factors
// of loaded ddt operators and the runtime reports of Laplace operators whose factor is fixed
// before simulation.
#pragma once

#include <vector>
#include <string>

namespace VLX {

class GenericExpr;

// A ddt operator's factor text, with its operator node, in the order in
// which the walk of the expression met the operators.
struct DdtCoefficient {
    const GenericExpr* op;
    std::string text;
};
using DdtCoefficientTexts = std::vector<DdtCoefficient>;

// For every loaded ddt operator of the expression whose derivative is not zero, the C text of
// the expression's derivative with respect to it.
DdtCoefficientTexts ddtCoefficientTexts(GenericExpr& expression);
// One "VLX_lapReportLinearScale(" call per Laplace operator whose factor in the expression is
// fixed before simulation.
std::string lapLinearScaleReports(GenericExpr& expression);

} // namespace VLX
