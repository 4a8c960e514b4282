// $table_model: the dependency levels of the lookup (non-linear in every unknown of its inputs)
// and its derivative tree, a call of the runtime's scalar table derivative.
#include "functions/TableModelFunc.h"

#include <memory>
#include <string>
#include <vector>

#include "ast/expr/ConstSymbol.h"
#include "ast/expr/RealConst.h"

namespace VLX {

DependencyLevelMap TableModelFunc::dependencyLevels() const
{
    DependencyLevelMap levels;
    for (GenericExpr* input : inputs_)
        for (const auto& entry : input->dependencyLevels()) levels[entry.first] = 1;
    return levels;
}

GenericExpr* TableModelFunc::derivative(const GenericExpr* by) const
{
    if (by == this) return new RealConst(context(), "1.0", location(), parent());
    std::vector<std::string> texts;
    std::vector<std::string> partials;
    bool any = false;
    for (GenericExpr* input : inputs_) {
        texts.push_back(input->toCText());
        std::unique_ptr<GenericExpr> partial(input->derivative(by));
        any = any || partial != nullptr;
        partials.push_back(partial ? partial->toCText() : std::string());
    }
    if (!any) return new TextualSymbol(context(), "(0.0)", location(), parent());
    std::string text = "VLX_scalarDerivTableModel(" + tableText() + ", " +
        std::to_string(2 * inputs_.size()) + doubleList(texts);
    for (const std::string& partial : partials)
        text += partial.empty() ? std::string(", 0.0") : ", (double)" + partial;
    return new TextualSymbol(context(), text + ")", location(), parent());
}

} // namespace VLX
