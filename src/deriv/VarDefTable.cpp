// Reaching-definition tables of the data-flow pass.
#include "deriv/VarDefTable.h"

#include <algorithm>
#include <set>
#include <utility>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/StatementRep.h"
#include "functions/ScanCall.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// A variable whose declaration settles its value (initialised there, or owned by the digital
// domain) is left out of the never-set warning and the initial-step-only set.
bool settledByDeclaration(const Symbol* symbol)
{
    return symbol != nullptr && (symbol->assignState() == 2 || symbol->domain() > 1);
}

} // namespace

VarDefTable::VarDefTable() : numbering_(std::make_shared<Numbering>())
{
}

VarDefTable::VarDefTable(const VarDefTable& other)
    : numbering_(other.numbering_), definitions_(other.definitions_), order_(other.order_)
{
}

VarDefTable& VarDefTable::operator=(const VarDefTable& other)
{
    if (this == &other) return *this;
    numbering_ = other.numbering_;
    replaceContents(other.definitions_);
    order_ = other.order_;
    return *this;
}

VarDefTable::~VarDefTable() = default;

void VarDefTable::note(size_t number)
{
    if (!journaling()) return;
    Variable& variable = numbering_->variables[number];
    if (variable.noted == journal_->alternative) return;
    journal_->noted.push_back({number, definitions_.get(number), variable.noted});
    variable.noted = journal_->alternative;
}

VarDefTable::SetPtr VarDefTable::takeSet(size_t number)
{
    note(number);
    return std::move(definitions_.at(number));
}

SlotSet& VarDefTable::ownSet(size_t number)
{
    SetPtr held = takeSet(number);
    if (!held)
        held = SetPtr::make();
    else if (held.use_count() > 1)
        held = SetPtr::make(*held);
    SlotSet& own = *held;
    putTaken(number, std::move(held));
    return own;
}

void VarDefTable::putSet(size_t number, SetPtr definitions)
{
    if (definitions_.get(number) == definitions) return;
    note(number);
    definitions_.at(number) = std::move(definitions);
}

void VarDefTable::replaceContents(const DefinitionPages& definitions)
{
    if (journaling())
        definitions_.forEachUnsharedPage(definitions, [this, &definitions](size_t index) {
            for (size_t number = index * DefinitionPages::kPageSize;
                 number < (index + 1) * DefinitionPages::kPageSize; ++number)
                if (definitions_.get(number) != definitions.get(number)) note(number);
        });
    definitions_ = definitions;
}

namespace {

// The relation the other way round: the bits of PageHolds swapped.
unsigned swappedHolds(unsigned holds)
{
    return (holds & 1u) << 1 | (holds & 2u) >> 1;
}

} // namespace

unsigned VarDefTable::notedHolds(const CompareNote* first, const CompareNote* second)
{
    // A page without a number is in no note, its own or another's.
    if ((first != nullptr && first->number == 0) || (second != nullptr && second->number == 0))
        return kNotCompared;
    const uint64_t firstNumber = first != nullptr ? first->number : 0;
    const uint64_t secondNumber = second != nullptr ? second->number : 0;
    if (first != nullptr)
        for (const CompareNote::Compared& compared : first->compared)
            if (compared.other == secondNumber) return compared.holds;
    if (second != nullptr)
        for (const CompareNote::Compared& compared : second->compared)
            if (compared.other == firstNumber) return swappedHolds(compared.holds);
    return kNotCompared;
}

void VarDefTable::noteHolds(
    const CompareNote* first, const CompareNote* second, unsigned holds) const
{
    // Noted with the first (with the second where the first is missing). What is handed out
    // to write loses its number, so the note holds while the numbers do.
    const CompareNote* noted = first != nullptr ? first : second;
    if (noted == nullptr) return;
    for (const CompareNote* page : {first, second})
        if (page != nullptr && page->number == 0) page->number = ++numbering_->comparedPages;
    // Both numbers are in a note now: a change to either page takes a new one.
    if (first != nullptr) first->inNote = true;
    if (second != nullptr) second->inNote = true;
    CompareNote::Compared* compared = const_cast<CompareNote*>(noted)->compared;
    compared[1] = compared[0];
    compared[0] = first != nullptr
        ? CompareNote::Compared {second != nullptr ? second->number : 0, holds}
        : CompareNote::Compared {0, swappedHolds(holds)};
}

