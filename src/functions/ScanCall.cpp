// $fscanf and $sscanf: construction and binding checks, and the rewrite of a $sscanf over a string
// literal.
#include "functions/ScanCall.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/FormatString.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "functions/FileCall.h"
#include "module/ModuleRep.h"

namespace VLX {

// Builds and binds scan calls and finds them inside expressions. The constructor splits the
// argument list into descriptor or source, format and targets, all pointing into that list.
// Binding then checks the operand types and may turn a $sscanf over a literal into
// LiteralStringScan, which changes the roles of the arguments. Code that depends on the variant,
// such as the count slot and the written variables, therefore gives its final answer only after
// binding.
SysCall_scanf::SysCall_scanf(TreeHost* context, ExprList* arguments, int variant,
    const SourceLocation& location, TopItem* owner)
    : SystemCallConstArgs(context, variant == FileScan ? "$fscanf" : "$sscanf", arguments, location,
          owner, ValueInteger),
      variant_(variant)
{
    // Sets the session's mark that scanCallsIn tests before it walks an expression; without it the
    // call would not be found there.
    if (context != nullptr) context->session().noteScanCall();
    if (argumentCount() < 2) raiseCompileError(location, VLX_MSG(ScanfCallExpectsMinimum));
    GenericExpr* first = argument(0);
    if (first == nullptr) {
        if (variant == FileScan) raiseCompileError(location, VLX_MSG(FirstArgumentFscanfInteger));
        raiseCompileError(location, VLX_MSG(FirstArgumentSscanfString));
    }
    (variant == FileScan ? fdArg_ : sourceArg_) = first;
    // Taken as the format for now. For a $sscanf over a literal this is really the first target,
    // which bindOperands sorts out.
    formatArg_ = argument(1);
    if (formatArg_ == nullptr) raiseCompileError(location, VLX_MSG(SecondArgumentScanfFormat));
    for (int i = 2; i < argumentCount(); ++i) {
        GenericExpr* target = argument(i);
        if (target == nullptr || exprAs<StringConst>(target) != nullptr)
            raiseCompileError(location, VLX_MSG(InvalidArgumentScanfTarget));
        // Targets must be names, as each is kept as a SymbolicIdentifier; an expression such as a
        // + b is refused.
        auto* identifier = exprAs<SymbolicIdentifier>(target);
        if (identifier == nullptr)
            raiseCompileError(target->location(), VLX_MSG(TargetsScanfVariables));
        targets_.push_back(identifier);
    }
}

// The constructor assigns the roles afresh from the list. A clone of a rewritten literal scan thus
// has its literal back as source and must be bound to be rewritten again.
GenericExpr* SysCall_scanf::clone(const SubstitutionMap& map) const
{
    return new SysCall_scanf(context(), cloneArguments(map), variant_, location(), parent());
}

template <typename Bind>
void SysCall_scanf::bindOperands(Bind bind)
{
    // At most one of fdArg_ and sourceArg_ is set. After the literal rewrite both are null, so
    // binding the call again does not shift the targets twice.
    if (fdArg_ != nullptr) {
        bind(fdArg_);
        if (fdArg_->valueType() != ValueInteger)
            raiseCompileError(fdArg_->location(), VLX_MSG(FirstArgumentFscanfIntegerValued));
    } else if (sourceArg_ != nullptr) {
        bind(sourceArg_);
        if (exprAs<StringConst>(sourceArg_) != nullptr) {
            // $sscanf("text", a, b...): the literal is the format and every further argument
            // a target passed by value.
            auto* first = exprAs<SymbolicIdentifier>(formatArg_);
            if (first == nullptr)
                raiseCompileError(formatArg_->location(), VLX_MSG(TargetsScanfVariables));
            variant_ = LiteralStringScan;
            // The second argument goes to the front to keep the written order: for ("text", a, b)
            // the targets were [b] and become [a, b].
            targets_.insert(targets_.begin(), first);
            formatArg_ = sourceArg_;
            sourceArg_ = nullptr;
        } else if (!isAssignableVariableExpr(sourceArg_) || !sourceArg_->isStringValued()) {
            raiseCompileError(location(), VLX_MSG(FirstArgumentSscanfString));
        }
    }
    // In the literal form the format is the former source, already bound and known to be a
    // literal.
    if (variant_ != LiteralStringScan) {
        bind(formatArg_);
        if (exprAs<StringConst>(formatArg_) == nullptr)
            raiseCompileError(formatArg_->location(), VLX_MSG(FormatStringsBasedString));
    }
    // Comes last so that a target moved in by the rewrite is bound as well.
    for (SymbolicIdentifier* target : targets_) bind(target);
}

void SysCall_scanf::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    ModuleRep* module = requireModule();
    module->markUsesScanf();
    bindOperands([&](GenericExpr* e) { e->bindInModule(scope, owner); });
    // Must follow bindOperands, which may change the variant; a literal scan takes no slot and
    // keeps -1.
    if (variant_ != LiteralStringScan) countSlot_ = module->allocateScanCountIndex();
}

