// Reaching definitions at one point of a statement tree: for every variable name the set of
// statements that may have given it its value.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ast/stmt/DefinitionSet.h"
#include "deriv/DefinitionBits.h"
#include "deriv/SlotSet.h"

namespace VLX {

class GenericExpr;
class ModuleRep;
class StatementRep;

class VarDefTable {
public:
    using Definitions = DefinitionSet;

    VarDefTable();
    // A copy holds the same definitions; alternatives open on the original stay with it.
    VarDefTable(const VarDefTable& other);
    VarDefTable& operator=(const VarDefTable& other);
    ~VarDefTable();

    // The alternatives of a branching statement (the arms of a conditional or a case, an event
    // body that may not run), walked one after the other over this table rather than over
    // copies of it: `walk(i)` walks alternative i (of `count`) over the table, which then holds
    // the union of what they left, and of the entry where `entryReaches` (control may pass by
    // all of them). While they are open the table keeps the former definitions of every
    // variable it changes, once per alternative, so that going back to the entry between the
    // alternatives and joining them costs what the alternatives changed, not the table's size.
    template <class Walk>
    void walkAlternatives(size_t count, bool entryReaches, Walk walk)
    {
        Alternatives alternatives(*this, entryReaches);
        for (size_t index = 0; index < count; ++index) {
            walk(index);
            if (index + 1 < count) alternatives.endAlternative();
        }
        alternatives.join();
    }

    // Every name holds the single null entry: the value it has before any assignment. The
    // order of the names is the order of the never-set warnings.
    void initUndefined(const std::vector<std::string>& names);
    // Warns, in declaration order, of every variable whose only definition is the null
    // entry, unless its declaration gives it a value or it belongs to the digital domain.
    void reportNeverSet(ModuleRep& module) const;
    // The variables every definition of which (the null entry aside) lies in initial-step
    // code, leaving out those initialised in their declaration or of the digital domain.
    std::set<std::string> collectInitialStepOnly(const ModuleRep& module) const;
    void clear();
    // The statements that may define the name here; empty when none does.
    Definitions definitionsOf(const std::string& name) const;
    // The same, written into `into`, whose storage is reused.
    void definitionsOf(const std::string& name, Definitions& into) const;
    // The statement becomes the only definition of the name.
    void setDefinition(const std::string& name, StatementRep* statement);
    // The statement becomes one more definition of the name.
    void addDefinition(const std::string& name, StatementRep* statement);
    // Adds the definitions of the other table that this one lacks.
    void mergeFrom(const VarDefTable& other);
    // True when every definition the other table holds for a name this one holds too.
    bool covers(const VarDefTable& other) const;
    // Records the variables written inside the expression (scan targets, inline assignments)
    // as defined by the statement: an indexed target gains the statement as one more
    // definition, and so does a scan target (a failed conversion keeps the value), any other
    // has it as its only one.
    void recordExprTargets(GenericExpr* expression, StatementRep* statement);

