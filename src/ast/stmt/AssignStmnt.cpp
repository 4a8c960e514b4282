// The assignment statement.
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/StatementVisitor.h"

#include <memory>
#include <string>

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/SmoothingPolicy.h"
#include "ast/expr/ZeroReplacement.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CallExpansion.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/ModuleCallExpansionSteps.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/UnrollCopy.h"
#include "ast/stmt/UnrollGenerate.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
#include "driver/Session.h"
#include "driver/TreeHost.h"
#include "module/SymbolKind.h"

namespace VLX {

AssignStmnt::AssignStmnt(TreeHost* context, const char* target, GenericExpr* value,
    ExprList* indices, const SourceLocation& location, int mark)
    : StatementRep(context, location, mark), target_(target),
      value_(replaceZeroByIntegerConst(value)), indices_(indices), path_(nullptr)
{
    setStatementKind(StmtKind::Assignment);
}

AssignStmnt::AssignStmnt(TreeHost* context, NameList* path, GenericExpr* value, ExprList* indices,
    const SourceLocation& location)
    : StatementRep(context, location, 0),
      target_(path != nullptr && !path->empty() ? path->back() : nullptr),
      value_(replaceZeroByIntegerConst(value)), indices_(indices), path_(path)
{
    setStatementKind(StmtKind::Assignment);
}

AssignStmnt::~AssignStmnt()
{
    delete value_;
    deleteExprList(indices_);
}

bool AssignStmnt::accept(StatementVisitor& visitor)
{
    return visitor.filter(*this) && visitor.enterAssign(*this) && visitor.visitAssign(*this);
}

void AssignStmnt::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    if (hasHierarchicalPath(path_))
        raiseErrorAtName(context(), target_, VLX_MSG(HierarchicalPathsNotSupported),
            joinHierarchicalPath(*path_, " ").c_str());
    auto* function = dynamic_cast<AnalogFunctionSpec*>(owner);
    int kind = owner != nullptr ? owner->getSymbolKind(target_) : 0;
    // A target the function does not know would be written nowhere.
    if (kind == SymbolNone)
        raiseErrorAtName(context(), target_, VLX_MSG(SymbolNameUndefined), nameText(target_));
    if (kind == SymbolStringParam)
        warnAtName(1, context(), target_, VLX_MSG(AttemptAssignValueInput), nameText(target_));
    else if (kind == SymbolIntArrayParam || kind == SymbolRealArrayParam)
        warnAtName(1, context(), target_, VLX_MSG(AttemptAssignValueArray), nameText(target_));
    Symbol* symbol = function != nullptr ? function->findVariable(nameText(target_)) : nullptr;
    resolveTarget(nameText(target_), symbol, kind);
    if (kind != SymbolReal && kind != SymbolRealArray) applySmoothingPolicy(context(), value_);
    value_->bindInAnalogFunction(this, owner);
    value_->checkAssignTypes(kind);
    if (indices_ != nullptr)
        checkTargetIndices(CheckOwner::Function, *indices_, rangeSelect_, kind, target_, this,
            owner, VLX_MSG(IndexIntegerValued));
    else if (isArrayVariableKind(kind))
        raiseErrorAtName(
            context(), target_, VLX_MSG(MissingArrayIndexAssignment), nameText(target_));
}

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

StatementRep* AssignStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    keep = true;
    CallList calls;
    gatherCalls(value_, *this, enclosingModule(function), calls);
    return calls.empty() ? this : wrapInExpansionBlock(calls, this, function, true);
}

StatementRep* AssignStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    CallList calls;
    gatherCalls(value_, *this, module, calls);
    return calls.empty() ? this : wrapInModuleExpansionBlock(calls, this, module, true);
}

StatementRep* AssignStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    checkNotGenerateIndex(*this, target_);
    std::unique_ptr<GenericExpr> value(cloneExprWith(value_, map));
    Target target = substitutedTarget(map, target_, indices_);
    AssignStmnt* copy;
    if (path_ != nullptr && target.name == target_) {
        copy = new AssignStmnt(context(), path_, value.release(), target.indices, location());
        if (mark()) copy->setMarked();
    } else {
        copy = new AssignStmnt(
            context(), target.name, value.release(), target.indices, location(), mark());
    }
    return withOwner(copy, *this);
}

} // namespace VLX
