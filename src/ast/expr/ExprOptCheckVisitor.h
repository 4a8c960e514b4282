// Collects the reasons why the evaluation-block optimisation cannot hold an expression, up to
// the module's maximum number of reasons.
#pragma once

#include <string>
#include <vector>

#include "ast/expr/ExprVisitor.h"

namespace VLX {

class ExprOptCheckVisitor : public ExprVisitor {
public:
    // The list belongs to the caller (the module's list of reasons).
    explicit ExprOptCheckVisitor(std::vector<std::string>* reasons) : reasons_(reasons) { }

    bool filter(GenericExpr& node) override;
    bool onNode(GenericExpr& node) override;

private:
    std::vector<std::string>* reasons_;
};

} // namespace VLX
