// Copies of statement trees through a substitution map, as genvar-loop unrolling, generate
// expansion and the inlining of analog functions make them. While copying, an index of an
// old-style generate statement being expanded may not be assigned, and nested expansions may
// not reuse an index.
#include <memory>
#include <utility>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ZeroReplacement.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/LoopTarget.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/WhileStmnt.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/Session.h"
#include "driver/TreeHost.h"

namespace VLX {

namespace {

// The run's list of generate indices being expanded; none without a parse context.
const std::deque<std::string>* generateIndices(const StatementRep& statement)
{
    TreeHost* context = statement.context();
    return context != nullptr ? &context->session().generateIndexStack() : nullptr;
}

// Raises the modify error when the name is a generate index being expanded.
void checkNotGenerateIndex(const StatementRep& statement, const char* name)
{
    if (name == nullptr) return;
    if (const std::deque<std::string>* indices = generateIndices(statement))
        for (const std::string& index : *indices)
            if (index == name)
                raiseErrorAtName(
                    statement.context(), name, VLX_MSG(AttemptModifyGenerateIndex), name);
}

// The identifier the map gives for the name; none when the name is not mapped to one.
const SymbolicIdentifier* mappedIdentifier(const SubstitutionMap& map, const char* name)
{
    if (name == nullptr) return nullptr;
    auto found = map.find(name);
    if (found == map.end() || found->second == nullptr) return nullptr;
    return found->second->asIdentifier();
}

// The substituted target of an assignment or loop target: the name, and its index list (a
// copy of the target's own, else of the mapped identifier's).
struct Target {
    const char* name;
    ExprList* indices;
};

Target substitutedTarget(const SubstitutionMap& map, const char* name, const ExprList* indices)
{
    Target target {name, cloneExprList(indices, map)};
    if (const SymbolicIdentifier* identifier = mappedIdentifier(map, name)) {
        target.name = identifier->name();
        if (indices == nullptr && identifier->indexList() != nullptr)
            target.indices = cloneExprList(identifier->indexList()->indices(), SubstitutionMap());
    }
    return target;
}

// The copy of a child statement, its parent set to the new statement; none for none.
StatementRep* cloneChild(const StatementRep* child, const SubstitutionMap& map)
{
    return child != nullptr ? child->cloneSubstituted(map) : nullptr;
}

// The same parse context, location and owner as the original.
template <typename Copy>
Copy* withOwner(Copy* copy, const StatementRep& original)
{
    copy->setParent(original.parent());
    return copy;
}

} // namespace

StatementRep* cloneStatement(const StatementRep* statement)
{
    return statement != nullptr ? statement->cloneSubstituted(SubstitutionMap()) : nullptr;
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

StatementRep* ForStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    checkNotGenerateIndex(*this, stepName_);
    checkNotGenerateIndex(*this, initName_);
    if (unrolled_ != nullptr) return unrolled_->cloneSubstituted(map);
    Target init = substitutedTarget(map, initName_, initIndices_);
    Target step = substitutedTarget(map, stepName_, stepIndices_);
    auto* initTarget = new LoopTarget {init.name, init.indices};
    auto* stepTarget = new LoopTarget {step.name, step.indices};
    std::unique_ptr<GenericExpr> initValue(cloneExprWith(initValue_, map));
    std::unique_ptr<GenericExpr> condition(cloneExprWith(condition_, map));
    std::unique_ptr<GenericExpr> stepValue(cloneExprWith(stepValue_, map));
    StatementRep* body = cloneChild(body_, map);
    auto* copy = new ForStmnt(context(), initTarget, initValue.release(), condition.release(),
        stepTarget, stepValue.release(), body, location());
    return withOwner(copy, *this);
}

void SequenceBlock::checkGenerateIndexReuse() const
{
    if (generateIndexName_ == nullptr || context() == nullptr) return;
    Session& session = context()->session();
    for (const std::string& index : session.generateIndexStack())
        if (index == generateIndexName_)
            raiseErrorAtName(context(), generateIndexName_, VLX_MSG(AttemptNestMultipleGenerate),
                generateIndexName_);
    for (const std::string& variable : session.genvarLoopStack())
        if (variable == generateIndexName_)
            raiseErrorAtName(context(), generateIndexName_, VLX_MSG(AttemptReuseGenvarIndex),
                generateIndexName_);
}

StatementList* SequenceBlock::cloneStatements(const SubstitutionMap& map) const
{
    auto statements = std::make_unique<StatementList>();
    try {
        for (const StatementRep* statement : *statements_)
            statements->push_back(cloneChild(statement, map));
    } catch (...) {
        for (StatementRep* copied : *statements) delete copied;
        throw;
    }
    return statements.release();
}

StatementRep* SequenceBlock::cloneSubstituted(const SubstitutionMap& map) const
{
    checkGenerateIndexReuse();
    auto* copy = new SequenceBlock(context(), cloneStatements(map), declarations_, location());
    copy->setAttributes(&attributes());
    copy->setGenerateCopies(generateCopies());
    return withOwner(copy, *this);
}

StatementRep* NamedBlock::cloneSubstituted(const SubstitutionMap& map) const
{
    checkGenerateIndexReuse();
    auto* copy = new NamedBlock(
        context(), cloneStatements(map), blockName_, sharedDeclarations(), location());
    copy->setAttributes(&attributes());
    copy->setGenerateCopies(generateCopies());
    return withOwner(copy, *this);
}

StatementRep* CondStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> condition(cloneExprWith(condition_, map));
    std::unique_ptr<StatementRep> thenPart(cloneChild(then_, map));
    StatementRep* elsePart = cloneChild(else_, map);
    auto* copy =
        new CondStmnt(context(), condition.release(), thenPart.release(), elsePart, location());
    return withOwner(copy, *this);
}

