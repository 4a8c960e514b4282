// Branch accesses: construction and copy (the whole access may be replaced by a map entry).
#include "ast/expr/BranchValue.h"

namespace VLX {

BranchValue::BranchValue(ParseContext* context, const char* accessName, const char* firstName,
                         GenericExpr* firstIndex, const char* secondName,
                         GenericExpr* secondIndex, const SourceLocation& location,
                         TopItem* owner)
    : GenericValue(context, owner, location),
      accessName_(accessName),
      firstName_(firstName),
      firstIndex_(firstIndex),
      secondName_(secondName),
      secondIndex_(secondIndex) {}

// seam: the access kind is the branch discipline's answer, known once binding finds the branch.
int BranchValue::accessKind() const { notYetBuilt("accessKind"); }

// seam: the support rules of branch accesses come with the support checks.
int BranchValue::checkEvalOptSupport(std::string&) const { notYetBuilt("checkEvalOptSupport"); }

GenericExpr* BranchValue::clone(const SubstitutionMap& map) const {
    auto replacement = map.find(" BranchValue");
    if (replacement != map.end()) return cloneExpr(replacement->second);
    std::unique_ptr<GenericExpr> first(cloneExprWith(firstIndex_.get(), map));
    std::unique_ptr<GenericExpr> second(cloneExprWith(secondIndex_.get(), map));
    return new BranchValue(context(), accessName_, firstName_, first.release(), secondName_,
                           second.release(), location(), parent());
}

}  // namespace VLX
