// How a branch access binds in a module: finding its branch; and the evaluation-block check,
// which asks the type the module gave the branch.
#include <cstring>
#include <string>

#include "ast/expr/BranchValue.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TreeHost.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// Ties a branch access to a Branch of its module and later tells whether the evaluation block can
// handle that branch. Binding starts from the symbol kind of the first name: a net kind leads to
// the unnamed branch between the given nodes, kind 6 or 7 to a declared branch, and other kinds
// raise an error. The branch itself then classifies the access name, which decides the probe
// recorded on it. The support check reads the branch that binding stored, and reports support when
// there is none.
bool isNetKind(int kind)
{
    return kind == 1 || kind == 2 || kind == 8 || kind == 9;
}

} // namespace

void BranchValue::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    auto* module = dynamic_cast<ModuleRep*>(owner);
    const char* first = firstName_ ? firstName_ : "";
    checkVectorIndices(scope, owner);
    int kind = owner ? owner->getSymbolKind(first) : 0;
    if (isNetKind(kind)) {
        // The owner cannot be null here, since a null owner yields kind 0. The second name is
        // optional, but when given it must be a net too.
        if (secondName_ && !isNetKind(owner->getSymbolKind(secondName_)))
            raiseErrorAtName(context(), secondName_, VLX_MSG(IdentifierNetName), secondName_);
        ModuleRep& owning =
            moduleAtStage(module, ModuleStage::items, "the binding of a branch access", location());
        // An access that names the branch's nodes the other way round reads the negated quantity.
        bool swapped = false;
        branch_ = owning.getUnnamedBranch(accessName_, firstName_, firstIndex_.get(), secondName_,
            secondIndex_.get(), swapped, location());
        reversed_ = swapped;
    } else if (kind == 6 || kind == 7) {
        // A declared branch already fixes both of its nodes, so a second name has no place in the
        // access.
        if (secondName_) raiseCompileError(location(), VLX_MSG(IllegalSyntaxBranchAccess));
        ModuleRep& owning =
            moduleAtStage(module, ModuleStage::items, "the binding of a branch access", location());
        const char* element =
            owning.encodeVectorElementName(firstName_, firstIndex_.get(), location());
        branch_ = owning.resolveAccess(element, location());
    } else {
        raiseErrorAtName(context(), firstName_, VLX_MSG(IdentifierNeitherBranchNor), first, kind);
    }
    // Both lookups end here, and the switch below dereferences the branch.
    if (!branch_) raiseCompileError(location(), VLX_MSG(InternalBranchAccessNotBound));
    switch (branch_->accessKind(accessName_)) {
    case 1:
        branch_->notePotentialProbe();
        break;
    case 2: {
        branch_->noteFlowProbe(scope);
        // Equal names alone do not make the nodes equal: I(a[1], a[2]) is valid, while I(a, a) and
        // I(a[2], a[2]) are rejected. Indices are compared only when both are numeric literals,
        // whose values are known while binding.
        bool sameNodes = secondName_ && std::strcmp(first, secondName_) == 0;
        if (sameNodes) {
            GenericExpr* a = firstIndex_.get();
            GenericExpr* b = secondIndex_.get();
            bool identical = (!a && !b) ||
                (a && b && a->isNumericLiteral() && b->isNumericLiteral() &&
                    a->evaluateConstant() == b->evaluateConstant());
            if (identical)
                raiseErrorAtName(context(), firstName_, VLX_MSG(FlowAccessBetweenIdentical),
                    accessName_ ? accessName_ : "");
        }
        break;
    }
    default:
        raiseCompileError(
            location(), VLX_MSG(UnrecognizedAccessName), accessName_ ? accessName_ : "");
    }
}

namespace {

constexpr int kSwitchBranch = 3;

} // namespace

int BranchValue::checkEvalOptSupport(std::string& reason) const
{
    if (!branch_ || branch_->branchType() != kSwitchBranch) return EvalOptSupported;
    auto nodeName = [](const std::string& name) {
        return name.empty() ? std::string("<gnd>") : name;
    };
    // The text is appended, so reasons collected earlier by the caller survive. A node with an
    // empty name is shown as <gnd>.
    reason += branch_->name() + "(" + nodeName(branch_->firstNode()) + ", " +
        nodeName(branch_->secondNode()) + ") is a switch branch and it is not supported.";
    return EvalOptNotSupported;
}

} // namespace VLX
