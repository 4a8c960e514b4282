// Shared pieces of the invariance classification of the block-cache optimisation: the tests and
// the filing with the module's block cache that the statements' own invariance code (with
// their data flow, one file per statement class) has in common.
#pragma once

#include "ast/stmt/StatementRep.h"

struct InvarianceRegistrations;

namespace VLX {

class BlockCache;
class GenericExpr;
class ModuleRep;

// Whether the statement's parent statement is a cacheable context.
bool isCacheableParent(const StatementRep& statement);
// Whether the child of a cacheable statement is invariant: a child whose parent statement is
// that statement need not walk up the nest again.
bool isInvariantChild(const StatementRep& parent, StatementRep* child);
// The block cache of the module that owns the statement; none outside modules or while the
// invariance optimisation is off.
BlockCache* invarianceBlockCache(const StatementRep& statement);
// Files the targets of the expression's inline assignments and its side-effect writes.
void recordInvariantWrites(BlockCache& cache, GenericExpr* expression);
// Registers the invariance of a child statement, if there is one.
void registerChildInvariance(StatementRep* statement);

// While it lives, the invariance of the module's analog block is being registered: blocks and
// conditionals keep what they answer, so that a nest of them is walked once, not once for
// every level above. An answer is kept only where working it out made no variable variant,
// and holds while no variable becomes variant; nothing else that the answers read changes
// during the registration. The run's session knows the registration under way; a module
// outside a run registers without keeping answers.
class InvarianceRegistration {
public:
    explicit InvarianceRegistration(const ModuleRep& module);
    ~InvarianceRegistration();
    InvarianceRegistration(const InvarianceRegistration&) = delete;
    InvarianceRegistration& operator=(const InvarianceRegistration&) = delete;

private:
    const ModuleRep& module_;
    // The run's registrations; null outside a run.
    InvarianceRegistrations* registrations_;
    unsigned long long number_ = 0;
    InvarianceRegistration* outer_ = nullptr;
    friend bool rememberedInvariance(StatementRep::InvarianceMemo&,
        StatementRep::InvarianceQuestion, const StatementRep&, bool (*)(const StatementRep&));
};

// The answer of compute to the question for the statement: the kept one where it still holds
// during a registration, else worked out (and kept where it may be).
bool rememberedInvariance(StatementRep::InvarianceMemo& memo,
    StatementRep::InvarianceQuestion question, const StatementRep& statement,
    bool (*compute)(const StatementRep&));

} // namespace VLX
