// $table_model(...): its argument records, each an expression or, for a concatenation, an
// array; an omitted argument is a record with both empty. Binding sorts the records into the
// numeric inputs, the data arrays, the file name and the control string.
#pragma once

#include <memory>
#include <vector>

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/ExpandFuncCall.h"

namespace VLX {

// One argument of $table_model as the grammar reads it.
struct TableModelArg {
    std::unique_ptr<GenericExpr> expression;
    std::unique_ptr<ConcatExpr> array;
};
using TableModelArgList = std::vector<TableModelArg>;

class TableModelFunc : public GenericExpr, public ExpandFuncCall {
public:
    ~TableModelFunc() override;
    const TableModelArgList& arguments() const { return arguments_; }
    int tableIndex() const { return tableIndex_; }
    std::string displayName() const override { return "$table_model()"; }
    GenericExpr* clone(const SubstitutionMap& map) const override;

    // After binding: the numeric inputs in source order, the C texts of the data arrays, the
    // file name and the control string (null when absent). A named array's storage is asked
    // when the C text is written: where a parameter array lives is decided only once the module
    // is complete.
    const ExprList& inputs() const { return inputs_; }
    std::vector<std::string> dataSources() const;
    const GenericExpr* fileName() const { return fileName_; }
    const GenericExpr* controlString() const { return controlString_; }

    ValueType valueType() const override { return ValueReal; }
    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStaticUnder(StaticQuery) const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isZero() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isInvariant() const override;
    bool isBiasDependent() const override;
    DependencyLevelMap dependencyLevels() const override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    // The walks a call makes over its arguments, here over the numeric inputs.
    void checkStatementContext(StatementRep* statement) override;
    void collectWrittenVariables(ExprCollection& written) override;
    std::string toStructureText() const override;
    std::string toSourceText() const override;
    void typeCheck() override { }
    // The inputs and the remaining argument expressions, then the call itself.
    void applyPostOrder(ExprAction& action) override;
    std::string toCText() const override;
    CodeValue* generateCode(std::string& code, unsigned next) override;
    GenericExpr* derivative(const GenericExpr* by) const override;
    // The lazy creation of the instance's table object.
    std::string emitSetupCode() const;
    // Expansion places the statement that writes the set-up ahead of the call's statement.
    bool isUserFunctionCall() const override { return false; }
    ExpandFuncCall* asExpandableCall() override { return this; }
    void expandInFunction(ExpandedSequenceBlock& block, AnalogFunctionSpec* function) override;
    void expandInModule(ExpandedSequenceBlock& block, ModuleRep* module) override;

    // Takes the records' expressions and arrays over; the caller deletes the list.
    static TableModelFunc* create(
        TreeHost* context, TableModelArgList* arguments, const SourceLocation& location);

private:
    TableModelFunc(TreeHost* context, const SourceLocation& location, TopItem* owner);

    std::string tableText() const;
    // ", (double)" before each text.
    static std::string doubleList(const std::vector<std::string>& texts);

    TableModelArgList arguments_;
    int tableIndex_ = -1;
    ExprList inputs_; // owned
    std::vector<std::string> dataSources_; // a literal's C text, or a named array's name
    std::vector<bool> namedSources_; // per data source: it names a declared array
    GenericExpr* fileName_ = nullptr; // owned by its record
    GenericExpr* controlString_ = nullptr; // owned by its record
};

// The record for a parsed argument: a concatenation goes to the array slot.
void appendTableModelArg(TableModelArgList& list, GenericExpr* expression);

} // namespace VLX
