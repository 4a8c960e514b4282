// The records, reads and branch merges of the memory-state analysis.
#include "deriv/FlowContext.h"

#include "ast/expr/BranchValue.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/StatementRep.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "functions/FileCall.h"
#include "functions/RandomCall.h"
#include "functions/ScanCall.h"
#include "functions/SimulatorQuery.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace {

// A temporary of an inline expansion: the module's symbol says so; a name the module does
// not hold (a temporary of an expansion inside an analog function) by its prefix.
bool isFunctionTemporary(const std::string& name, const VLX::ModuleRep* module)
{
    if (std::string_view(name).substr(0, 6) != "_ufnid") return false;
    const VLX::Symbol* symbol = module ? module->findSymbol(name) : nullptr;
    return symbol == nullptr || symbol->isExpansionTemp();
}

bool isReadVariableKind(int kind)
{
    return kind == VLX::SymbolReal || kind == VLX::SymbolInteger || kind == VLX::SymbolString ||
        kind == VLX::SymbolRealArray || kind == VLX::SymbolIntegerArray;
}

bool isBranchAccess(const VLX::GenericExpr& node)
{
    return node.isBranchAccess();
}

bool isWritingCall(const VLX::GenericExpr& node)
{
    // A cheap test first: the casts below run only for system calls.
    if (node.asSystemCall() == nullptr) return false;
    return dynamic_cast<const VLX::SysCall_fgets*>(&node) != nullptr ||
        dynamic_cast<const VLX::SysCall_scanf*>(&node) != nullptr ||
        dynamic_cast<const VLX::RandomCallBase*>(&node) != nullptr;
}

// The variable a call argument names as a target, or null when there is nothing to record: no
// identifier, a parameter, or a symbol whose assign state is 2. An identifier without a symbol is
// still accepted.
const VLX::SymbolicIdentifier* assignedVariable(const VLX::GenericExpr* node)
{
    auto* identifier = VLX::exprAs<const VLX::SymbolicIdentifier>(node);
    if (identifier == nullptr || identifier->isParameterKind()) return nullptr;
    const VLX::Symbol* symbol = identifier->symbol();
    if (symbol != nullptr && symbol->assignState() == 2) return nullptr;
    return identifier;
}

// A seed variable of a random call keeps its value from one evaluation to the next; the targets
// of $fgets and of scan calls are assigned without reading anything.
void recordCallTargets(FlowContext& flow, VLX::GenericExpr& call)
{
    if (auto* random = dynamic_cast<VLX::RandomCallBase*>(&call)) {
        if (const VLX::SymbolicIdentifier* seed = assignedVariable(random->seed()))
            flow.addMemoryState(seed->resolvedName());
        return;
    }
    if (auto* gets = dynamic_cast<VLX::SysCall_fgets*>(&call)) {
        if (const VLX::SymbolicIdentifier* target = assignedVariable(gets->stringArg()))
            flow.recordAssignmentNoDeps(target->resolvedName());
        return;
    }
    if (auto* scan = dynamic_cast<VLX::SysCall_scanf*>(&call)) {
        // A scan of a literal writes nothing: it reads its arguments.
        VLX::ExprCollection written;
        scan->collectWrittenVariables(written);
        for (const VLX::GenericExpr* target : written)
            if (const VLX::SymbolicIdentifier* variable = assignedVariable(target))
                flow.recordAssignmentNoDeps(variable->resolvedName());
    }
}

} // namespace

FlowContext::FlowContext() = default;

// With a module, the memory states and init variables are the module's own tables, so what this
// context and its children add or erase there takes effect in the module at once.
FlowContext::FlowContext(VLX::ModuleRep* module, int level) : module_(module), level_(level)
{
    if (module != nullptr) {
        memoryStates_ = &module->memoryStateSet();
        initVariables_ = &module->initVariables();
    }
}

// The child shares the parent's tables and name numbering, so a NameNumber means the same name in
// both and folds can compare numbers. Its own records, reads and touched names start empty. It
// keeps the parent's address, so the parent must outlive it.
FlowContext::FlowContext(FlowContext& parent, bool isStatic)
    : module_(parent.module_), level_(parent.level_), isStatic_(isStatic), parent_(&parent),
      memoryStates_(parent.memoryStates_), initVariables_(parent.initVariables_),
      evalReads_(parent.evalReads_), names_(parent.names_)
{
}