    // The walks of a loop body in one walk over a statement tree, kept with the tables of the
    // walk. A body walked again from the table its last real walk started from, in the same
    // pass, records nothing new (the hand-ons of case statements that such walks leave out are
    // made up for by the walk's caller), so that walk's result stands for it: true when the last
    // real walk under `loop` in the pass started from this table, which then becomes the table
    // that walk left.
    bool recallWalk(const StatementRep* loop, int pass);
    // Notes that the real walk under `loop` in the pass started from `entry` and left this table.
    void rememberWalk(const StatementRep* loop, int pass, const VarDefTable& entry);
    // True when a real walk under `loop` has run: a walk that records nothing can then stand for
    // any but the last one of a pass.
    bool mayWalkDry(const StatementRep* loop) const;
    // Dry walks only work out the table a body leaves, which depends on the entry alone: true
    // when a dry walk under `loop` started from this table, which then becomes what it left.
    bool recallDryWalk(const StatementRep* loop);
    void rememberDryWalk(const StatementRep* loop, const VarDefTable& entry);

private:
    // A variable's definitions by slot; null holds none. Tables (and the walks kept for loops)
    // share a set until one of them changes it; a set no one else holds changes in place.
    using SetPtr = SharedSlotSet;
    struct Variable {
        std::string name;
        // By definition slot: the statement. The sets taken from the tables share it; the
        // numbering adds to it through `slotStatements`.
        std::shared_ptr<DefinitionSet::Slots> slotStatements =
            std::make_shared<DefinitionSet::Slots>();
        std::shared_ptr<const DefinitionSet::Slots> statements = slotStatements;
        std::unordered_map<const StatementRep*, size_t> slots;
        // The alternative under which a journaling table last noted the variable's former
        // definitions; alternatives are numbered from 1, so 0 names none.
        uint64_t noted = 0;
        // The innermost open alternatives that keep what some of them left of the variable
        // (by the number of their first alternative, 0 for none), and where it is in their list.
        uint64_t leftOwner = 0;
        size_t leftAt = 0;
    };
    // How the definitions of two pages of the same variables relate: bits of PageHolds.
    enum PageHolds : unsigned { kFirstHoldsSecond = 1, kSecondHoldsFirst = 2 };
    // What a page (or a directory of pages) of definitions knows of the pages it was compared
    // with. Loops nested in loops compare the same pages over and over: the tables at every
    // depth hold the pages the inner walks left and those they started from. A page that a
    // comparison notes takes a number no other page of the walk has (from the numbering the
    // walk's tables share), so that what it was compared with is known by number without
    // holding the other page; a missing page is number 0. Directories are numbered the same
    // way. A copy of a page, and a page handed out to write, stand unnumbered until a
    // comparison notes them again.
    struct CompareNote {
        CompareNote() = default;
        CompareNote(const CompareNote&) : CompareNote() {}
        CompareNote& operator=(const CompareNote&) = delete;
        // The page changes: what it was compared with is forgotten, and it stands unnumbered. A
        // page no comparison has noted yet (here or with another page) keeps what it has.
        void renew()
        {
            if (!inNote) return;
            number = 0;
            compared[0] = compared[1] = Compared();
            inNote = false;
        }
        static constexpr uint64_t kNone = ~uint64_t(0);
        // 0 until a comparison notes the page.
        mutable uint64_t number = 0;
        // True once a comparison noted the number, here or with another page.
        mutable bool inNote = false;
        // The latest comparisons, the newest first: the other page's number, and how this
        // page relates to it.
        struct Compared {
            uint64_t other = kNone;
            unsigned holds = 0;
        };
        Compared compared[2];
    };
    // By variable number, in pages that the tables of a walk share until they change them, and
    // directories of sixteen pages that they share the same way, so that the tables of loops
    // nested deep compare the variables past the depth they differ at a directory at a time.
    using DefinitionPages = SharedPages<SetPtr, 5, CompareNote, 4>;
    struct LoopWalk {
        // The last real walk.
        bool walked = false;
        int pass = 0;
        DefinitionPages entry;
        DefinitionPages result;
        // Every dry walk: entry and result.
        std::vector<std::pair<DefinitionPages, DefinitionPages>> dry;
    };
    // The numbering the tables of one walk share: names and definitions are numbered as they
    // are met and keep their numbers.
    struct Numbering {
        std::unordered_map<std::string, size_t> numbers;
        std::vector<Variable> variables;
        std::unordered_map<const StatementRep*, LoopWalk> loopWalks;
        // By slot, the set of that slot alone, made when first asked for: the tables where a
        // definition is the only one of its variable share it, so that walks that assign the
        // variable again and again leave sets that compare by address. A set is only slots, so
        // the variables share these too; none of them changes a set it shares.
        std::vector<SetPtr> alone;
        // The last number given to an alternative.
        uint64_t alternatives = 0;
        // The last number given to a page or a directory that a comparison noted.
        uint64_t comparedPages = 0;
    };

    size_t numberOf(const std::string& name);
    const Variable* findVariable(const std::string& name) const;
    // The slot of the statement among the variable's definitions (numbered when new).
    size_t slotOf(size_t variable, StatementRep* statement);
    // The set of the slot alone.
    SetPtr aloneOf(size_t slot);
    const SlotSet* setOf(size_t variable) const { return definitions_.get(variable).get(); }
    bool hasDefinitions(size_t variable) const;
    // Calls `visit(name, statement)` for every definition the table holds.
    template <class Visit>
    void forEachDefinition(Visit visit) const;
    // How the page at the index of the first relates to that of the second: bits of PageHolds.
    unsigned pageHolds(
        size_t index, const DefinitionPages& first, const DefinitionPages& second) const;
    // The same for two pages of the same variables, either of them missing.
    unsigned pagesHold(const DefinitionPages::Page* one, const DefinitionPages::Page* other) const;
    // The same for the directories at the index.
    unsigned directoryHolds(
        size_t index, const DefinitionPages& first, const DefinitionPages& second) const;
    // How two pages (or two directories) relate, either of them missing: bits of PageHolds, as
    // noted when the two were last compared, or else as `compare()` finds, then noted.
    template <class Node, class Compare>
    unsigned notedOrCompared(const Node* one, const Node* other, Compare compare) const;
    // How two pages (or directories) were noted to relate: bits of PageHolds, or kNotCompared.
    static constexpr unsigned kNotCompared = 4;
    static unsigned notedHolds(const CompareNote* first, const CompareNote* second);
    // Notes how two pages (or directories) relate, numbering those not numbered yet; either
    // may be missing, not both.
    void noteHolds(const CompareNote* first, const CompareNote* second, unsigned holds) const;
    // True when the two hold the same definitions for every variable.
    bool sameDefinitions(const DefinitionPages& ours, const DefinitionPages& theirs) const;
    // The union of the two sets. A set only the caller holds may take the other's members in
    // place and be the result; so may either set where it holds the other.
    static SetPtr unite(SetPtr first, SetPtr second);

