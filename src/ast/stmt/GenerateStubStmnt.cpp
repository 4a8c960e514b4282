// The old-style generate statement before expansion; its expansion is with the modules
// (module/stmt/GenerateStubInModule.cpp).
#include "ast/stmt/GenerateStubStmnt.h"

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/StatementDebugText.h"

namespace VLX {

// Holds the index name, bounds, step and body of an old-style generate statement until it is
// expanded, and can print them for debugging. The expressions and the body belong to the stub and
// are deleted with it, while the index name is not.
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
        // The labels for stop and step appear only when the expression exists, so a missing step
        // leaves no trace in the text.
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

} // namespace VLX