unsigned VarDefTable::pageHolds(
    size_t index, const DefinitionPages& first, const DefinitionPages& second) const
{
    return pagesHold(first.page(index), second.page(index));
}

template <class Node, class Compare>
unsigned VarDefTable::notedOrCompared(const Node* one, const Node* other, Compare compare) const
{
    if (one == other) return kFirstHoldsSecond | kSecondHoldsFirst;
    const CompareNote* oneNote = one != nullptr ? &one->note : nullptr;
    const CompareNote* otherNote = other != nullptr ? &other->note : nullptr;
    unsigned holds = notedHolds(oneNote, otherNote);
    if (holds != kNotCompared) return holds;
    holds = compare();
    noteHolds(oneNote, otherNote, holds);
    return holds;
}

unsigned VarDefTable::pagesHold(
    const DefinitionPages::Page* one, const DefinitionPages::Page* other) const
{
    return notedOrCompared(one, other, [one, other] {
        unsigned holds = kFirstHoldsSecond | kSecondHoldsFirst;
        for (size_t slot = 0; holds != 0 && slot < DefinitionPages::kPageSize; ++slot) {
            const SlotSet* ones = one != nullptr ? one->items[slot].get() : nullptr;
            const SlotSet* others = other != nullptr ? other->items[slot].get() : nullptr;
            if (ones == others) continue;
            bool onesEmpty = ones == nullptr || ones->empty();
            bool othersEmpty = others == nullptr || others->empty();
            if (!othersEmpty && (onesEmpty || !ones->includes(*others)))
                holds &= ~kFirstHoldsSecond;
            if (!onesEmpty && (othersEmpty || !others->includes(*ones)))
                holds &= ~kSecondHoldsFirst;
        }
        return holds;
    });
}

unsigned VarDefTable::directoryHolds(
    size_t index, const DefinitionPages& first, const DefinitionPages& second) const
{
    const DefinitionPages::Directory* one = first.directory(index);
    const DefinitionPages::Directory* other = second.directory(index);
    return notedOrCompared(one, other, [this, one, other] {
        unsigned holds = kFirstHoldsSecond | kSecondHoldsFirst;
        for (size_t page = 0; holds != 0 && page < DefinitionPages::kDirectoryPages; ++page)
            holds &= pagesHold(one != nullptr ? one->pages[page].get() : nullptr,
                other != nullptr ? other->pages[page].get() : nullptr);
        return holds;
    });
}

bool VarDefTable::sameDefinitions(const DefinitionPages& ours, const DefinitionPages& theirs) const
{
    bool same = true;
    ours.forEachUnsharedDirectory(theirs, [this, &ours, &theirs, &same](size_t index) {
        if (same && directoryHolds(index, ours, theirs) != (kFirstHoldsSecond | kSecondHoldsFirst))
            same = false;
    });
    return same;
}

VarDefTable::SetPtr VarDefTable::unite(SetPtr first, SetPtr second)
{
    if (!second || second->empty()) return first;
    if (!first || first->empty() || first == second) return second;
    // The set to change: one only the caller holds, the larger where both are.
    if (second.use_count() == 1 &&
        (first.use_count() != 1 || second->wordCount() > first->wordCount()))
        std::swap(first, second);
    if (first->includes(*second)) return first;
    if (first.use_count() != 1) {
        if (second->includes(*first)) return second;
        first = SetPtr::make(*first);
    }
    first->unite(*second);
    return first;
}

VarDefTable::Alternatives::Alternatives(VarDefTable& table, bool entryReaches)
    : table_(table), entryReaches_(entryReaches)
{
    if (!table_.journal_) table_.journal_ = std::make_unique<Journal>();
    Journal& journal = *table_.journal_;
    ++journal.open;
    mark_ = journal.noted.size();
    enclosing_ = journal.alternative;
    journal.alternative = ++table_.numbering_->alternatives;
    first_ = journal.alternative;
    if (!journal.spareLeft.empty()) {
        left_.swap(journal.spareLeft.back());
        journal.spareLeft.pop_back();
    }
}

VarDefTable::Alternatives::~Alternatives()
{
    if (open_) close();
    if (left_.capacity() != 0) {
        clearLeft();
        table_.journal_->spareLeft.push_back(std::move(left_));
    }
}

