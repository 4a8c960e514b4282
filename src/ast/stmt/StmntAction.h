// An action applied to every statement of a tree by `StatementRep::traverse`, once before the
// statement's children (phase 0) and once after them (phase 1).
#pragma once

namespace VLX {

class StatementRep;

class StmntAction {
public:
    StmntAction() = default;
    StmntAction(const StmntAction&) = delete;
    StmntAction& operator=(const StmntAction&) = delete;
    virtual void operator()(StatementRep& statement, int phase) = 0;
    virtual ~StmntAction() = default;
};

} // namespace VLX