bool FlowContext::minimizeMemory() const
{
    if (module_ == nullptr) return false;
    // The session's setting takes precedence; the module's own flag is asked only when the module
    // has no context.
    if (module_->context() != nullptr)
        return module_->context()->session().options().settings().minimizeMemory();
    return module_->minimizeMemory();
}

FlowContext::NameNumber FlowContext::numberOf(const std::string& name) const
{
    // A number is the position of the name in `names`: the first new name gets 0, the next 1.
    // Numbers are not reused, and a repeated request for the latest name skips the table lookup.
    NameNumbers& table = *names_;
    if (table.lastName != nullptr && *table.lastName == name) return table.lastNumber;
    auto [found, added] =
        table.numbers.try_emplace(name, static_cast<NameNumber>(table.names.size()));
    if (added) table.names.push_back(&found->first);
    table.lastName = &found->first;
    table.lastNumber = found->second;
    return found->second;
}

// The parents of a context do not change while it is in use, so what a walk up the chain finds
// for a name is remembered in every context it passes: an else-if chain of N arms is a chain of N
// contexts, and each asks for the names of its arm once instead of walking to the top each time.
const FlowContext::VariableRecord* FlowContext::findRecord(NameNumber name) const
{
    auto own = variables_.find(name);
    if (own != variables_.end()) return &own->second;
    // The walk stops at the first context it does not pass.
    const VariableRecord* result = nullptr;
    // `stop` ends as the context where the answer was found, or the outermost one when there is
    // none. For C inside B inside A with the record in A, both C and B remember it and A does not
    // need to.
    const FlowContext* stop = this;
    for (const FlowContext* context = this; context->parent_ != nullptr;) {
        auto known = context->inheritedRecords_.find(name);
        if (known != context->inheritedRecords_.end()) {
            result = known->second;
            break;
        }
        context = context->parent_;
        stop = context;
        auto found = context->variables_.find(name);
        if (found != context->variables_.end()) {
            result = &found->second;
            break;
        }
    }
    // A null result is remembered too, so a name without a record costs the full walk once.
    for (const FlowContext* context = this; context != stop; context = context->parent_)
        context->inheritedRecords_.emplace(name, result);
    return result;
}

bool FlowContext::hasRead(NameNumber name) const
{
    // True when this context or one around it has noted a read of the name, whatever kind of read
    // it was. The walk and its memory follow findRecord.
    if (reads_.count(name) != 0) return true;
    bool result = false;
    const FlowContext* stop = this;
    for (const FlowContext* context = this; context->parent_ != nullptr;) {
        auto known = context->inheritedReads_.find(name);
        if (known != context->inheritedReads_.end()) {
            result = known->second;
            break;
        }
        context = context->parent_;
        stop = context;
        if (context->reads_.count(name) != 0) {
            result = true;
            break;
        }
    }
    for (const FlowContext* context = this; context != stop; context = context->parent_)
        context->inheritedReads_.emplace(name, result);
    return result;
}

int FlowContext::assignKindOf(const std::string& name) const
{
    const VariableRecord* record = findVariable(name);
    // 0 stands for a name without a record, here or in the contexts around; 1 and 2 are the kinds
    // that recordNumbered stores.
    return record != nullptr ? record->assignKind : 0;
}

void FlowContext::recordVariable(const std::string& name, int kind, bool definite, bool isStatic)
{
    recordNumbered(numberOf(name), kind, definite, isStatic);
}

void FlowContext::recordNumbered(NameNumber name, int kind, bool definite, bool isStatic)
{
    // Done before anything else, because the folds go through the touched names and would miss a
    // record that is not listed there.
    touch(name);
    auto found = variables_.find(name);
    if (found == variables_.end()) {
        // A record the context sees through its parents becomes its own before it changes.
        const VariableRecord* inherited =
            parent_ != nullptr ? parent_->findRecord(name) : nullptr;
        if (inherited == nullptr) {
            // A first record of kind 2 is stored as not definite even if the caller says definite.
            variables_[name] = {kind, definite && kind != 2, isStatic};
            return;
        }
        found = variables_.emplace(name, *inherited).first;
    }
    VariableRecord& record = found->second;
    // A definite assignment replaces the earlier state completely; what was recorded before no
    // longer matters for the value.
    if (definite) {
        record.assignKind = kind;
        record.definite = true;
        record.isStatic = isStatic;
    } else if (record.definite) {
        record.isStatic = isStatic;
    } else {
        // While no definite value exists the record can only weaken: isStatic may turn false and
        // the kind may turn 2, but neither is turned back on this path.
        if (!isStatic) record.isStatic = false;
        if (kind == 2) record.assignKind = 2;
    }
}