void VarDefTable::Alternatives::close()
{
    open_ = false;
    --table_.journal_->open;
    table_.journal_->alternative = enclosing_;
}

VarDefTable::Left& VarDefTable::Alternatives::leftOf(size_t variable)
{
    Variable& held = table_.numbering_->variables[variable];
    if (held.leftOwner == first_) return left_[held.leftAt];
    left_.push_back({variable, nullptr, 0, held.leftOwner, held.leftAt});
    held.leftOwner = first_;
    held.leftAt = left_.size() - 1;
    return left_.back();
}

VarDefTable::Left* VarDefTable::Alternatives::findLeft(size_t variable)
{
    const Variable& held = table_.numbering_->variables[variable];
    return held.leftOwner == first_ ? &left_[held.leftAt] : nullptr;
}

void VarDefTable::Alternatives::clearLeft()
{
    std::vector<Variable>& variables = table_.numbering_->variables;
    for (const Left& left : left_) {
        variables[left.variable].leftOwner = left.formerOwner;
        variables[left.variable].leftAt = left.formerAt;
    }
    left_.clear();
}

void VarDefTable::Alternatives::endAlternative()
{
    Journal& journal = *table_.journal_;
    std::vector<Variable>& variables = table_.numbering_->variables;
    // A variable is noted once per alternative: each of those the alternative changed goes
    // back to the entry's definitions, and what the alternative left joins what the earlier
    // ones left. The set taken out has no other holder where the alternative made it, and
    // takes the earlier ones in place.
    for (size_t at = mark_; at < journal.noted.size(); ++at) {
        Noted& noted = journal.noted[at];
        SetPtr& held = table_.definitions_.at(noted.variable);
        SetPtr leftHere = std::move(held);
        held = std::move(noted.definitions);
        variables[noted.variable].noted = noted.formerlyNoted;
        Left& left = leftOf(noted.variable);
        left.definitions = unite(std::move(left.definitions), std::move(leftHere));
        ++left.count;
    }
    journal.noted.resize(mark_);
    ++alternatives_;
    // The next alternative notes its changes afresh.
    journal.alternative = ++table_.numbering_->alternatives;
}

void VarDefTable::Alternatives::join()
{
    Journal& journal = *table_.journal_;
    std::vector<Variable>& variables = table_.numbering_->variables;
    // The changes of the join are changes of the alternatives that enclose these.
    close();
    const bool enclosed = table_.journaling();
    // The last alternative counts with those kept aside.
    const size_t walked = alternatives_ + 1;
    // The variables the last alternative changed: the table holds what it left, the notes the
    // entry's definitions. A note stays as the enclosing alternative's where that alternative
    // has not noted the variable itself, for the entry of these is the value it started from.
    size_t kept = mark_;
    for (size_t at = mark_; at < journal.noted.size(); ++at) {
        Noted& noted = journal.noted[at];
        const size_t number = noted.variable;
        SetPtr& held = table_.definitions_.at(number);
        SetPtr joined = std::move(held);
        size_t changed = 1;
        if (Left* left = findLeft(number)) {
            joined = unite(std::move(joined), std::move(left->definitions));
            changed += left->count;
            left->count = kJoined;
        }
        const bool keepNote = enclosed && noted.formerlyNoted != enclosing_;
        // A variable that an alternative left unchanged holds the entry's definitions there.
        if (entryReaches_ || changed < walked)
            joined = unite(std::move(joined), keepNote ? SetPtr(noted.definitions)
                                                       : std::move(noted.definitions));
        held = std::move(joined);
        Variable& variable = variables[number];
        if (keepNote) {
            variable.noted = enclosing_;
            if (kept != at) journal.noted[kept] = std::move(noted);
            ++kept;
        } else {
            variable.noted = noted.formerlyNoted;
        }
    }
    journal.noted.resize(kept);
    // The variables only the kept alternatives changed: the last one passed the entry's
    // definitions on.
    for (Left& left : left_) {
        if (left.count == kJoined) continue;
        SetPtr entry = table_.takeSet(left.variable);
        table_.putTaken(left.variable, unite(std::move(left.definitions), std::move(entry)));
    }
    clearLeft();
}

