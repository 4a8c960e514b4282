// $table_model(...): its argument records, each an expression or, for a concatenation, an
// array; an omitted argument is a record with both empty.
#pragma once

#include <memory>
#include <vector>

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/GenericExpr.h"

namespace VLX {

// One argument of $table_model as the grammar reads it.
struct TableModelArg {
    std::unique_ptr<GenericExpr> expression;
    std::unique_ptr<ConcatExpr> array;
};
using TableModelArgList = std::vector<TableModelArg>;

class TableModelFunc : public GenericExpr {
public:
    const TableModelArgList& arguments() const { return arguments_; }
    int tableIndex() const { return tableIndex_; }
    std::string displayName() const override { return "$table_model()"; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

    // Takes the records' expressions and arrays over; the caller deletes the list.
    static TableModelFunc* create(
        ParseContext* context, TableModelArgList* arguments, const SourceLocation& location);

private:
    TableModelFunc(ParseContext* context, const SourceLocation& location, TopItem* owner);

    TableModelArgList arguments_;
    int tableIndex_ = -1;
};

// The record for a parsed argument: a concatenation goes to the array slot.
void appendTableModelArg(TableModelArgList& list, GenericExpr* expression);

} // namespace VLX
