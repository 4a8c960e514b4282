// The assignment statement.
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/StatementVisitor.h"

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/SmoothingPolicy.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ZeroReplacement.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/CallExpansion.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/StatementCheckSteps.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/UnrollCopy.h"
#include "driver/ground/CompilerError.h"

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
        warnAtName(context(), target_, VLX_MSG(AttemptAssignValueInput), nameText(target_));
    else if (kind == SymbolIntArrayParam || kind == SymbolRealArrayParam)
        warnAtName(context(), target_, VLX_MSG(AttemptAssignValueArray), nameText(target_));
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

bool AssignStmnt::addUsage(unsigned mask1, unsigned mask2)
{
    if ((mask1 & ~usageMask1_) == 0 && (mask2 & ~usageMask2_) == 0) return false;
    usageMask1_ |= mask1;
    usageMask2_ |= mask2;
    return true;
}

void AssignStmnt::propagateFlags()
{
    if (indices_ == nullptr) return;
    for (GenericExpr* index : *indices_)
        propagateDependencyFlags(index, outStateTable(), kAllEvalBits, 0);
}

void AssignStmnt::registerDdxRequest(const std::vector<ddxOp*>& chain)
{
    registerDdxRequest(ddxChainTableOf(*this).intern(chain));
}

void AssignStmnt::registerDdxRequest(const DdxChainEntry* chain)
{
    std::size_t length = chain->chain.size();
    if (length >= kMaxDdxDepth)
        raiseCompileError(
            location(), VLX_MSG(DdxRequestExceededMaximum), static_cast<int>(kMaxDdxDepth));
    if (ddxRequests_.holds(chain) || length == 0) return;
    if (length > 1) {
        // A registered prefix stays registered: its step would end at once. The others are
        // taken first, shortest first.
        std::vector<const DdxChainEntry*> prefixes;
        for (const DdxChainEntry* prefix = chain->prefix; prefix->prefix != nullptr;
             prefix = prefix->prefix)
            if (!ddxRequests_.holds(prefix)) prefixes.push_back(prefix);
        if (!prefixes.empty()) {
            DdxStepBatch steps(*this);
            for (auto prefix = prefixes.rbegin(); prefix != prefixes.rend(); ++prefix)
                steps.add({DdxStep::Kind::Prefix, nullptr, nullptr, this, *prefix, nullptr});
            // The whole chain is not registered (above).
            steps.add({DdxStep::Kind::Prefix, nullptr, nullptr, this, chain, nullptr});
            steps.run();
            return;
        }
    }
    // The chain's own step would be the only one and would run next: it is taken here.
    ddxRequests_.add(chain);
    passDdxRequestOn(chain);
}

void AssignStmnt::takeDdxRequest(const DdxChainEntry* chain)
{
    if (!ddxRequests_.add(chain)) return;
    passDdxRequestOn(chain);
}

// The bias-dependent real variables the right side reads carry the request on to the
// assignments that define them.
void AssignStmnt::passDdxRequestOn(const DdxChainEntry* chain)
{
    const std::vector<DdxReader>& readers = ddxReaders();
    // A variable that hands the chain on as it is asks its assignments straight away, each one
    // that lacks the chain in a step of its own: the step its read would queue for the
    // assignment, in the same place. An assignment that holds the chain already is left out,
    // its step would end at once: the chains an assignment holds only grow.
    auto hasWork = [chain](const DdxReader& reader) {
        if (!reader.handsOnAsIs) return true;
        for (AssignStmnt* assignment : reader.assignments)
            if (!assignment->ddxRequests().holds(chain)) return true;
        return false;
    };
    auto first = std::find_if(readers.begin(), readers.end(), hasWork);
    if (first == readers.end()) return;
    DdxStepBatch steps(*this);
    for (auto reader = first; reader != readers.end(); ++reader) {
        if (!reader->handsOnAsIs) {
            steps.add({DdxStep::Kind::Reader, reader->identifier, nullptr, nullptr, chain,
                reader->definitions});
            continue;
        }
        for (AssignStmnt* assignment : reader->assignments)
            if (!assignment->ddxRequests().holds(chain))
                steps.add({DdxStep::Kind::Definition, reader->identifier, assignment, nullptr,
                    chain, nullptr});
    }
    steps.run();
}

// Worked out at the first request the assignment hands on: the walks run after the data-flow
// and definitions passes, which settle both what the value reads depends on and which
// definitions reach the reads, and nothing changes them while requests are handed on.
const std::vector<AssignStmnt::DdxReader>& AssignStmnt::ddxReaders()
{
    if (ddxReaders_) return *ddxReaders_;
    ddxReaders_ = std::make_unique<std::vector<DdxReader>>();
    for (GenericExpr* read : identifiersRead()) {
        // The reads are the tree's own nodes, held for change.
        auto* identifier = const_cast<SymbolicIdentifier*>(read->asIdentifier());
        if (!identifier) continue;
        int kind = identifier->symbolKind();
        if ((kind != 10 && kind != 16) || !identifier->isBiasDependent()) continue;
        DdxReader reader {identifier, identifier->ddxDefinitions(), false, {}};
        reader.handsOnAsIs = kind == 10 && identifier->enclosingDdx() == nullptr;
        if (reader.handsOnAsIs && reader.definitions != nullptr) {
            for (StatementRep* definition : reader.definitions->members()) {
                if (definition == nullptr) continue;
                AssignStmnt* assignment = definition->asAssignment();
                if (assignment == nullptr) {
                    reader.handsOnAsIs = false;
                    reader.assignments.clear();
                    break;
                }
                reader.assignments.push_back(assignment);
            }
        }
        ddxReaders_->push_back(std::move(reader));
    }
    return *ddxReaders_;
}

} // namespace VLX