void FlowContext::recordVariableFrom(
    const std::string& name, const VariableRecord& record, int kind, bool definite)
{
    recordVariable(name, kind, definite, record.isStatic);
}

void FlowContext::recordAssignment(
    const std::string& name, const std::vector<VLX::GenericExpr*>& reads)
{
    // Temporaries of inline expansions are left out entirely: no record, no memory state.
    if (isFunctionTemporary(name, module_)) return;
    const NameNumber number = numberOf(name);
    const VariableRecord* record = findRecord(number);
    if (level_ == 2 && !isMemoryState(name)) {
        // The name was read before this assignment without a definite value, so that read saw the
        // value of an earlier evaluation. With x noted as read and no record of x, assigning x
        // makes it a memory state. A definite record of kind 1 prevents this.
        if (hasRead(number) && (record == nullptr || record->assignKind == 2 || !record->definite))
            addMemoryState(name);
        // Only the outermost, non-static context may drop the name here; inside a branch the
        // assignment might not run, and the merge decides.
        if (parent_ == nullptr && !isStatic_) initVariables_->erase(name);
    }
    // An assignment with nothing to read counts as static. A single branch access or
    // bias-dependent read is enough to lose that, so the loop stops there.
    bool valueStatic = true;
    for (VLX::GenericExpr* read : reads) {
        if (read == nullptr) continue;
        if (isBranchAccess(*read) || !read->isBiasIndependentGiven(*this)) {
            valueStatic = false;
            break;
        }
    }
    if (record == nullptr) {
        recordNumbered(number, 1, true, valueStatic);
        return;
    }
    // The new record needs nothing from the old one, so it is written directly. In a child it
    // shadows the parent's record, which stays unchanged until the fold.
    touch(number);
    variables_[number] = {1, true, valueStatic};
}

const std::set<std::string>& FlowContext::reads() const
{
    // The set is a member refilled on each call, so a reference or iterator kept from an earlier
    // call does not survive as a snapshot.
    orderedReads_.clear();
    for (const auto& entry : reads_) orderedReads_.insert(nameOf(entry.first));
    return orderedReads_;
}

FlowContext::PendingReads FlowContext::pendingReads() const
{
    PendingReads pending;
    forEachPendingRead([this, &pending](NameNumber name, bool definitelyAssigned) {
        pending.emplace(nameOf(name), definitelyAssigned);
    });
    return pending;
}

void FlowContext::noteRead(NameNumber name, bool definitelyAssigned)
{
    // The outermost context has no parent to hand its reads to, so none of them is pending there.
    signed char kind = parent_ == nullptr ? kReadNotPending
        : definitelyAssigned             ? kReadAssigned
                                         : kReadUnassigned;
    auto [found, added] = reads_.try_emplace(name, kind);
    // The first pending kind stays: a name read unassigned and read again after an assignment
    // remains unassigned. Only a not-pending entry is replaced by a later read.
    if (!added && found->second == kReadNotPending) found->second = kind;
}

// Enters the node in the module's read table unless the name is there already, so the first node
// seen for a name is kept. The index only spares repeated table lookups. The module must not be
// null; the callers test for it.
void FlowContext::noteEvalRead(const std::string& name, VLX::GenericExpr* node, const void* owner)
{
    EvalReadIndex& index = *evalReads_;
    // The index describes one module's table, so it starts afresh when the module changes.
    if (index.module != module_) {
        index.names.clear();
        index.owners.clear();
        index.module = module_;
    }
    std::map<std::string, VLX::GenericExpr*>& table = module_->evalOpt().readTable;
    if (owner != nullptr) {
        auto [known, added] = index.owners.try_emplace(owner);
        // The owner, a symbol or branch, stands in for its name. The name is still compared, so an
        // owner met under another name is entered again.
        if (!added && known->second == name) return;
        known->second = table.try_emplace(name, node).first->first;
        return;
    }
    if (index.names.count(name) != 0) return;
    index.names.insert(table.try_emplace(name, node).first->first);
}

void FlowContext::noteReadsFrom(const BranchReads& pending)
{
    for (const auto& entry : pending) noteRead(entry.first, entry.second);
}

