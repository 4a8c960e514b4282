// Helpers of the statement actions of the grammar.
#include "parser/StatementBuilding.h"

#include <memory>

#include "ast/expr/SelectList.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/SequenceBlock.h"
#include "parser/ParseContext.h"

namespace VLX {

// Turns the pieces a grammar rule has parsed into statements, blocks, accesses and growing lists,
// with ownership passed by raw pointer. Helpers that consume a parsed record or attribute list put
// it in a unique_ptr first, so it is freed on return and also when a constructor throws. The
// append helpers return the list to carry on with, which is a new one when they were given null.
// makeBlock treats an empty list like a null one.
StatementRep* makeBlock(ParseContext* context, StatementList* statements, const char* name,
    ItemList* declarations, const SourceLocation& location)
{
    const bool noStatements = statements == nullptr || statements->empty();
    const bool noDeclarations = declarations == nullptr || declarations->empty();
    if (noStatements && noDeclarations) {
        // No block receives the lists on this path, and an empty list may still be an allocated
        // object, so both are released here.
        deleteStatementList(statements);
        deleteItemList(declarations);
        return new BlankStmnt(context, location, std::string(), std::string());
    }
    if (name != nullptr) return new NamedBlock(context, statements, name, declarations, location);
    return new SequenceBlock(context, statements, declarations, location);
}

void attachStatementAttributes(StatementRep* statement, AttributeList* attributes)
{
    // Taking ownership before the null test frees the list even when there is no statement to
    // carry it.
    std::unique_ptr<AttributeList> owned(attributes);
    if (statement != nullptr) statement->setAttributes(owned.get());
}

StatementList* appendStatement(StatementList* list, StatementRep* statement)
{
    if (list == nullptr) list = new StatementList;
    list->push_back(statement);
    return list;
}

ExprList* takeIndexList(void* selectList)
{
    std::unique_ptr<SelectList> owned(static_cast<SelectList*>(selectList));
    return owned ? owned->releaseIndices() : nullptr;
}

bool endsInRangeSelect(const void* selectList)
{
    // Only reads the record, so ask this before takeIndexList, which deletes it.
    return selectList != nullptr && static_cast<const SelectList*>(selectList)->flags() != 0;
}

StatementRep* makeContribution(ParseContext* context, BranchAccessRef* access, GenericExpr* value,
    const SourceLocation& location)
{
    std::unique_ptr<BranchAccessRef> owned(access);
    // The access must not be null. Its nets are lent through get() and go with the record on
    // return, so the constructor has to take what it needs during the call.
    return new BranchContribStmnt(
        context, owned->accessName, owned->first.get(), owned->second.get(), value, location);
}

StatementRep* makeIndirectContribution(ParseContext* context, BranchAccessRef* access,
    GenericExpr* left, GenericExpr* right, const SourceLocation& location)
{
    std::unique_ptr<BranchAccessRef> owned(access);
    return new BranchContribStmnt(context, owned->accessName, owned->first.get(),
        owned->second.get(), left, right, context->allocations(), location);
}

GenericExpr* makeBranchAccess(
    ParseContext* context, BranchAccessRef* access, const SourceLocation& location)
{
    std::unique_ptr<BranchAccessRef> owned(access);
    return context->makeAccess(
        owned->accessName, owned->first.get(), owned->second.get(), nullptr, location);
}

void* appendEvent(void* list, Event* event)
{
    auto* events = static_cast<EventList*>(list);
    if (events == nullptr) events = new EventList;
    events->push_back(event);
    return events;
}

} // namespace VLX
