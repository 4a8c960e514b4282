// $table_model: taking the argument records over, and copies.
#include "functions/TableModelFunc.h"

namespace VLX {

TableModelFunc::TableModelFunc(
    ParseContext* context, const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location)
{
}

TableModelFunc* TableModelFunc::create(
    ParseContext* context, TableModelArgList* arguments, const SourceLocation& location)
{
    auto* node = new TableModelFunc(context, location, nullptr);
    if (arguments != nullptr)
        for (TableModelArg& record : *arguments) node->arguments_.push_back(std::move(record));
    return node;
}

GenericExpr* TableModelFunc::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<TableModelFunc> copy(new TableModelFunc(context(), location(), parent()));
    for (const TableModelArg& record : arguments_) {
        TableModelArg entry;
        entry.expression.reset(cloneExprWith(record.expression.get(), map));
        if (record.array) entry.array.reset(static_cast<ConcatExpr*>(record.array->clone(map)));
        copy->arguments_.push_back(std::move(entry));
    }
    return copy.release();
}

void appendTableModelArg(TableModelArgList& list, GenericExpr* expression)
{
    TableModelArg record;
    if (auto* concatenation = dynamic_cast<ConcatExpr*>(expression))
        record.array.reset(concatenation);
    else
        record.expression.reset(expression);
    list.push_back(std::move(record));
}

} // namespace VLX
