// The statement that expansion places ahead of a statement holding a $table_model call: it
// creates the instance's table object on the first evaluation that reaches it.
#pragma once

#include <string>

#include "ast/stmt/BlankStmnt.h"

namespace VLX {

class TableModelFunc;

class TableModelInitStmnt : public BlankStmnt {
public:
    // The call is not owned: it lives in the statement that follows in the same block.
    TableModelInitStmnt(TreeHost* context, const SourceLocation& location, TableModelFunc* call)
        : BlankStmnt(context, location, std::string(), std::string()), call_(call)
    {
    }

    const TableModelFunc* call() const { return call_; }
    const char* className() const override { return "TableModelInitStmnt"; }
    // The copy is a plain blank statement: a copied call makes its own set-up when it expands.
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    void debugPrint(std::string& text, int depth) const override;
    // Both forms write the table's set-up (codegen/stmt/TableModelInitCode.cpp).
    void emitEvalCode(EmitContext& ctx) override;
    void emitLoadCode(EmitContext& ctx) override;

private:
    TableModelFunc* call_;
};

} // namespace VLX
