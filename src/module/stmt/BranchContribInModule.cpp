// Contributions in a module: the context checks of their branches and values, their
// registration with the module and the index checks of the vector nets they name.
#include <string>
#include <utility>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SmoothingPolicy.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/DeclarationItem.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/ModuleCallExpansionSteps.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"
#include "module/stmt/StatementModuleSteps.h"

namespace VLX {

namespace {

const CompilerSettings& checkSettingsOf(TreeHost* context)
{
    return context->session().options().settings();
}

bool isNetAccessKind(int kind)
{
    return kind == SymbolScalarPort || kind == SymbolVectorPort || kind == SymbolInternalNode ||
        kind == SymbolVectorNode;
}

// The registration of a contribution with its branch: a potential of literal zero, any other
// potential, or a flow, each with the guard of the top-level `if` it lies under.
void recordContribution(Branch* branch, int accessKind, StatementRep* statement,
    const GenericExpr* value, const IfBranchGuard* guard)
{
    if (accessKind == 2)
        branch->addFlowContribution(statement, guard);
    else if (value != nullptr && value->isNumericLiteral() && value->evaluateConstant() == 0.0)
        branch->addZeroPotentialContribution(statement, guard);
    else
        branch->addPotentialContribution(statement, guard);
}

// "_netoomr" and the index of the module's reference to a net named by an out-of-module path,
// registered here with its subscript, which must be static.
const char* outOfModuleNetName(ModuleRep& module, const ContribNet& net, StatementRep* scope)
{
    if (net.index != nullptr) net.index->bindInModule(scope, &module);
    module.staticRangeValue(net.path, nullptr, nullptr, 0, net.index, 1, false);
    int index = module.findNetOomr(net.path, net.index, 1, 0);
    if (index < 0) raiseCompileError(scope->location(), VLX_MSG(InternalOutModuleNetContribution));
    return scope->context()->internName(("_netoomr" + std::to_string(index)).c_str());
}

} // namespace

void BranchContribStmnt::checkInModule(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    attach(owner, parent);
    ModuleRep* module = requireCheckedModule(owner, location());
    TopStmntContainer* top = topContainer();
    if (top == nullptr || top->kind() != 1)
        raiseCompileError(location(), VLX_MSG(BranchContributionsOutsideAnalog));
    checkVectorIndices(module);

    const char* first = nameText(first_.name);
    int kind = module->getSymbolKind(first);
    bool outOfModule = hasHierarchicalPath(first_.path) || hasHierarchicalPath(second_.path);
    bool reversed = false;
    if (isNetAccessKind(kind) || outOfModule) {
        if (second_.name != nullptr && !hasHierarchicalPath(second_.path) &&
            !isNetAccessKind(module->getSymbolKind(second_.name)))
            raiseErrorAtName(context(), second_.name, VLX_MSG(IdentifierNetName), second_.name);
        // A net outside the module is the unknown of its registered reference; its subscript
        // belongs to the reference, not to a local vector.
        GenericExpr* firstIndex = first_.index;
        GenericExpr* secondIndex = second_.index;
        if (hasHierarchicalPath(first_.path)) {
            first_.name = outOfModuleNetName(*module, first_, this);
            firstIndex = nullptr;
        }
        if (hasHierarchicalPath(second_.path)) {
            second_.name = outOfModuleNetName(*module, second_, this);
            secondIndex = nullptr;
        }
        branch_ = module->getUnnamedBranch(
            accessName_, first_.name, firstIndex, second_.name, secondIndex, reversed, location());
    } else {
        if (kind != SymbolBranch && kind != SymbolVectorBranch)
            raiseErrorAtName(
                context(), first_.name, VLX_MSG(IdentifierNeitherBranchNor), first, kind);
        if (second_.name != nullptr)
            raiseErrorAtName(context(), second_.name, VLX_MSG(IllegalSyntaxBranchAccess));
        const char* element = module->encodeVectorElementName(first, first_.index, location());
        branch_ = module->resolveAccess(element, location());
    }
    if (branch_ == nullptr)
        raiseCompileError(location(), VLX_MSG(InternalBranchContributionNotFound));
    // The module loads no equation of a probe node: its branches have no entries to load into.
    for (const std::string* node : {&branch_->firstNode(), &branch_->secondNode()})
        if (!node->empty() && module->isProbeNode(node->c_str()))
            raiseCompileError(location(), VLX_MSG(CannotContributeProbeNode), node->c_str());
    if (reversed) {
        std::swap(first_, second_);
        value_ = new UnaryNegation(context(), value_, value_->location(), nullptr);
    }

    value_->bindInModule(this, module);
    accessKind_ = branch_->accessKind(accessName_);
    if (accessKind_ == 0)
        raiseErrorAtName(
            context(), accessName_, VLX_MSG(UnrecognizedAccessName), nameText(accessName_));
    if (accessKind_ == 1) {
        bool firstGround = first_.name == nullptr || module->isGroundNode(first_.name);
        bool secondGround = second_.name == nullptr || module->isGroundNode(second_.name);
        if (firstGround && secondGround && !hasHierarchicalPath(first_.path) &&
            !hasHierarchicalPath(second_.path))
            raiseErrorAtName(context(), first_.name ? first_.name : accessName_,
                VLX_MSG(CannotContributeGround));
    }
    if (guard != nullptr) guard_ = *guard;
    recordContribution(branch_, accessKind_, this, value_, guard);

    const CompilerSettings& settings = checkSettingsOf(context());
    for (StatementRep* up = parentStatement(); up != nullptr && up != top;
         up = up->parentStatement()) {
        auto* eventBlock = dynamic_cast<EventBlockStmnt*>(up);
        if (eventBlock == nullptr || settings.allowContribInEvent()) continue;
        if (settings.allowContribInGlobalEvent() && !eventBlock->hasNonStepEvent()) continue;
        raiseCompileError(location(), VLX_MSG(ContributionStatementsShouldNot));
    }
}

namespace {

bool isVectorKind(int kind)
{
    return kind == SymbolVectorPort || kind == SymbolVectorBranch || kind == SymbolVectorNode;
}

bool hasOutOfModulePath(const ContribNet& net)
{
    return net.path != nullptr && net.path->size() > 1;
}

} // namespace

void BranchContribStmnt::checkVectorIndices(ModuleRep* module)
{
    if (module == nullptr) return;
    // A vector must be indexed by a genvar expression; anything else may not be indexed.
    auto checkNet = [&](const ContribNet& net, bool vector) {
        if (vector) {
            if (net.index == nullptr)
                raiseErrorAtName(context(), net.name, VLX_MSG(MissingVectorIndex), net.name);
            net.index->bindInModule(this, module);
            if (!net.index->isGenvarExpression())
                raiseErrorAtName(context(), net.name, VLX_MSG(VectorAccessIndexGenvar), net.name);
        } else if (net.index != nullptr) {
            raiseErrorAtName(context(), net.name, VLX_MSG(IllegalAccess), net.name);
        }
    };
    // A net named by an out-of-module path carries the subscript of its reference, which the
    // contribution check registers.
    const bool firstLocal = first_.name != nullptr && !hasOutOfModulePath(first_);
    const int firstKind = firstLocal ? module->getSymbolKind(first_.name) : 0;
    if (firstLocal) checkNet(first_, isVectorKind(firstKind));
    if (second_.name == nullptr || hasOutOfModulePath(second_)) return;
    const int secondKind = module->getSymbolKind(second_.name);
    checkNet(second_,
        secondKind == SymbolVectorNode || secondKind == SymbolVectorPort ||
            firstKind == SymbolVectorBranch);
}

StatementRep* BranchContribStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    CallList calls;
    gatherCalls(value_, *this, module, calls);
    if (calls.empty()) return this;
    setMarked();
    return wrapInModuleExpansionBlock(calls, this, module, true);
}

} // namespace VLX
