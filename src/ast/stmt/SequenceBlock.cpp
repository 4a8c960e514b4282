// The begin-end block.
#include "ast/stmt/SequenceBlock.h"

namespace VLX {

SequenceBlock::SequenceBlock(ParseContext* context, StatementList* statements,
    ItemList* declarations, const SourceLocation& location)
    : StatementRep(context, location, 0), statements_(statements ? statements : new StatementList),
      declarations_(declarations)
{
}

SequenceBlock::~SequenceBlock()
{
    deleteStatementList(statements_);
    deleteItemList(declarations_);
}

void SequenceBlock::appendStatement(StatementRep* statement)
{
    if (statement == nullptr) return;
    statements_->push_back(statement);
    statement->setParentStatement(this);
}

void SequenceBlock::resetFlowState()
{
    clearFlowStates();
    for (StatementRep* statement : *statements_)
        if (statement != nullptr) statement->resetFlowState();
}

} // namespace VLX
