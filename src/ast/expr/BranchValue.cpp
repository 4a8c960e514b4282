// Branch accesses: construction and copy (the whole access may be replaced by a map entry).
#include "ast/expr/BranchValue.h"

#include <cstring>

#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

BranchValue::BranchValue(TreeHost* context, const char* accessName, const char* firstName,
    GenericExpr* firstIndex, const char* secondName, GenericExpr* secondIndex,
    const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), accessName_(accessName), firstName_(firstName),
      firstIndex_(firstIndex), secondName_(secondName), secondIndex_(secondIndex)
{
}

int BranchValue::accessKind() const
{
    // The access kind is the answer of the branch's discipline, known once binding found it.
    if (!branch_) notYetBuilt("accessKind");
    return branch_->accessKind(accessName_);
}

void BranchValue::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(BranchValueAccessForbidden));
}

void BranchValue::bindInAnalogFunction(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(BranchValueAccessForbiddenInside));
}

namespace {

bool isNetKind(int kind)
{
    return kind == 1 || kind == 2 || kind == 8 || kind == 9;
}

} // namespace

void BranchValue::checkVectorIndex(
    const char* name, GenericExpr* index, StatementRep* scope, TopItem* owner)
{
    int kind = owner ? owner->getSymbolKind(name) : 0;
    if (kind == 2 || kind == 7 || kind == 9) {
        if (!index) raiseErrorAtName(context(), name, VLX_MSG(MissingVectorIndex), name);
        index->bindInModule(scope, owner);
        if (!index->isGenvarExpression())
            raiseErrorAtName(context(), name, VLX_MSG(VectorAccessIndexGenvar), name);
    } else if (index) {
        raiseErrorAtName(context(), name, VLX_MSG(IllegalAccess), name);
    }
}

void BranchValue::checkVectorIndices(StatementRep* scope, TopItem* owner)
{
    checkVectorIndex(firstName_, firstIndex_.get(), scope, owner);
    if (secondName_) checkVectorIndex(secondName_, secondIndex_.get(), scope, owner);
}

void BranchValue::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    auto* module = dynamic_cast<ModuleRep*>(owner);
    const char* first = firstName_ ? firstName_ : "";
    checkVectorIndices(scope, owner);
    int kind = owner ? owner->getSymbolKind(first) : 0;
    if (isNetKind(kind)) {
        if (secondName_ && !isNetKind(owner->getSymbolKind(secondName_)))
            raiseErrorAtName(context(), secondName_, VLX_MSG(IdentifierNetName), secondName_);
        if (!module) notYetBuilt("bindInModule");
        // An access that names the branch's nodes the other way round reads the negated quantity.
        bool swapped = false;
        branch_ = module->getUnnamedBranch(accessName_, firstName_, firstIndex_.get(), secondName_,
            secondIndex_.get(), swapped, location());
        reversed_ = swapped;
    } else if (kind == 6 || kind == 7) {
        if (secondName_) raiseCompileError(location(), VLX_MSG(IllegalSyntaxBranchAccess));
        if (!module) notYetBuilt("bindInModule");
        const char* element =
            module->encodeVectorElementName(firstName_, firstIndex_.get(), location());
        branch_ = module->resolveAccess(element, location());
    } else {
        raiseErrorAtName(context(), firstName_, VLX_MSG(IdentifierNeitherBranchNor), first, kind);
    }
    if (!branch_) notYetBuilt("bindInModule");
    switch (branch_->accessKind(accessName_)) {
    case 1:
        branch_->notePotentialProbe();
        break;
    case 2: {
        branch_->noteFlowProbe(scope);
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

GenericExpr* BranchValue::clone(const SubstitutionMap& map) const
{
    auto replacement = map.find(" BranchValue");
    if (replacement != map.end()) return cloneExpr(replacement->second);
    std::unique_ptr<GenericExpr> first(cloneExprWith(firstIndex_.get(), map));
    std::unique_ptr<GenericExpr> second(cloneExprWith(secondIndex_.get(), map));
    return new BranchValue(context(), accessName_, firstName_, first.release(), secondName_,
        second.release(), location(), parent());
}

} // namespace VLX
