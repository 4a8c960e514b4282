// The old-style generate statement before expansion.
#include "ast/stmt/GenerateStubStmnt.h"

#include "ast/expr/GenericExpr.h"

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

} // namespace VLX
