// The branch contribution statement in its direct and indirect forms.
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/StatementVisitor.h"

#include <memory>

#include "ast/expr/AccessExpr.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/ParseAllocations.h"
#include "ast/expr/ZeroReplacement.h"
#include "ast/stmt/BranchCensus.h"
#include "ast/stmt/CallExpansion.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/StatementDebugText.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/UnrollCopy.h"
#include "driver/ground/CompilerError.h"

namespace VLX {

namespace {

// The net's name and path, and its index taken out of the record.
ContribNet takeNet(NetRef* net)
{
    ContribNet taken;
    // An absent net gives a record of null pointers, whose null index the destructor can delete
    // harmlessly.
    if (net == nullptr) return taken;
    taken.name = net->name;
    taken.path = net->path;
    taken.index = net->index;
    // The index now belongs to the statement, which deletes it; clearing the record's pointer
    // keeps it from having two owners.
    net->index = nullptr;
    return taken;
}

// The net's name and path, and a copy of its index.
ContribNet copyNet(const NetRef* net)
{
    ContribNet copied;
    if (net == nullptr) return copied;
    copied.name = net->name;
    copied.path = net->path;
    copied.index = cloneExpr(net->index);
    return copied;
}

} // namespace

BranchContribStmnt::BranchContribStmnt(TreeHost* context, const char* accessName, NetRef* first,
    NetRef* second, GenericExpr* value, const SourceLocation& location)
    : StatementRep(context, location, 0), value_(replaceZeroByIntegerConst(value)),
      first_(takeNet(first)), second_(takeNet(second)), accessName_(accessName)
{
    setStatementKind(StmtKind::Contribution);
}

BranchContribStmnt::BranchContribStmnt(TreeHost* context, const char* accessName, NetRef* first,
    NetRef* second, GenericExpr* left, GenericExpr* right, ParseAllocations* allocations,
    const SourceLocation& location)
    : StatementRep(context, location, 0), first_(copyNet(first)), second_(copyNet(second)),
      accessName_(accessName)
{
    setStatementKind(StmtKind::Contribution);
    // Both operands are owned from here on, so an exception while the access node is built frees
    // them.
    std::unique_ptr<GenericExpr> ownedLeft(left);
    std::unique_ptr<GenericExpr> ownedRight(right);
    try {
        // The access node takes the records' indices; the statement keeps its own copies.
        std::unique_ptr<GenericExpr> target(makeAccessExpr(
            context, accessName, first, second, nullptr,
            [allocations] { return allocations->newNameList(); }, location));
        // Read before the release below, since ownedLeft is null afterwards.
        SourceLocation differenceLocation = ownedLeft ? ownedLeft->location() : location;
        // The equation left == right is stored as a direct contribution of acc + (left - right):
        // the target's own access cancels out, which leaves left - right = 0 to be solved. Later
        // passes thus see one value_ for both forms.
        auto* difference = new SubtractExpr(
            context, ownedLeft.release(), ownedRight.release(), differenceLocation, nullptr);
        value_ = new AddExpr(context, target.release(), difference, location, nullptr);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the copied indices are freed
        // by hand; value_ is still null, being assigned last.
        delete first_.index;
        delete second_.index;
        throw;
    }
}

BranchContribStmnt::~BranchContribStmnt()
{
    // Only the value and the two indices are owned; names, paths and branch_ are left alone.
    delete value_;
    delete first_.index;
    delete second_.index;
}

bool BranchContribStmnt::accept(StatementVisitor& visitor)
{
    return visitor.filter(*this) && visitor.enterBranchContrib(*this) &&
        visitor.visitBranchContrib(*this);
}

void BranchContribStmnt::branchCensus(BranchCensus& census)
{
    if (branch_ == nullptr) return;
    // Taken alone, a contribution is certain; "sometimes" arises only when alternatives are
    // merged. Note that set replaces the flags already held for the branch instead of merging
    // them.
    census.set(branch_, accessKind_ == 1 ? CensusPotentialAlways : CensusFlowAlways);
}

void BranchContribStmnt::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(ContributionsNotAllowedWithin));
}

void BranchContribStmnt::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(ContributionsNotAllowedWithinParamsets));
}

void BranchContribStmnt::debugPrint(std::string& text, int /*depth*/) const
{
    name(text, accessName_);
    text += "(";
    name(text, first_.name);
    // Only names are printed, so two elements of one vector net read the same here.
    if (second_.name != nullptr) {
        text += ", ";
        text += second_.name;
    }
    text += ")";
}

StatementRep* BranchContribStmnt::expandCallsInFunction(AnalogFunctionSpec*, bool& keep)
{
    // No calls are gathered from the value, because checkInAnalogFunction reports every
    // contribution in a function as an error.
    keep = true;
    return this;
}

StatementRep* BranchContribStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    // Held by a smart pointer so that the cloned value is freed if cloning an index throws.
    std::unique_ptr<GenericExpr> value(cloneExprWith(value_, map));
    NetRef first(first_.name, cloneExprWith(first_.index, map), first_.path);
    NetRef second(second_.name, cloneExprWith(second_.index, map), second_.path);
    // The direct constructor also serves copies of the indirect form, whose value_ already
    // contains the whole sum. It takes the cloned indices out of the local records, and a net with
    // neither name nor path is passed as null, as for the second net of a one-net access. It
    // leaves branch_ null and accessKind_ 0.
    auto* copy = new BranchContribStmnt(context(), accessName_,
        first_.name || first_.path ? &first : nullptr,
        second_.name || second_.path ? &second : nullptr, value.release(), location());
    return withOwner(copy, *this);
}

void BranchContribStmnt::propagateFlags()
{
    propagateDependencyFlags(value_, outStateTable(), kAllEvalBits, kAllOutputBits);
    // The indices select nets and are not part of the contributed quantity, so they pass on the
    // evaluation bits but no output bits.
    propagateDependencyFlags(first_.index, outStateTable(), kAllEvalBits, 0);
    propagateDependencyFlags(second_.index, outStateTable(), kAllEvalBits, 0);
}

} // namespace VLX
