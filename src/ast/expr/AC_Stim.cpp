// Small-signal stimuli: reading the argument list, usage masks of the arguments, copy and the
// visitor's entry.
#include "ast/expr/AC_Stim.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprAction.h"
#include "ast/expr/StringConst.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TreeHost.h"

namespace VLX {

namespace {

// Deletes the list and the entries from `next` on, which no node took over.
void releaseRest(ExprList* list, size_t next)
{
    // Entries before `next` are either deleted names or expressions already held by the node's
    // slots, so touching them here would free them twice.
    for (size_t i = next; i < list->size(); ++i) delete (*list)[i];
    delete list;
}

} // namespace

// Used by clone(), which fills in the names, slots and registration data afterwards.
AC_Stim::AC_Stim(TreeHost* context, const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location)
{
    if (context) context->noteAcStim();
}

// Leading string constants become analysis names and the rest fill the slots in order. For
// ac_stim("ac", 1, 0) the names are {"ac"}, slot 0 holds 1 and slot 1 holds 0. A null list leaves
// the stimulus empty.
AC_Stim::AC_Stim(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location)
{
    if (context) context->noteAcStim();
    if (!arguments) return;
    // ac_stim() arrives as one omitted argument: an empty stimulus.
    if (arguments->size() == 1 && !arguments->front()) {
        delete arguments;
        return;
    }
    int taken = 0;
    for (size_t i = 0; i < arguments->size(); ++i) {
        GenericExpr* argument = (*arguments)[i];
        if (auto* name = exprAs<StringConst>(argument)) {
            // Names must come before the first expression. Location and text are copied first
            // because releaseRest() deletes this very node.
            if (taken > 0) {
                SourceLocation at = name->location();
                std::string text = name->text() ? name->text() : "";
                releaseRest(arguments, i);
                raiseCompileError(at, VLX_MSG(AnalysisArgumentAcStim), text.c_str());
            }
            analysisNames_.emplace_back(name->text() ? name->text() : "");
            delete name;
            continue;
        }
        // A fifth expression is refused before it is stored. An omitted argument has no location
        // of its own, so the call's is reported.
        if (taken == 4) {
            SourceLocation at = argument ? argument->location() : location;
            releaseRest(arguments, i);
            raiseCompileError(at, VLX_MSG(ExtraArgumentAcStim));
        }
        // An omitted argument still uses up a slot, so later ones keep their positions.
        expressions_[taken++].reset(argument);
    }
    delete arguments;
}

// Slots may be empty, so each is tested; the stimulus itself comes last.
void AC_Stim::applyPostOrder(ExprAction& action)
{
    for (auto& expression : expressions_)
        if (expression) expression->applyPostOrder(action);
    action.apply(*this);
}

void AC_Stim::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(AcStimNotAllowed));
}

void AC_Stim::bindInAnalogFunction(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(AcStimNotAllowedInside));
}

// The unique_ptr frees a half-filled copy if cloning an expression raises. Index and name are
// carried over, so the copy refers to the same registered stimulus.
GenericExpr* AC_Stim::clone(const SubstitutionMap& map) const
{
    // The copy notes the stimulus in the parse context as construction does.
    std::unique_ptr<AC_Stim> copy(new AC_Stim(context(), location(), parent()));
    copy->analysisNames_ = analysisNames_;
    for (int slot = 0; slot < 4; ++slot)
        copy->expressions_[slot].reset(cloneExprWith(expressions_[slot].get(), map));
    copy->stimulusIndex_ = stimulusIndex_;
    copy->stimulusName_ = stimulusName_;
    return copy.release();
}

bool AC_Stim::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
