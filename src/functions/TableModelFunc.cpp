// $table_model: taking the argument records over, sorting them at binding, and the table's C
// name and the argument list of its lookups, which its derivative text uses as well.
#include "driver/ground/TreeHost.h"
#include "functions/TableModelFunc.h"

#include "ast/expr/ExprActions.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/TableModelInitStmnt.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/Messages.h"
#include "module/ModuleRep.h"
#include "module/ModuleStage.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// True while a generate statement or genvar loop is being copied out.
bool tableCopiedByGenerate(TreeHost* context)
{
    // A missing context counts as no copying, so clone goes ahead in that case.
    return context != nullptr && context->session().generateCopyDepth() > 0;
}

} // namespace

TableModelFunc::TableModelFunc(TreeHost* context, const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location)
{
}

// Moves the records out of the caller's list but does not delete the list, which is left with
// emptied entries.
TableModelFunc* TableModelFunc::create(
    TreeHost* context, TableModelArgList* arguments, const SourceLocation& location)
{
    auto* node = new TableModelFunc(context, location, nullptr);
    if (arguments != nullptr)
        for (TableModelArg& record : *arguments) node->arguments_.push_back(std::move(record));
    return node;
}

// Only the inputs need deleting by hand. The records free what they still hold, and fileName_ and
// controlString_ merely point into those records.
TableModelFunc::~TableModelFunc()
{
    for (GenericExpr* input : inputs_) delete input;
}

// Works before and after binding: an unbound call has only records to copy, a bound one also has
// its inputs, data sources and table number. The number is copied without a new addTableModel
// call.
GenericExpr* TableModelFunc::clone(const SubstitutionMap& map) const
{
    if (tableCopiedByGenerate(context()))
        raiseCompileError(location(), VLX_MSG(TableModelFunctionNot));
    std::unique_ptr<TableModelFunc> copy(new TableModelFunc(context(), location(), parent()));
    for (const TableModelArg& record : arguments_) {
        TableModelArg entry;
        entry.expression.reset(cloneExprWith(record.expression.get(), map));
        if (record.array) entry.array.reset(static_cast<ConcatExpr*>(record.array->clone(map)));
        copy->arguments_.push_back(std::move(entry));
    }
    // A bound call keeps its sorted parts: the copy refers to the same table.
    for (GenericExpr* input : inputs_) copy->inputs_.push_back(input->clone(map));
    copy->dataSources_ = dataSources_;
    copy->namedSources_ = namedSources_;
    copy->tableIndex_ = tableIndex_;
    // fileName_ and controlString_ point into the records, so the copy must point at its own
    // record in the same position. If record 1 holds the file name, the copy uses its record 1;
    // the old pointer would dangle once the original is deleted.
    for (size_t i = 0; i < arguments_.size(); ++i) {
        if (arguments_[i].expression.get() == fileName_)
            copy->fileName_ = copy->arguments_[i].expression.get();
        if (arguments_[i].expression.get() == controlString_)
            copy->controlString_ = copy->arguments_[i].expression.get();
    }
    return copy.release();
}

// Looks only at the sorted inputs, so the answer has meaning after binding; before that there are
// no inputs and the result is true.
bool TableModelFunc::isInvariant() const
{
    for (GenericExpr* input : inputs_)
        if (!input->isInvariant()) return false;
    return true;
}

bool TableModelFunc::isBiasDependent() const
{
    for (GenericExpr* input : inputs_)
        if (input->isBiasDependent()) return true;
    return false;
}

// Refuses the call in every case, as does bindInParamset, so bindInModule is the only place where
// arguments are sorted.
void TableModelFunc::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    raiseCompileError(location(), VLX_MSG(TableModelFunctionNotCurrently));
}

void TableModelFunc::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    raiseCompileError(location(), VLX_MSG(TableModelFunctionNotAllowed));
}