size_t VarDefTable::numberOf(const std::string& name)
{
    auto [found, added] = numbering_->numbers.try_emplace(name, numbering_->variables.size());
    if (added) {
        numbering_->variables.emplace_back();
        numbering_->variables.back().name = name;
    }
    return found->second;
}

const VarDefTable::Variable* VarDefTable::findVariable(const std::string& name) const
{
    auto found = numbering_->numbers.find(name);
    return found != numbering_->numbers.end() ? &numbering_->variables[found->second] : nullptr;
}

size_t VarDefTable::slotOf(size_t number, StatementRep* statement)
{
    Variable& variable = numbering_->variables[number];
    auto [found, added] = variable.slots.try_emplace(statement, variable.slotStatements->size());
    if (added) variable.slotStatements->push_back(statement);
    return found->second;
}

VarDefTable::SetPtr VarDefTable::aloneOf(size_t slot)
{
    std::vector<SetPtr>& alone = numbering_->alone;
    // Slots are numbered one after the other, so the list mostly grows by one.
    while (alone.size() <= slot) alone.emplace_back();
    if (!alone[slot]) alone[slot] = SetPtr::make(slot);
    return alone[slot];
}

bool VarDefTable::hasDefinitions(size_t number) const
{
    const SlotSet* definitions = setOf(number);
    return definitions != nullptr && !definitions->empty();
}

template <class Visit>
void VarDefTable::forEachDefinition(Visit visit) const
{
    for (size_t number = 0; number < numbering_->variables.size(); ++number) {
        const SlotSet* definitions = setOf(number);
        if (definitions == nullptr) continue;
        const Variable& variable = numbering_->variables[number];
        definitions->forEachSlot(
            [&](size_t slot) { visit(variable.name, (*variable.statements)[slot]); });
    }
}

VarDefTable::Definitions VarDefTable::definitionsOf(const std::string& name) const
{
    Definitions definitions;
    definitionsOf(name, definitions);
    return definitions;
}

void VarDefTable::definitionsOf(const std::string& name, Definitions& into) const
{
    auto found = numbering_->numbers.find(name);
    const SlotSet* definitions =
        found != numbering_->numbers.end() ? setOf(found->second) : nullptr;
    if (definitions == nullptr || definitions->empty()) {
        into = Definitions();
        return;
    }
    into.assign(numbering_->variables[found->second].statements, definitions->firstWord(),
        definitions->words(), definitions->wordCount());
}

void VarDefTable::clear()
{
    numbering_ = std::make_shared<Numbering>();
    replaceContents(DefinitionPages());
    order_.reset();
}

void VarDefTable::initUndefined(const std::vector<std::string>& names)
{
    clear();
    auto order = std::make_shared<std::vector<size_t>>();
    // The names are numbered here first: room for all of them at once.
    order->reserve(names.size());
    numbering_->numbers.reserve(names.size());
    numbering_->variables.reserve(names.size());
    for (const std::string& name : names) {
        size_t number = numberOf(name);
        if (hasDefinitions(number)) continue;
        putSet(number, aloneOf(slotOf(number, nullptr)));
        order->push_back(number);
    }
    order_ = std::move(order);
}

void VarDefTable::reportNeverSet(ModuleRep& module) const
{
    if (!order_) return;
    for (size_t number : *order_) {
        // Only the null entry: a set of one member (a single bit in a single word) whose
        // statement is none.
        const Variable& variable = numbering_->variables[number];
        const SlotSet* definitions = setOf(number);
        if (definitions == nullptr || definitions->wordCount() != 1 ||
            __builtin_popcountll(definitions->words()[0]) != 1)
            continue;
        const size_t slot = 64 * definitions->firstWord() +
            static_cast<size_t>(__builtin_ctzll(definitions->words()[0]));
        if ((*variable.statements)[slot] != nullptr) continue;
        const std::string& name = variable.name;
        const Symbol* symbol = module.findSymbol(name);
        if (settledByDeclaration(symbol)) continue;
        if (symbol != nullptr && (symbol->initialExpression() != nullptr || symbol->digRef() != 0))
            continue;
        // A genvar takes its values from loop control alone, also from generate loops among
        // the module items, which no statement pass sees.
        if (symbol != nullptr && symbol->kind() == SymbolGenvar) continue;
        // The temporaries of an inline expansion are the compiler's own; a call that could not
        // be expanded (it is refused on its own) leaves them unset.
        if (symbol != nullptr && symbol->isExpansionTemp()) continue;
        // A name of a named block as its source writes it: the block path joined by dots.
        const std::string shown = symbol != nullptr ? symbol->hierarchicalName() : name;
        warn(module.context(), VLX_MSG(VariableModuleNeverSet), shown.c_str(),
            module.name() ? module.name() : "");
    }
}