// Besides filling `found`, this records what the expression's calls write and notes reads for the
// evaluation optimisation. It does not call noteRead, so entering the results in reads_ is left to
// the caller.
void FlowContext::collectReads(VLX::GenericExpr* expression, std::vector<VLX::GenericExpr*>& found)
{
    if (expression == nullptr) return;
    VLX::ExprCollection nodes;
    expression->collectMatching(
        nodes, [](const VLX::GenericExpr& node, const VLX::ExprCollection&) {
            // Identifiers, branch accesses and system calls are apart: one class family each.
            if (const VLX::SymbolicIdentifier* identifier = node.asIdentifier()) {
                if (identifier->isParameterKind()) return true;
                if (!isReadVariableKind(identifier->symbolKind())) return false;
                const VLX::Symbol* symbol = identifier->symbol();
                return symbol == nullptr || symbol->assignState() != 2;
            }
            if (isBranchAccess(node)) return true;
            if (node.asSystemCall() == nullptr) return false;
            return dynamic_cast<const VLX::SysCall_temperature*>(&node) != nullptr ||
                isWritingCall(node);
        });
    found.reserve(found.size() + nodes.size());
    // The targets a scan call writes are not reads (those of a scan of a literal are).
    std::set<const VLX::GenericExpr*> scanTargets;
    // Gathered in a pass of its own, so that a target is recognised wherever it comes in `nodes`
    // relative to its call.
    for (VLX::GenericExpr* node : nodes)
        if (node->asSystemCall() != nullptr)
            if (auto* scan = dynamic_cast<VLX::SysCall_scanf*>(node)) {
                VLX::ExprCollection written;
                scan->collectWrittenVariables(written);
                scanTargets.insert(written.begin(), written.end());
            }
    VLX::ModuleRep* module = module_;
    for (VLX::GenericExpr* node : nodes) {
        if (scanTargets.count(node) != 0) continue;
        // A writing call is not itself a read; its targets are recorded and it stays out of
        // `found`.
        if (isWritingCall(*node)) {
            recordCallTargets(*this, *node);
            continue;
        }
        found.push_back(node);
        if (node->asSystemCall() != nullptr &&
            dynamic_cast<VLX::SysCall_temperature*>(node) != nullptr)
            continue;
        if (isBranchAccess(*node)) {
            // The access refuses the evaluation optimisation itself outside the analog block.
            node->checkInitialStaticBlock(*this);
            auto* access = VLX::exprAs<VLX::BranchValue>(node);
            if (module != nullptr && module->evalOptimisation() && access != nullptr &&
                access->branch() != nullptr)
                noteEvalRead(access->branch()->name(), node, access->branch());
            continue;
        }
        auto* identifier = static_cast<VLX::SymbolicIdentifier*>(node);
        const std::string& name = identifier->resolvedName();
        if (!identifier->isParameterKind()) {
            identifier->checkInitialStaticBlock(*this);
            if (module != nullptr && module->evalOptimisation())
                noteEvalRead(name, node, identifier->symbol());
            continue;
        }
        // Parameters matter here only at level 2 and only while the optimisation is on. Real and
        // integer scalars are noted as reads; a parameter of another kind turns the optimisation
        // off and leaves the reason with its line.
        if (module == nullptr || !module->evalOptimisation() || level_ != 2) continue;
        int kind = identifier->symbolKind();
        if (kind == VLX::SymbolRealParam || kind == VLX::SymbolIntegerParam) {
            noteEvalRead(name, node, identifier->symbol());
            continue;
        }
        module->disableEvalOptimisation();
        module->evalOptReasons().push_back("[line " +
            std::to_string(identifier->location().beginLine) + "] Use of the parameter '" +
            identifier->displayName() +
            "' is not supported outside the initial_step block. Access to parameters outside "
            "the initial_step block is limited to integer or real scalar types.");
    }
}

// Run for the side effects of collectReads alone; the list of reads is thrown away.
void FlowContext::visitExpression(VLX::GenericExpr* expression)
{
    std::vector<VLX::GenericExpr*> scratch;
    collectReads(expression, scratch);
}

void FlowContext::runBranch(
    VLX::StatementRep* statement, MergeMap& merge, BranchReads& pending, bool isStatic)
{
    // The branch works on its own context, so its assignments do not disturb the records the next
    // branch starts from. A null statement touches nothing and adds nothing to the merge.
    FlowContext child(*this, isStatic);
    if (statement != nullptr) statement->classifyFlow(child);
    foldBranch(child, merge, pending);
}