// Sorts the records into numeric inputs, data arrays, a file name and a control string, then
// checks the combination. It can run only once per node: an input moves out of its record, and a
// second run would report the emptied record as a null argument.
void TableModelFunc::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    ModuleRep* module = &moduleAtStage(dynamic_cast<ModuleRep*>(owner), ModuleStage::items,
        "the binding of $table_model", location());
    // Checked for the whole list before sorting starts, since the loop below uses
    // record.expression without a test and empties records as it goes.
    for (const TableModelArg& record : arguments_)
        if (!record.expression && !record.array)
            raiseCompileError(location(), VLX_MSG(NullArgumentsNotAllowed), "$table_model");
    // The number names the table in the generated text: index 3 gives
    // pPrivateInfo->_table_model_3.
    tableIndex_ = module->addTableModel(this);
    bool dataSeen = false;
    for (size_t i = 0; i < arguments_.size(); ++i) {
        TableModelArg& record = arguments_[i];
        if (record.array) {
            // dataSources_ and namedSources_ run in parallel, so each source needs one push to
            // both: false for a literal, true for an array given by name.
            dataSources_.push_back(
                module->checkArrayLiteral(record.array.get(), scope, record.array->location()));
            namedSources_.push_back(false);
            dataSeen = true;
            continue;
        }
        if (auto* identifier = exprAs<SymbolicIdentifier>(record.expression.get())) {
            int kind = module->getSymbolKind(identifier->name());
            bool array = kind == SymbolRealArray || kind == SymbolIntegerArray ||
                kind == SymbolIntArrayParam || kind == SymbolRealArrayParam;
            // Only a bare array name is a data source. It is stored as a name and skips the
            // binding of expressions below.
            if (array && identifier->indexList() == nullptr) {
                dataSources_.push_back(identifier->name());
                namedSources_.push_back(true);
                dataSeen = true;
                continue;
            }
            if (array) dataSeen = true;
        }
        GenericExpr* expression = record.expression.get();
        expression->bindInModule(scope, owner);
        // The position decides what a string means. In (x, "t.tbl", "1L") the first string is the
        // file name and the second the control string; in (x, xs, ys, "1L") with two arrays, data
        // has been seen, so the only string is the control string. Strings after that get a
        // warning and are not used.
        if (expression->isStringValued()) {
            if (i == 0) raiseCompileError(expression->location(), VLX_MSG(TableModelFirstArgument));
            if (!dataSeen && fileName_ == nullptr)
                fileName_ = expression;
            else if (controlString_ != nullptr)
                warnAtLocation(context(), expression->location(), VLX_MSG(TableModelNoMore));
            else
                controlString_ = expression;
            // The string stays in its record, which goes on owning it.
            continue;
        }
        // Ownership moves from the record to inputs_, so the expression is deleted once and the
        // walks over inputs and records do not meet it twice.
        inputs_.push_back(record.expression.release());
    }
    if (dataSources_.empty() && fileName_ == nullptr)
        raiseCompileError(location(), VLX_MSG(TableModelNoData));
    if (inputs_.empty()) raiseCompileError(location(), VLX_MSG(TableModelNoNumeric));
    // A table comes from a file or from arrays, not both. With arrays, two inputs need at least
    // three: one of sample points for each input and one of values.
    if (fileName_ != nullptr && !dataSources_.empty())
        raiseCompileError(location(), VLX_MSG(TableModelTableTakes));
    // An array table holds the sample points of every input and the values at them.
    if (fileName_ == nullptr && dataSources_.size() <= inputs_.size())
        raiseCompileError(location(), VLX_MSG(TableModelTableInput),
            static_cast<int>(inputs_.size()), static_cast<int>(inputs_.size() + 1),
            static_cast<int>(dataSources_.size()));
}

// Visits inputs and records because binding moves expressions from one to the other: before it the
// records hold them all, afterwards they keep only the strings. Array literals are not visited.
void TableModelFunc::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    for (GenericExpr* input : inputs_) input->collectMatching(found, predicate);
    for (TableModelArg& record : arguments_)
        if (record.expression) record.expression->collectMatching(found, predicate);
}

// The operands come before the node itself, so the action sees the call after its parts have been
// handled.
void TableModelFunc::applyPostOrder(ExprAction& action)
{
    for (GenericExpr* input : inputs_) input->applyPostOrder(action);
    for (TableModelArg& record : arguments_)
        if (record.expression) record.expression->applyPostOrder(action);
    action.apply(*this);
}

std::string TableModelFunc::tableText() const
{
    return "pPrivateInfo->_table_model_" + std::to_string(tableIndex_);
}

// Each item brings its own leading comma, so the result can follow an earlier argument directly: x
// and y give ", (double)x, (double)y", and no items give no text.
std::string TableModelFunc::doubleList(const std::vector<std::string>& texts)
{
    std::string list;
    for (const std::string& text : texts) list += ", (double)" + text;
    return list;
}

// Takes the expression over. A concatenation is kept as an array literal, anything else as an
// expression; a record with neither is refused at binding.
void appendTableModelArg(TableModelArgList& list, GenericExpr* expression)
{
    TableModelArg record;
    if (auto* concatenation = exprAs<ConcatExpr>(expression))
        record.array.reset(concatenation);
    else
        record.expression.reset(expression);
    list.push_back(std::move(record));
}

void TableModelFunc::checkStatementContext(StatementRep* statement)
{
    for (GenericExpr* input : inputs_) input->checkStatementContext(statement);
}

void TableModelFunc::collectWrittenVariables(ExprCollection& written)
{
    for (GenericExpr* input : inputs_) input->collectWrittenVariables(written);
}

// Lists only the sorted inputs, as "($table_model x y)" for two; the data sources and strings do
// not appear.
std::string TableModelFunc::toStructureText() const
{
    std::string text = "($table_model";
    for (const GenericExpr* input : inputs_) text += " " + input->toStructureText();
    return text + ")";
}

std::string TableModelFunc::toSourceText() const
{
    std::string text = "$table_model(";
    for (size_t i = 0; i < inputs_.size(); ++i) {
        if (i > 0) text += " ,";
        text += inputs_[i]->toSourceText();
    }
    return text + ")";
}

// --- Expansion and the set-up statement ------------------------------------------------------

namespace {

void appendInitStatement(ExpandedSequenceBlock& block, TopItem* owner, TableModelFunc* call)
{
    // The statement refers to this call, not to a copy, so it reads the table number that binding
    // gave it.
    auto* init = new TableModelInitStmnt(call->context(), call->location(), call);
    init->setParent(owner);
    block.appendStatement(init);
}

} // namespace

void TableModelFunc::expandInFunction(ExpandedSequenceBlock& block, AnalogFunctionSpec* function)
{
    appendInitStatement(block, function, this);
}

void TableModelFunc::expandInModule(ExpandedSequenceBlock& block, ModuleRep* module)
{
    appendInitStatement(block, module, this);
}

// A copy becomes a blank statement, because a cloned call shares the table of its original and the
// one set-up statement serves both.
StatementRep* TableModelInitStmnt::cloneSubstituted(const SubstitutionMap&) const
{
    auto* copy = new BlankStmnt(context(), location(), std::string(), std::string());
    copy->setParent(parent());
    return copy;
}

void TableModelInitStmnt::debugPrint(std::string& text, int /*depth*/) const
{
    // Prints -1 as the table number when the statement has no call.
    text += "table_model_" + std::to_string(call_ ? call_->tableIndex() : -1);
}

} // namespace VLX