void SysCall_scanf::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    ModuleRep* module = nullptr;
    // Inside an analog function the module is reached through the function; with any other owner
    // it is the required module. Both branches mark it and leave it in module for the slot below.
    if (auto* function = dynamic_cast<AnalogFunctionSpec*>(owner))
        module = markModuleUsesScanf(function);
    else
        (module = requireModule())->markUsesScanf();
    bindOperands([&](GenericExpr* e) { e->bindInAnalogFunction(scope, owner); });
    if (variant_ != LiteralStringScan) countSlot_ = module->allocateScanCountIndex();
}

void SysCall_scanf::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(FscanfCallNotAllowed));
}

void SysCall_scanf::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    // The call and its operands; the data-flow read collection leaves the targets out itself,
    // since they are written, not read.
    collectNode(found, predicate);
    // The null-tolerant helper is needed because a file scan has no source, a string scan has no
    // descriptor and a rewritten literal scan has neither.
    gatherIfPresent(fdArg_, found, predicate);
    gatherIfPresent(sourceArg_, found, predicate);
    gatherIfPresent(formatArg_, found, predicate);
    for (SymbolicIdentifier* target : targets_) target->collectMatching(found, predicate);
}

void SysCall_scanf::collectWrittenVariables(ExprCollection& written)
{
    // The literal form takes its targets by value, so it writes none of them.
    if (variant_ == LiteralStringScan) return;
    for (SymbolicIdentifier* target : targets_) written.push_back(target);
}

std::vector<SysCall_scanf*> scanCallsIn(GenericExpr& expression)
{
    // Most models scan nothing: the expressions of a run that has made no scan call are not
    // walked. One made outside a run is searched.
    TreeHost* host = expression.context();
    if (host != nullptr && !host->session().madeScanCalls()) return {};
    ExprCollection found;
    expression.collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return node.asSystemCall() != nullptr && dynamic_cast<const SysCall_scanf*>(&node);
    });
    std::vector<SysCall_scanf*> calls;
    // The cast is sound because the predicate above admits only SysCall_scanf nodes.
    for (GenericExpr* node : found) calls.push_back(static_cast<SysCall_scanf*>(node));
    return calls;
}

std::set<const GenericExpr*> scanTargetsIn(GenericExpr& expression)
{
    std::set<const GenericExpr*> targets;
    for (SysCall_scanf* call : scanCallsIn(expression)) {
        ExprCollection written;
        call->collectWrittenVariables(written);
        // The set holds nodes, not variables: two scans into the same variable give two entries.
        // The pointers belong to the expression and are valid only as long as it is.
        targets.insert(written.begin(), written.end());
    }
    return targets;
}

bool SysCall_scanf::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