void FlowContext::foldBranch(const FlowContext& child, MergeMap& merge, BranchReads& pending) const
{
    child.forEachPendingRead([&pending](NameNumber name, bool definitelyAssigned) {
        auto [found, added] = pending.try_emplace(name, definitelyAssigned);
        // One branch that reads the name unassigned is enough: the combined read stays assigned
        // only if each branch that read it had assigned it.
        if (!added && !definitelyAssigned) found->second = false;
    });
    for (NameNumber name : child.touched_) {
        const VariableRecord* record = child.findRecord(name);
        if (record == nullptr) continue;
        auto [found, added] = merge.try_emplace(name, MergeRecord {*record, 1});
        if (added) continue;
        MergeRecord& merged = found->second;
        // Kind 2 and a non-static value carry over from one branch to the whole merge, whatever
        // the order of the branches.
        if (record->assignKind == 2) merged.record.assignKind = 2;
        if (!record->isStatic) merged.record.isStatic = false;
        if (record->definite) ++merged.count;
    }
}

void FlowContext::mergeBranchVariables(
    const MergeMap& merge, int branchCount, bool staticCondition, const BranchReads& pending)
{
    for (const auto& entry : merge) {
        const NameNumber number = entry.first;
        const std::string& name = nameOf(number);
        const MergeRecord& merged = entry.second;
        bool everyBranch = merged.count == branchCount;
        if (level_ == 2) {
            if (!staticCondition && !everyBranch) {
                // Some branch read the name without a definite value and the branches do not all
                // assign it, so its old value can be needed in the next evaluation. It becomes a
                // memory state and is no longer an init variable. A static condition rules this
                // case out.
                auto read = pending.find(number);
                if (read != pending.end() && !read->second) {
                    addMemoryState(name);
                    initVariables_->erase(name);
                }
            } else if (everyBranch && parent_ == nullptr && !hasRead(number)) {
                initVariables_->erase(name);
            }
        }
        // A name assigned in one of two branches gets kind 1 if the condition is static and its
        // kind there is 1, otherwise 2.
        int kind = everyBranch || (merged.record.assignKind == 1 && staticCondition) ? 1 : 2;
        recordNumbered(number, kind, everyBranch,
            merged.record.isStatic && staticCondition && merged.record.assignKind == 1);
    }
}

void FlowContext::mergeIntoParent()
{
    if (parent_ == nullptr) return;
    for (NameNumber number : touched_) {
        // Names the parent has already recorded or read are left alone; only names new to it
        // change the init variables.
        if (parent_->findRecord(number) != nullptr || parent_->hasRead(number)) continue;
        const std::string& name = nameOf(number);
        auto found = initVariables_->find(name);
        if (found == initVariables_->end())
            initVariables_->emplace(name, InitVariable {level_, false});
        else
            initVariables_->erase(found);
    }
    // Must follow the loop above, which changes the init variables tested here. A read of a name
    // that is now an init variable is not passed up; the others reach the parent as not pending.
    forEachPendingRead([this](NameNumber name, bool) {
        if (initVariables_->count(nameOf(name)) == 0)
            parent_->reads_.try_emplace(name, kReadNotPending);
    });
}

void FlowContext::foldOneSidedBranch(const FlowContext& child, bool staticCondition)
{
    // The body may be skipped, so nothing it assigns becomes definite. Kind 1 survives only under
    // a static condition; otherwise the name gets kind 2.
    for (NameNumber name : child.touched_) {
        const VariableRecord* record = child.findRecord(name);
        if (record == nullptr) continue;
        int kind = staticCondition && record->assignKind != 2 ? 1 : 2;
        recordNumbered(name, kind, false, record->isStatic);
    }
    if (level_ != 2) return;
    // Only reads without a definite value matter outside: they make a later assignment in this
    // context turn the name into a memory state. Reads of values already assigned end here.
    child.forEachPendingRead([this](NameNumber name, bool definitelyAssigned) {
        if (!definitelyAssigned) noteRead(name, false);
    });
}

void FlowContext::foldEventBody(const FlowContext& child)
{
    // The body runs only at its event, so whatever it recorded is taken as kind 2, not definite
    // and not static. A name that already has a definite value here keeps its kind and stays
    // definite, but stops being static.
    for (NameNumber name : child.touched_) recordNumbered(name, 2, false, false);
    if (level_ != 2) return;
    child.forEachPendingRead([this](NameNumber name, bool definitelyAssigned) {
        if (!definitelyAssigned) noteRead(name, false);
    });
}
