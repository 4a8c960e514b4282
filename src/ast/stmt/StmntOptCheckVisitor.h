// Collects the reasons why the statements of an analog block cannot go into the evaluation
// block: system tasks and the statements the optimisation does not know, then the reasons the
// expression visitor finds, up to the program-wide maximum number of reasons.
#pragma once

#include <string>
#include <vector>

#include "ast/stmt/StatementVisitor.h"

namespace VLX {

class StmntOptCheckVisitor : public StatementVisitor {
public:
    // The reason list belongs to the module's optimisation state.
    StmntOptCheckVisitor(
        ModuleRep* module, ExprVisitor* expressionVisitor, std::vector<std::string>* reasons)
        : StatementVisitor(module, expressionVisitor), reasons_(reasons)
    {
    }

    bool filter(StatementRep& statement) override;
    bool enterSystemTask(StatementRep& statement) override { return addReason(statement); }
    bool enterStatement(StatementRep& statement) override { return addReason(statement); }
    // A bit or part select of an integer target is stored through the runtime with the
    // instance, which the evaluation block does not have.
    bool visitAssign(AssignStmnt& statement) override;

private:
    // Appends "[<file>', line <n>] <class> is not supported."; true while there is room.
    bool addReason(StatementRep& statement);

    std::vector<std::string>* reasons_;
};

} // namespace VLX
