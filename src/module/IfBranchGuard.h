// The guard of a contribution: the top-level `if` that decides it, its condition and the arm,
// and the ordered set of guards a branch keeps for each kind of contribution.
#pragma once

#include <vector>

namespace VLX {

class GenericExpr;
class StatementRep;

struct IfBranchGuard {
    StatementRep* statement = nullptr; // the conditional statement
    GenericExpr* condition = nullptr;
    int arm = 0; // 1 the then-branch, 2 the else-branch
};

// Guards keyed by their conditional statement alone: the two arms of one `if` share the entry
// recorded first. A contribution without guard is the entry of no statement, which comes
// first; the others follow in the order they were first recorded.
class GuardSet {
public:
    // Records a copy of the guard (none for an unguarded contribution) unless an entry for the
    // same statement exists.
    void insert(const IfBranchGuard* guard)
    {
        StatementRep* key = guard ? guard->statement : nullptr;
        for (const Entry& entry : entries_)
            if (entry.present == (guard != nullptr) && entry.guard.statement == key) return;
        Entry entry;
        entry.present = guard != nullptr;
        if (guard) entry.guard = *guard;
        if (!guard)
            entries_.insert(entries_.begin(), entry);
        else
            entries_.push_back(entry);
    }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

    struct Entry {
        bool present = false; // false for the unguarded entry
        IfBranchGuard guard;
    };
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

} // namespace VLX
