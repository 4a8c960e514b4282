// The invariance classification of the block-cache optimisation over checked statement trees:
// the cacheable context of the analog block, and the tests and the filing with the module's
// block cache that the statements' own invariance code (one file per statement class) shares.
#include "deriv/stmt/StatementInvariance.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/TopStmntContainer.h"
#include "deriv/BlockCache.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleRep.h"

namespace VLX {

bool isCacheableParent(const StatementRep& statement)
{
    const StatementRep* parent = statement.parentStatement();
    return parent != nullptr && parent->isCacheableContext();
}

// The analog block of a module whose invariance optimisation is on.
bool TopStmntContainer::isCacheableContext() const
{
    if (kind() != 1 || parent() == nullptr || !parent()->isModule()) return false;
    const auto* module = static_cast<const ModuleRep*>(parent());
    return module->blockCache() != nullptr && module->blockCache()->enabled();
}

namespace {

// What the statement's isInvariant() answers once its parent is known to be a cacheable
// context: assignments, conditionals and blocks then answer without asking their parents, so
// that a block asking its children does not walk up the whole nest again for each of them.
bool isInvariantBelowCacheable(StatementRep& statement)
{
    if (statement.statementKind() == StmtKind::Assignment)
        return static_cast<const AssignStmnt&>(statement).isInvariantBelowCacheable();
    if (statement.isSequenceBlock())
        return static_cast<const SequenceBlock&>(statement).isInvariantBelowCacheable();
    if (const CondStmnt* conditional = statement.asConditional())
        return conditional->isInvariantBelowCacheable();
    return statement.isInvariant();
}

} // namespace

// Whether the child of a cacheable statement is invariant: a child whose parent statement is
// that statement need not walk up the nest again.
bool isInvariantChild(const StatementRep& parent, StatementRep* child)
{
    if (child == nullptr) return true;
    return child->parentStatement() == &parent ? isInvariantBelowCacheable(*child)
                                               : child->isInvariant();
}

// The block cache of the module that owns the statement; none outside modules or while the
// invariance optimisation is off.
BlockCache* invarianceBlockCache(const StatementRep& statement)
{
    ModuleRep* module = enclosingModule(&statement);
    BlockCache* cache = module != nullptr ? module->blockCache() : nullptr;
    return cache != nullptr && cache->enabled() ? cache : nullptr;
}

// The targets of the expression's inline assignments and its side-effect writes.
void recordInvariantWrites(BlockCache& cache, GenericExpr* expression)
{
    cache.recordInlineAssignTargets(expression);
    cache.recordWrittenVariables(expression);
}

void registerChildInvariance(StatementRep* statement)
{
    if (statement != nullptr) statement->registerInvariance();
}

namespace {

// The run's registrations, through the item's parse context; null outside a run.
InvarianceRegistrations* registrationsOf(const VerilogaItem& item)
{
    TreeHost* host = item.context();
    return host != nullptr ? &host->session().invarianceRegistrations() : nullptr;
}

} // namespace

InvarianceRegistration::InvarianceRegistration(const ModuleRep& module)
    : module_(module), registrations_(registrationsOf(module))
{
    if (registrations_ == nullptr) return;
    number_ = ++registrations_->last;
    outer_ = registrations_->current;
    registrations_->current = this;
}

InvarianceRegistration::~InvarianceRegistration()
{
    if (registrations_ != nullptr) registrations_->current = outer_;
}

bool rememberedInvariance(StatementRep::InvarianceMemo& memo,
    StatementRep::InvarianceQuestion question, const StatementRep& statement,
    bool (*compute)(const StatementRep&))
{
    const InvarianceRegistrations* registrations = registrationsOf(statement);
    const InvarianceRegistration* registration =
        registrations != nullptr ? registrations->current : nullptr;
    if (registration == nullptr) return compute(statement);
    const size_t variants = registration->module_.variantVariableCount();
    const bool current =
        memo.registration == registration->number_ && memo.variantVariables == variants;
    if (current && memo.answers[question] >= 0) return memo.answers[question] != 0;
    const bool answer = compute(statement);
    // An answer worked out while a variable became variant may read differently now.
    if (registration->module_.variantVariableCount() != variants) return answer;
    if (!current) memo = {registration->number_, variants, {-1, -1}};
    memo.answers[question] = answer ? 1 : 0;
    return answer;
}

} // namespace VLX
