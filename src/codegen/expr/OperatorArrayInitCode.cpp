// The array set-up text of the Laplace and z-domain operators of an expression, written in
// front of the statement that uses them.
#include "ast/stmt/OperatorArrayInit.h"

#include "ast/expr/GenericExpr.h"
#include "functions/AnalogOperator.h"

namespace VLX {

void emitLaplaceZiArrayInit(GenericExpr* expression, std::string& text)
{
    if (expression == nullptr) return;
    ExprCollection operators;
    expression->collectMatching(
        operators, [](const GenericExpr& node, const ExprCollection& found) {
            if (dynamic_cast<const LaplaceXX_Call*>(&node) == nullptr &&
                dynamic_cast<const Z_Call*>(&node) == nullptr)
                return false;
            for (const GenericExpr* seen : found)
                if (seen == &node) return false;
            return true;
        });
    for (const GenericExpr* node : operators) {
        text += static_cast<const AnalogOperator*>(node)->emitArrayInit();
        text += "\n";
    }
}

} // namespace VLX
