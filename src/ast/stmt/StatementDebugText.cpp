// The debug text of statement trees and events: a source-like dump for diagnostics, in which
// every statement prints its children one level deeper.
#include <string>

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/GenerateStubStmnt.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/ParamsetAssignStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/TopStmntContainer.h"
#include "ast/stmt/WhileStmnt.h"

namespace VLX {

namespace {

void indent(std::string& text, int depth)
{
    for (int level = 0; level < depth; ++level) text += "  ";
}

void expression(std::string& text, const GenericExpr* value)
{
    if (value != nullptr) appendSourceText(text, *value);
}

void child(std::string& text, const StatementRep* statement, int depth)
{
    if (statement != nullptr) statement->debugPrint(text, depth);
}

void name(std::string& text, const char* value)
{
    if (value != nullptr) text += value;
}

} // namespace

// --- Statements ------------------------------------------------------------------------------

void AssignStmnt::debugPrint(std::string& text, int /*depth*/) const
{
    if (target_ != nullptr) {
        text += target_;
        text += " = ";
    }
    if (value_ != nullptr) {
        appendSourceText(text, *value_);
        return;
    }
    text += "[ ";
    if (indices_ != nullptr) joinSourceTexts(text, *indices_);
    text += " ]";
}

void BranchContribStmnt::debugPrint(std::string& text, int /*depth*/) const
{
    name(text, accessName_);
    text += "(";
    name(text, first_.name);
    if (second_.name != nullptr) {
        text += ", ";
        text += second_.name;
    }
    text += ")";
}

void BlankStmnt::debugPrint(std::string& text, int /*depth*/) const
{
    text += "{   } ";
}

void CaseStmnt::debugPrint(std::string& text, int depth) const
{
    text += "switch( ";
    expression(text, selector_);
    text += ") {\n";
    if (items_ != nullptr)
        for (const CaseItem* item : *items_) {
            if (item == nullptr) continue;
            indent(text, depth + 1);
            text += "case ";
            if (item->values != nullptr) joinSourceTexts(text, *item->values);
            text += ":\n";
            child(text, item->statement, depth + 2);
            text += "\n";
        }
    indent(text, depth + 1);
    text += "}\n";
}

void CondStmnt::debugPrint(std::string& text, int depth) const
{
    text += "if( ";
    expression(text, condition_);
    text += " ) then {\n";
    child(text, then_, depth + 1);
    text += "} else {\n";
    child(text, else_, depth + 1);
    indent(text, depth);
    text += "}";
}

void EventBlockStmnt::debugPrint(std::string& text, int depth) const
{
    text += "( ";
    bool first = true;
    if (events_ != nullptr)
        for (const Event* event : *events_) {
            if (event == nullptr) continue;
            if (!first) text += ", ";
            first = false;
            event->debugPrint(text);
        }
    text += " ) ";
    child(text, body_, depth);
}

void ForStmnt::debugPrint(std::string& text, int depth) const
{
    text += "for( ";
    text += initKey_;
    text += " = ";
    expression(text, initValue_);
    text += "; ";
    expression(text, condition_);
    text += "; ";
    expression(text, stepValue_);
    text += ") {\n";
    child(text, body_, depth + 1);
    indent(text, depth);
    text += "}\n";
}

void WhileStmnt::debugPrint(std::string& text, int depth) const
{
    text += "while( ";
    expression(text, condition_);
    text += ") {";
    child(text, body_, depth + 1);
    indent(text, depth);
    text += "}\n";
}

void RepeatStmnt::debugPrint(std::string& text, int depth) const
{
    text += "repeat( ";
    expression(text, count_);
    text += ") {";
    child(text, body_, depth + 1);
    indent(text, depth);
    text += "}\n";
}

void SequenceBlock::debugPrint(std::string& text, int depth) const
{
    if (generateIndexName_ != nullptr) {
        text += "[";
        text += generateIndexName_;
        text += "] ";
    }
    text += "{\n";
    if (statements_ != nullptr)
        for (const StatementRep* statement : *statements_) {
            indent(text, depth + 1);
            child(text, statement, depth + 1);
            text += "\n";
        }
    indent(text, depth);
    text += "}\n";
}

void NamedBlock::debugPrint(std::string& text, int depth) const
{
    name(text, blockName_);
    SequenceBlock::debugPrint(text, depth);
}

void GenerateStubStmnt::debugPrint(std::string& text, int depth) const
{
    name(text, indexName_);
    text += "start = ";
    expression(text, start_);
    if (stop_ != nullptr) {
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

void ParamsetAssignStmnt::debugPrint(std::string& text, int /*depth*/) const
{
    text += "paramset ";
    name(text, name_);
    text += " = ";
    expression(text, value_);
}

void TopStmntContainer::debugPrint(std::string& text, int /*depth*/) const
{
    text += "TopStmntContainer: ";
    text += "ends\n";
}

// --- System tasks ----------------------------------------------------------------------------

void StrobeTaskBase::debugPrint(std::string& text, int /*depth*/) const
{
    text += className();
    text += "()";
}

void FileStrobeTask::debugPrint(std::string& text, int /*depth*/) const
{
    text += className();
    text += "( \"";
    expression(text, descriptor_);
    text += "\" )";
}

void StringStrobeTask::debugPrint(std::string& text, int /*depth*/) const
{
    text += className();
    text += "( \"";
    expression(text, target_);
    text += "\" )";
}

void FileCloseTask::debugPrint(std::string& text, int /*depth*/) const
{
    text += "$fclose( ";
    expression(text, descriptor());
    text += " )";
}

void FileGetsTask::debugPrint(std::string& text, int /*depth*/) const
{
    text += "$fgets( ";
    expression(text, call_);
    text += " )";
}

void RequestTask::debugPrint(std::string& text, int /*depth*/) const
{
    text += "$";
    text += requestName_;
    text += "( ";
    expression(text, code());
    text += " )";
}

namespace {

void printTask(std::string& text, const StatementRep& task, const GenericExpr* value)
{
    text += task.className();
    text += "( ";
    expression(text, value);
    text += " )";
}

} // namespace

void FileFlushTask::debugPrint(std::string& text, int /*depth*/) const
{
    printTask(text, *this, descriptor());
}

void DiscontinuityTask::debugPrint(std::string& text, int /*depth*/) const
{
    printTask(text, *this, degree());
}

void BoundStepTask::debugPrint(std::string& text, int /*depth*/) const
{
    printTask(text, *this, step());
}

void ScanTask::debugPrint(std::string& text, int /*depth*/) const
{
    printTask(text, *this, call_);
}

// --- Events ----------------------------------------------------------------------------------

void CrossEvent::debugPrint(std::string& text) const
{
    text += "@(cross( ";
    if (arguments_ != nullptr) joinSourceTexts(text, *arguments_);
    text += ") ";
}

void TimerEvent::debugPrint(std::string& text) const
{
    text += "@(timer( ";
    if (arguments_ != nullptr) joinSourceTexts(text, *arguments_);
    text += ") ";
}

void X_StepEvent::debugPrint(std::string& text) const
{
    if (name_ != nullptr) text += name_;
    text += " ";
    if (arguments_ != nullptr) joinSourceTexts(text, *arguments_);
}

} // namespace VLX
