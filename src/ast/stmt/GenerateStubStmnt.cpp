// The old-style generate statement before expansion.
#include "ast/stmt/GenerateStubStmnt.h"

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/StatementDebugText.h"
#include "ast/stmt/UnrollGenerate.h"

namespace VLX {

GenerateStubStmnt::GenerateStubStmnt(TreeHost* context, const char* indexName, GenericExpr* start,
    GenericExpr* stop, GenericExpr* step, StatementRep* body, const SourceLocation& location)
    : BlankStmnt(context, location, std::string(), std::string()), indexName_(indexName),
      start_(start), stop_(stop), step_(step), body_(body)
{
    adopt(body_);
}

GenerateStubStmnt::~GenerateStubStmnt()
{
    delete start_;
    delete stop_;
    delete step_;
    delete body_;
}

void GenerateStubStmnt::debugPrint(std::string& text, int depth) const
{
    name(text, indexName_);
    text += "start = ";
    expression(text, start_);
    if (stop_ != nullptr) {
        text += ", stop = ";
        appendSourceText(text, *stop_);
    }
    if (step_ != nullptr) {
        text += ", step = ";
        appendSourceText(text, *step_);
    }
    text += "\n";
    if (body_ == nullptr) return;
    indent(text, depth);
    text += "{\n";
    body_->debugPrint(text, depth + 1);
    text += "\n";
    indent(text, depth);
    text += "}";
}

namespace {

// The block of the body's copies that replaces the stub. The stub keeps its bounds and body,
// of which the expansion takes nothing, so the caller releases the replaced stub once: the
// keep flag is cleared.
StatementRep* expandOldStyleGenerate(GenerateStubStmnt& stub, ModuleRep* module, bool& keep)
{
    StatementRep* expansion = expandGenerateStatement(stub.context(), stub.indexName(),
        stub.start(), stub.stop(), stub.step(), stub.body(), module);
    keep = false;
    return expansion;
}

} // namespace

StatementRep* GenerateStubStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    if (body_ != nullptr) {
        StatementRep* old = body_;
        StatementRep* result = old->expandCallsInFunction(function, keep);
        // The stub takes the new body before the old one goes, so it never holds a freed body.
        body_ = result;
        if (result != old && !keep) delete old;
        adopt(body_);
    }
    return expandOldStyleGenerate(*this, enclosingModule(function), keep);
}

StatementRep* GenerateStubStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    if (body_ != nullptr) {
        StatementRep* old = body_;
        StatementRep* result = old->expandCallsInModule(module, keep);
        body_ = result;
        if (result != old && !keep) delete old;
        adopt(body_);
    }
    return expandOldStyleGenerate(*this, module, keep);
}

} // namespace VLX
