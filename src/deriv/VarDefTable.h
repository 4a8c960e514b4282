// Reaching definitions at one point of a statement tree: for every variable name the set of
// statements that may have given it its value.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ast/stmt/DefinitionSet.h"
#include "deriv/DefinitionBits.h"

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
    // all of them). While they are open the table keeps the former value of every word of
    // definitions and every first block it changes, so that going back to the entry between the
    // alternatives and joining them costs what the alternatives changed, not the table's size.
    template <class Walk>
    void walkAlternatives(size_t count, bool entryReaches, Walk walk)
    {
        Alternatives alternatives(*this, entryReaches);
        for (size_t index = 0; index < count; ++index) {
            walk(index);
            if (count == 1 && alternatives.joinInPlace()) return;
            alternatives.endAlternative();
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
    // A variable's definitions take bits in blocks of eight (bytes of the bit set) that belong
    // to it alone, so that replacing its definitions clears whole bytes.
    struct Variable {
        std::string name;
        std::vector<size_t> bytes;
        // By definition slot: the statement; slot s is bit s % 8 of byte bytes[s / 8]. The sets
        // taken from the tables share it.
        std::shared_ptr<DefinitionSet::Slots> statements = std::make_shared<DefinitionSet::Slots>();
        std::unordered_map<const StatementRep*, size_t> slots;
    };
    // For each variable (by number), the first and the last of its blocks that may hold a
    // definition in a table: every block outside them is empty there. A variable with no
    // definitions in the table (and a number past the end) has the empty span, first kNoBlock.
    // A variable redefined over and over has one block that counts however many blocks its
    // earlier and later definitions take, so reading or replacing its definitions costs the
    // same at every one of them.
    static constexpr size_t kNoBlock = static_cast<size_t>(-1);
    struct BlockSpan {
        size_t first = kNoBlock;
        size_t last = 0;
        bool empty() const { return first == kNoBlock; }
        bool operator==(const BlockSpan& other) const
        {
            return first == other.first && (empty() || last == other.last);
        }
        bool operator!=(const BlockSpan& other) const { return !(*this == other); }
        // The span that holds both.
        void widen(const BlockSpan& other)
        {
            if (other.empty()) return;
            if (empty()) {
                *this = other;
                return;
            }
            first = std::min(first, other.first);
            last = std::max(last, other.last);
        }
    };
    // By variable number, in pages that the tables of a walk share until they change them, as
    // they share the pages of their definitions.
    using BlockSpans = SharedPages<BlockSpan, 6>;
    // What a table holds: its definitions and the block spans of its variables.
    struct Contents {
        DefinitionBits bits;
        BlockSpans spans;
    };
    struct LoopWalk {
        // The last real walk.
        bool walked = false;
        int pass = 0;
        DefinitionBits entry;
        Contents result;
        // Every dry walk: entry and result.
        std::vector<std::pair<DefinitionBits, Contents>> dry;
    };
    // The numbering the tables of one walk share: names and definitions are numbered as they
    // are met and keep their numbers.
    struct Numbering {
        std::unordered_map<std::string, size_t> numbers;
        std::vector<Variable> variables;
        size_t nextByte = 0;
        std::unordered_map<const StatementRep*, LoopWalk> loopWalks;
    };

    size_t numberOf(const std::string& name);
    const Variable* findVariable(const std::string& name) const;
    // The slot of the statement among the variable's definitions (numbered when new).
    size_t slotOf(size_t variable, StatementRep* statement);
    static size_t bitOfSlot(const Variable& variable, size_t slot)
    {
        return 8 * variable.bytes[slot / 8] + slot % 8;
    }
    // True when the variable's eight blocks from `block` on, none past `last`, take eight
    // bytes in a row (a variable's bytes ascend).
    static bool eightInARow(const Variable& variable, size_t block, size_t last)
    {
        return block + 7 <= last && variable.bytes[block + 7] == variable.bytes[block] + 7;
    }
    // The blocks of the variable that may hold a definition in the table: first to last, both
    // within the variable's blocks, or the empty span.
    BlockSpan spanOf(size_t variable) const { return spans_.get(variable); }
    // Notes that the variable may hold a definition in the block (or the span).
    void widenSpan(size_t variable, size_t block) { widenSpan(variable, BlockSpan {block, block}); }
    void widenSpan(size_t variable, const BlockSpan& span);
    bool hasDefinitions(size_t variable) const;
    // Calls `visit(name, statement)` for every definition the table holds.
    template <class Visit>
    void forEachDefinition(Visit visit) const;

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
        // and brings the table back to the entry.
        void endAlternative();
        // The table becomes the union of what the kept alternatives left (and of the entry,
        // where it reaches); the alternatives close.
        void join();
        // After the only alternative, where the table noted its changes in ascending order (as
        // replacing a variable's definitions notes them): joins the entry to what the
        // alternative left where the table stands, without taking the table back to the entry
        // first, and closes the alternatives. False, changing nothing, where the changes were
        // noted in another order.
        bool joinInPlace();

    private:
        VarDefTable& table_;
        bool entryReaches_;
        bool open_ = true;
        size_t wordMark_;
        size_t blockMark_;
        size_t alternatives_ = 0;
        // A word some kept alternatives changed: the union of what they left in it, and how
        // many of them changed it.
        struct WordLeft {
            size_t word;
            uint64_t value;
            size_t count;
        };
        // Takes the pending words into words_.
        void takeInPending();
        // The words the kept alternatives changed, ascending, once each; and the (word, value)
        // that the alternatives kept since the last take-in left where they changed them, once
        // per alternative, sorted. The pending words are taken in when they outnumber the
        // others, so that many alternatives that change the same words keep them once.
        std::vector<WordLeft> words_;
        std::vector<std::pair<size_t, uint64_t>> pending_;
        // The storage of the next words_, kept between take-ins.
        std::vector<WordLeft> merged_;
        // (variable, block span) that each alternative left where it changed them, once per
        // alternative.
        std::vector<std::pair<size_t, BlockSpan>> blocks_;
    };
    // The former values of what the table changes while alternatives are open on it, oldest
    // first.
    struct Journal {
        std::vector<std::pair<size_t, uint64_t>> words;
        std::vector<std::pair<size_t, BlockSpan>> blocks;
        int open = 0;
    };
    bool journaling() const { return journal_ != nullptr && journal_->open > 0; }
    void noteWord(size_t word)
    {
        if (journaling()) journal_->words.emplace_back(word, bits_.wordAt(word));
    }
    void noteBlock(size_t number)
    {
        if (journaling()) journal_->blocks.emplace_back(number, spanOf(number));
    }
    // Notes every word and block span that may differ from the given ones (those on pages
    // the two do not share), before the table is replaced whole by them.
    void noteDifferences(const DefinitionBits& bits, const BlockSpans& spans);
    void setBit(size_t bit)
    {
        noteWord(bit / 64);
        bits_.set(bit);
    }
    void putSpan(size_t number, const BlockSpan& span);
    // Replaces the definitions and block spans whole.
    void replaceContents(const DefinitionBits& bits, const BlockSpans& spans);

    std::shared_ptr<Numbering> numbering_;
    DefinitionBits bits_;
    BlockSpans spans_;
    std::shared_ptr<const std::vector<std::string>> order_;
    std::unique_ptr<Journal> journal_;
};

} // namespace VLX