std::set<std::string> VarDefTable::collectInitialStepOnly(const ModuleRep& module) const
{
    std::set<std::string> names;
    for (size_t number = 0; number < numbering_->variables.size(); ++number) {
        const Variable& variable = numbering_->variables[number];
        if (!hasDefinitions(number)) continue;
        if (settledByDeclaration(module.findSymbol(variable.name))) continue;
        bool initialOnly = true;
        setOf(number)->forEachSlot([&](size_t slot) {
            StatementRep* statement = (*variable.statements)[slot];
            if (statement != nullptr && !statement->inInitialStep()) initialOnly = false;
        });
        if (initialOnly) names.insert(variable.name);
    }
    return names;
}

void VarDefTable::recordExprTargets(GenericExpr* expression, StatementRep* statement)
{
    if (expression == nullptr) return;
    ExprCollection written;
    expression->collectWrittenVariables(written);
    if (written.empty()) return;
    // A scan target keeps its value when its conversion fails: the definitions before still
    // reach on.
    const std::set<const GenericExpr*> scanned = scanTargetsIn(*expression);
    for (GenericExpr* target : written) {
        auto* identifier = exprAs<SymbolicIdentifier>(target);
        const Symbol* symbol = identifier ? identifier->symbol() : nullptr;
        if (symbol == nullptr || symbol->assignState() == 2) continue;
        int kind = symbol->kind();
        if (kind != SymbolReal && kind != SymbolInteger && kind != SymbolString &&
            kind != SymbolRealArray && kind != SymbolIntegerArray)
            continue;
        const SelectList* indices = identifier->indexList();
        if ((indices != nullptr && indices->size() != 0) || scanned.count(target) != 0)
            addDefinition(symbol->key(), statement);
        else
            setDefinition(symbol->key(), statement);
    }
}

void VarDefTable::setDefinition(const std::string& name, StatementRep* statement)
{
    size_t number = numberOf(name);
    size_t slot = slotOf(number, statement);
    const SlotSet* held = setOf(number);
    if (held != nullptr && held->isOnly(slot)) return;
    putSet(number, aloneOf(slot));
}

void VarDefTable::addDefinition(const std::string& name, StatementRep* statement)
{
    size_t number = numberOf(name);
    size_t slot = slotOf(number, statement);
    const SlotSet* held = setOf(number);
    if (held != nullptr && held->test(slot)) return;
    ownSet(number).insert(slot);
}

void VarDefTable::mergeFrom(const VarDefTable& other)
{
    if (numbering_ == other.numbering_) {
        // What the two share they hold alike. A variable whose definitions the other's hold
        // all of takes the other's set, and a page (or a directory) that then holds what the
        // other's does is shared with it, so that tables that went different ways to the same
        // definitions share them again and compare without a look inside.
        definitions_.forEachUnsharedDirectory(other.definitions_, [this, &other](size_t index) {
            if (other.definitions_.directory(index) == nullptr) return;
            unsigned holds = directoryHolds(index, definitions_, other.definitions_);
            if ((holds & kSecondHoldsFirst) != 0) {
                if (journaling())
                    definitions_.forEachUnsharedPageIn(index, other.definitions_,
                        [this, &other](size_t page) { noteDiffering(page, other.definitions_); });
                definitions_.shareDirectory(index, other.definitions_);
                return;
            }
            if ((holds & kFirstHoldsSecond) != 0) return;
            definitions_.forEachUnsharedPageIn(
                index, other.definitions_, [this, &other](size_t page) { mergePage(page, other); });
        });
        return;
    }
    // A table of another walk: its definitions are numbered differently.
    other.forEachDefinition([this](const std::string& name, StatementRep* statement) {
        addDefinition(name, statement);
    });
}

void VarDefTable::noteDiffering(size_t page, const DefinitionPages& definitions)
{
    for (size_t number = page * DefinitionPages::kPageSize;
         number < (page + 1) * DefinitionPages::kPageSize; ++number)
        if (definitions_.get(number) != definitions.get(number)) note(number);
}