    // A variable some kept alternatives changed: the union of what they left, and how many
    // of them changed it.
    struct Left {
        size_t variable;
        SetPtr definitions;
        size_t count;
        // The variable's place in the list of the enclosing alternatives, given back when these
        // close.
        uint64_t formerOwner;
        size_t formerAt;
    };
    // The open alternatives of walkAlternatives.
    class Alternatives {
    public:
        // Opens the alternatives at the table's present contents, the entry. With
        // `entryReaches`, control may also pass by all of them, so the entry's definitions join
        // as well.
        Alternatives(VarDefTable& table, bool entryReaches);
        Alternatives(const Alternatives&) = delete;
        Alternatives& operator=(const Alternatives&) = delete;
        ~Alternatives();
        // Keeps aside what the alternative walked since the opening (or the last call) left,
        // joined to what the earlier ones left, and brings the table back to the entry.
        void endAlternative();
        // The table, which holds what the last alternative left (the entry where there is
        // none), becomes the union of that, of what the kept alternatives left and of the entry
        // where it reaches; the alternatives close. The last alternative is joined where it
        // stands, without going back to the entry.
        void join();

    private:
        // Closes the alternatives: the changes of the table belong to the enclosing ones again.
        void close();
        VarDefTable& table_;
        bool entryReaches_;
        bool open_ = true;
        size_t mark_;
        uint64_t enclosing_;
        size_t alternatives_ = 0;
        // The number of the first alternative: it names these alternatives to the variables.
        uint64_t first_;
        std::vector<Left> left_;
        Left& leftOf(size_t variable);
        // The variable's entry in left_, null when no kept alternative changed it.
        Left* findLeft(size_t variable);
        // Empties left_, giving the variables their places in the enclosing lists back.
        void clearLeft();
        // The count of a Left that join has dealt with.
        static constexpr size_t kJoined = ~size_t(0);
    };
    // The former definitions of what the table changes while alternatives are open on it,
    // oldest first, once for every variable and alternative, with the alternative the variable
    // was noted under before.
    struct Noted {
        size_t variable;
        SetPtr definitions;
        uint64_t formerlyNoted;
    };
    struct Journal {
        std::vector<Noted> noted;
        int open = 0;
        // The alternative walked now, 0 with none open.
        uint64_t alternative = 0;
        // The storage of the Left lists of closed alternatives, for the next ones to reuse.
        std::vector<std::vector<Left>> spareLeft;
    };
    bool journaling() const { return journal_ != nullptr && journal_->open > 0; }
    // Keeps the variable's definitions for the open alternative, before it first changes them.
    void note(size_t variable);
    // The variable's definitions, taken out of the table for a change (noted first): the table
    // no longer holds them, so that the set comes back with no other holder where the table
    // was the only one. The caller puts the changed set back with putTaken.
    SetPtr takeSet(size_t variable);
    void putTaken(size_t variable, SetPtr definitions)
    {
        definitions_.at(variable) = std::move(definitions);
    }
    // The variable's definitions, to change in place.
    SlotSet& ownSet(size_t variable);
    void putSet(size_t variable, SetPtr definitions);
    // Notes every variable of the page whose definitions differ from those given.
    void noteDiffering(size_t page, const DefinitionPages& definitions);
    // mergeFrom for the page at the index, of a table of the same walk.
    void mergePage(size_t index, const VarDefTable& other);
    // Replaces the definitions whole, noting every variable whose definitions may differ.
    void replaceContents(const DefinitionPages& definitions);

    std::shared_ptr<Numbering> numbering_;
    DefinitionPages definitions_;
    // The numbers of the names initUndefined was given, in the order of the never-set warnings.
    std::shared_ptr<const std::vector<size_t>> order_;
    std::unique_ptr<Journal> journal_;
};

} // namespace VLX
