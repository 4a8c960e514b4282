// The old-style `generate i (start, stop [, step]) statement`, kept as written until the
// module is completed and the statement is expanded.
#pragma once

#include "ast/stmt/BlankStmnt.h"

namespace VLX {

class GenerateStubStmnt : public BlankStmnt {
public:
    void debugPrint(std::string& text, int depth) const override;
    // Takes the three expressions (step may be none) and the body over.
    GenerateStubStmnt(TreeHost* context, const char* indexName, GenericExpr* start,
        GenericExpr* stop, GenericExpr* step, StatementRep* body, const SourceLocation& location);
    ~GenerateStubStmnt() override;

    const char* indexName() const { return indexName_; }
    GenericExpr* start() const { return start_; }
    GenericExpr* stop() const { return stop_; }
    GenericExpr* step() const { return step_; }
    StatementRep* body() const { return body_; }

    const char* className() const override { return "GenerateStubStmnt"; }

    // --- Statement passes: checks, classification, data flow and expansion -----------------
    StatementRep* expandCallsInFunction(AnalogFunctionSpec* function, bool& keep) override;
    StatementRep* expandCallsInModule(ModuleRep* module, bool& keep) override;
    // Nothing is checked in a stub: it is expanded before the checks.
    void checkInParamset(TopItem*, StatementRep*, const IfBranchGuard*) override { }
    void checkInAnalogFunction(TopItem*, StatementRep*, const IfBranchGuard*) override { }
    void checkInModule(TopItem*, StatementRep*, const IfBranchGuard*) override { }

private:
    const char* indexName_;
    GenericExpr* start_;
    GenericExpr* stop_;
    GenericExpr* step_;
    StatementRep* body_;
};

} // namespace VLX
