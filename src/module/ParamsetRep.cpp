// A paramset as the parser files it: its lists and where it stands.
#include "module/ParamsetRep.h"

#include "ast/stmt/StatementRep.h"

namespace VLX {

namespace {

SourceLocation firstStatementLocation(const ParamsetStatementList* statements)
{
    if (statements == nullptr || statements->empty() || statements->front() == nullptr)
        return SourceLocation();
    return statements->front()->location();
}

} // namespace

ParamsetRep::ParamsetRep(ParseContext* context, int fileId, const char* name,
    const char* moduleName, ItemList* declarations, ParamsetStatementList* statements, int index)
    : DeclItem(context, name, nullptr, firstStatementLocation(statements)), fileId_(fileId),
      moduleName_(moduleName), index_(index), declarations_(declarations), statements_(statements)
{
}

ParamsetRep::~ParamsetRep()
{
    deleteItemList(declarations_);
    if (statements_ != nullptr) {
        for (StatementRep* statement : *statements_) delete statement;
        delete statements_;
    }
}

} // namespace VLX