StatementRep* CaseStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> selector(cloneExprWith(selector_, map));
    auto items = std::make_unique<CaseItemList>();
    try {
        if (items_ != nullptr)
            for (const CaseItem* item : *items_) {
                if (item == nullptr) {
                    items->push_back(nullptr);
                    continue;
                }
                auto* copied = new CaseItem;
                items->push_back(copied);
                copied->values = cloneExprList(item->values, map);
                copied->statement = cloneChild(item->statement, map);
            }
    } catch (...) {
        deleteCaseItemList(items.release());
        throw;
    }
    auto* copy = new CaseStmnt(
        context(), selector.release(), items_ ? items.release() : nullptr, kind_, location());
    return withOwner(copy, *this);
}

StatementRep* WhileStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> condition(cloneExprWith(condition_, map));
    StatementRep* body = cloneChild(body_, map);
    return withOwner(new WhileStmnt(context(), condition.release(), body, location()), *this);
}

StatementRep* RepeatStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> count(cloneExprWith(count_, map));
    StatementRep* body = cloneChild(body_, map);
    return withOwner(new RepeatStmnt(context(), count.release(), body, location()), *this);
}

StatementRep* EventBlockStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    std::unique_ptr<StatementRep> body(cloneChild(body_, map));
    auto* events = new EventList;
    try {
        for (const Event* event : *events_)
            if (event != nullptr) events->push_back(event->clone(map));
    } catch (...) {
        deleteEventList(events);
        throw;
    }
    return withOwner(new EventBlockStmnt(context(), events, body.release(), location()), *this);
}

StatementRep* BranchContribStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> value(cloneExprWith(value_, map));
    NetRef first(first_.name, cloneExprWith(first_.index, map), first_.path);
    NetRef second(second_.name, cloneExprWith(second_.index, map), second_.path);
    auto* copy = new BranchContribStmnt(context(), accessName_,
        first_.name || first_.path ? &first : nullptr,
        second_.name || second_.path ? &second : nullptr, value.release(), location());
    return withOwner(copy, *this);
}

StatementRep* BlankStmnt::cloneSubstituted(const SubstitutionMap& map) const
{
    std::string text = text_;
    if (const SymbolicIdentifier* identifier = mappedIdentifier(map, text_.c_str()))
        text += std::string(" ") + (identifier->name() ? identifier->name() : "");
    return withOwner(new BlankStmnt(context(), location(), label_, std::move(text)), *this);
}

} // namespace VLX