void VarDefTable::mergePage(size_t index, const VarDefTable& other)
{
    if (other.definitions_.page(index) == nullptr) return;
    unsigned holds = pageHolds(index, definitions_, other.definitions_);
    if ((holds & kSecondHoldsFirst) != 0) {
        if (journaling()) noteDiffering(index, other.definitions_);
        definitions_.sharePage(index, other.definitions_);
        return;
    }
    if ((holds & kFirstHoldsSecond) != 0) return;
    bool same = true;
    const SetPtr* theirItems = other.definitions_.page(index)->items;
    const DefinitionPages::Page* ourPage = definitions_.page(index);
    const SetPtr* ourItems = ourPage != nullptr ? ourPage->items : nullptr;
    // The page's items, to write once the first variable takes the other's set.
    SetPtr* own = nullptr;
    const size_t first = index * DefinitionPages::kPageSize;
    for (size_t slot = 0; slot < DefinitionPages::kPageSize; ++slot) {
        const SetPtr& theirs = theirItems[slot];
        const SlotSet* ours = ourItems != nullptr ? ourItems[slot].get() : nullptr;
        if (ours == theirs.get()) continue;
        bool oursEmpty = ours == nullptr || ours->empty();
        if (!theirs || theirs->empty()) {
            same = same && oursEmpty;
            continue;
        }
        if (oursEmpty || theirs->includes(*ours)) {
            note(first + slot);
            if (own == nullptr) ourItems = own = definitions_.ownPage(index);
            own[slot] = theirs;
            continue;
        }
        same = false;
        if (ours->includes(*theirs)) continue;
        putSet(first + slot, unite(takeSet(first + slot), theirs));
        ourItems = own = definitions_.ownPage(index);
    }
    if (same) definitions_.sharePage(index, other.definitions_);
}

bool VarDefTable::covers(const VarDefTable& other) const
{
    if (numbering_ == other.numbering_) {
        bool covered = true;
        definitions_.forEachUnsharedDirectory(
            other.definitions_, [this, &other, &covered](size_t index) {
                if (covered && other.definitions_.directory(index) != nullptr &&
                    (directoryHolds(index, definitions_, other.definitions_) & kFirstHoldsSecond) ==
                        0)
                    covered = false;
            });
        return covered;
    }
    bool covered = true;
    other.forEachDefinition([this, &covered](const std::string& name, StatementRep* statement) {
        const Variable* variable = findVariable(name);
        if (variable == nullptr) {
            covered = false;
            return;
        }
        auto slot = variable->slots.find(statement);
        const SlotSet* definitions =
            setOf(static_cast<size_t>(variable - numbering_->variables.data()));
        if (slot == variable->slots.end() || definitions == nullptr ||
            !definitions->test(slot->second))
            covered = false;
    });
    return covered;
}

bool VarDefTable::recallWalk(const StatementRep* loop, int pass)
{
    auto found = numbering_->loopWalks.find(loop);
    if (found == numbering_->loopWalks.end() || !found->second.walked ||
        found->second.pass != pass || !sameDefinitions(found->second.entry, definitions_))
        return false;
    replaceContents(found->second.result);
    return true;
}

void VarDefTable::rememberWalk(const StatementRep* loop, int pass, const VarDefTable& entry)
{
    LoopWalk& walk = numbering_->loopWalks[loop];
    walk.walked = true;
    walk.pass = pass;
    walk.entry = entry.definitions_;
    walk.result = definitions_;
}

bool VarDefTable::mayWalkDry(const StatementRep* loop) const
{
    auto found = numbering_->loopWalks.find(loop);
    return found != numbering_->loopWalks.end() && found->second.walked;
}

bool VarDefTable::recallDryWalk(const StatementRep* loop)
{
    auto found = numbering_->loopWalks.find(loop);
    if (found == numbering_->loopWalks.end()) return false;
    for (const auto& [entry, result] : found->second.dry)
        if (sameDefinitions(entry, definitions_)) {
            replaceContents(result);
            return true;
        }
    return false;
}

void VarDefTable::rememberDryWalk(const StatementRep* loop, const VarDefTable& entry)
{
    numbering_->loopWalks[loop].dry.emplace_back(entry.definitions_, definitions_);
}

} // namespace VLX
