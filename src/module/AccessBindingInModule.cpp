// How net accesses bind in a module: the access-or-call resolved against the module's symbols,
// branch and port accesses finding their branches, and out-of-module nets recorded.
#include <cstring>

#include "ast/expr/AccessExpr.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/Discipline.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
#include "driver/TreeHost.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

// Decides between the two meanings of a name with arguments. A name the module knows as an analog
// function, by symbol kind or by findAnalogFunction, becomes a user call; anything else is taken
// as a net access. Without a module the function test is skipped, so the call can only be an
// access.
void AccessOrUserFuncCall::resolve(ModuleRep* module)
{
    const char* name = name_ ? name_ : "";
    if (module &&
        (module->getSymbolKind(name) == SymbolAnalogFunction || module->findAnalogFunction(name))) {
        resolveAsUserCall();
        return;
    }
    // An access names one net or a pair: V(a) and V(a, b) pass, while V() and V(a, b, c) raise.
    size_t count = arguments_ ? arguments_->size() : 0;
    if (count != 1 && count != 2)
        raiseCompileError(location(), VLX_MSG(InvalidNetAccessFunction), name);
    NameListFactory newNameList = [this] { return context() ? context()->newNameList() : nullptr; };
    // The references stay owned by this array and are destroyed when the function returns or
    // raises. makeAccessExpr gets bare pointers to them, the second one null for an access with
    // one argument.
    std::unique_ptr<NetRef> nets[2];
    for (size_t i = 0; i < count; ++i) {
        GenericExpr* argument = (*arguments_)[i];
        if (auto* identifier = dynamic_cast<SymbolicIdentifier*>(argument))
            nets[i].reset(identifier->toNetReference(module));
        else if (auto* text = dynamic_cast<StringConst*>(argument))
            nets[i].reset(text->toNetReference(newNameList));
        else
            raiseCompileError(location(), VLX_MSG(InvalidExpressionAccessCall), name);
    }
    setTarget(makeAccessExpr(
        context(), name_, nets[0].get(), nets[1].get(), module, newNameList, location()));
}

// Resolution happens at the first binding; a later one finds target() set and goes straight on to
// it. An owner that is not a module gives resolve a null module. Each path through resolve has to
// leave a target or raise, because the last line uses it at once.
void AccessOrUserFuncCall::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    if (!target()) resolve(dynamic_cast<ModuleRep*>(owner));
    target()->bindInModule(scope, owner);
}

namespace {

bool isNetKind(int kind)
{
    return kind == 1 || kind == 2 || kind == 8 || kind == 9;
}

} // namespace

// The symbol kind of the first name selects the route: a net kind looks up the unnamed branch of
// the nodes, kind 6 or 7 a named branch, and any other kind raises. Both routes set branch_, whose
// accessKind then tells whether the access name reads the potential (1) or the flow (2).
void BranchValue::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    auto* module = dynamic_cast<ModuleRep*>(owner);
    const char* first = firstName_ ? firstName_ : "";
    checkVectorIndices(scope, owner);
    int kind = owner ? owner->getSymbolKind(first) : 0;
    if (isNetKind(kind)) {
        // The first name alone chose this route, so a second name has to be tested as a net
        // separately.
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
        // A named branch already fixes its nodes, so a second name beside it is an error.
        if (secondName_) raiseCompileError(location(), VLX_MSG(IllegalSyntaxBranchAccess));
        ModuleRep& owning =
            moduleAtStage(module, ModuleStage::items, "the binding of a branch access", location());
        const char* element =
            owning.encodeVectorElementName(firstName_, firstIndex_.get(), location());
        branch_ = owning.resolveAccess(element, location());
    } else {
        raiseErrorAtName(context(), firstName_, VLX_MSG(IdentifierNeitherBranchNor), first, kind);
    }
    if (!branch_) raiseCompileError(location(), VLX_MSG(InternalBranchAccessNotBound));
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
            // Indices count as equal when both are absent or both are numeric literals of one
            // value. I(a[2], a[2]) therefore raises, while I(a[2], a[3]) and I(a[i], a[i]) pass.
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

// Access names are interned texts: compare their characters; a missing name matches nothing.
bool sameAccessName(const char* name, const char* access)
{
    return name != nullptr && access != nullptr && std::strcmp(name, access) == 0;
}

} // namespace

// The port's kind and index are checked first, then its discipline and the access name; the port
// branch is fetched and marked after all of them have passed.
void PortValue::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    auto* module = dynamic_cast<ModuleRep*>(owner);
    const char* port = portName_ ? portName_ : "";
    const char* access = accessName_ ? accessName_ : "";
    const Discipline* discipline = module ? module->nodeDiscipline(port) : nullptr;
    // A deprecated access through the discipline's potential name ends with a warning at most. The
    // early return leaves portBranch_, elementName_ and branchName_ as they were, so code that
    // uses them must allow for an access without a branch.
    if (deprecated_ && discipline && sameAccessName(discipline->potentialAccessName(), access)) {
        if (context())
            warnOrStrictErrorAtName(
                context(), portName_, VLX_MSG(VoltageAccessWillAlways), access, port, port);
        return;
    }
    int kind = owner ? owner->getSymbolKind(port) : 0;
    // Kind 1 takes no index. Kind 2 needs one, and it is bound before isStatic is asked, so that
    // the answer rests on resolved names.
    if (kind == 1) {
        if (index_) raiseCompileError(location(), VLX_MSG(IllegalUseArrayIndex), port);
    } else if (kind == 2) {
        if (!index_) raiseCompileError(location(), VLX_MSG(MissingVectorIndex), port);
        index_->bindInModule(scope, owner);
        if (!index_->isStatic())
            raiseCompileError(location(), VLX_MSG(VectorAccessIndexInvariant), port);
    } else {
        raiseCompileError(location(), VLX_MSG(AttemptAccessFlowNon), port);
    }
    // The discipline is also null when the owner is not a module, so this check is what permits
    // the uses of module below.
    if (!discipline) raiseCompileError(location(), VLX_MSG(AttemptAccessPortUnspecified), port);
    if (!sameAccessName(discipline->flowAccessName(), access))
        raiseCompileError(location(), VLX_MSG(AccessSpecifierDoesNot), access);
    const char* element = module->encodeVectorElementName(portName_, index_.get(), location());
    elementName_ = element ? element : "";
    portBranch_ = module->getPortBranch(element, location());
    // The element name p gives the branch name _pb_p.
    branchName_ = "_pb_" + elementName_;
    if (portBranch_) {
        portBranch_->noteFlowProbe(scope);
        portBranch_->addPotentialContribution(scope, nullptr);
    }
}

// No discipline is consulted here: the access name must be exactly V (kind 1) or I (kind 2). The
// module then records the path, with 2 when parameterNamed_ is set and 1 otherwise; for an owner
// that is not a module that step is skipped.
void ExternNetValue::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    if (index_) index_->bindInModule(scope, owner);
    const char* access = accessName_ ? accessName_ : "";
    if (std::strcmp(access, "V") == 0)
        accessKind_ = 1;
    else if (std::strcmp(access, "I") == 0)
        accessKind_ = 2;
    else
        raiseCompileError(location(), VLX_MSG(UnrecognizedAccessName), access);
    if (auto* module = dynamic_cast<ModuleRep*>(owner))
        module->addNetOomr(path_, index_.get(), parameterNamed_ ? 2 : 1, accessKind_ == 2);
}

} // namespace VLX
