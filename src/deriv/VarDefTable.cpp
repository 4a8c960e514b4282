// Reaching-definition tables of the data-flow pass.
#include "deriv/VarDefTable.h"

#include <algorithm>
#include <set>
#include <utility>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/StatementRep.h"
#include "functions/ScanCall.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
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
    : numbering_(other.numbering_), bits_(other.bits_), spans_(other.spans_), order_(other.order_)
{
}

VarDefTable& VarDefTable::operator=(const VarDefTable& other)
{
    if (this == &other) return *this;
    numbering_ = other.numbering_;
    replaceContents(other.bits_, other.spans_);
    order_ = other.order_;
    return *this;
}

VarDefTable::~VarDefTable() = default;

void VarDefTable::noteDifferences(const DefinitionBits& bits, const BlockSpans& spans)
{
    if (!journaling()) return;
    bits_.forEachUnsharedWord(bits, [this, &bits](size_t word) {
        if (bits_.wordAt(word) != bits.wordAt(word)) noteWord(word);
    });
    spans_.forEachUnsharedPage(spans, [this, &spans](size_t index) {
        for (size_t number = index * BlockSpans::kPageSize;
             number < (index + 1) * BlockSpans::kPageSize; ++number)
            if (spanOf(number) != spans.get(number)) noteBlock(number);
    });
}

void VarDefTable::putSpan(size_t number, const BlockSpan& span)
{
    if (spanOf(number) == span) return;
    noteBlock(number);
    spans_.at(number) = span;
}

void VarDefTable::widenSpan(size_t number, const BlockSpan& span)
{
    BlockSpan wider = spanOf(number);
    wider.widen(span);
    putSpan(number, wider);
}

void VarDefTable::replaceContents(const DefinitionBits& bits, const BlockSpans& spans)
{
    noteDifferences(bits, spans);
    bits_ = bits;
    spans_ = spans;
}

VarDefTable::Alternatives::Alternatives(VarDefTable& table, bool entryReaches)
    : table_(table), entryReaches_(entryReaches)
{
    if (!table_.journal_) table_.journal_ = std::make_unique<Journal>();
    ++table_.journal_->open;
    wordMark_ = table_.journal_->words.size();
    blockMark_ = table_.journal_->blocks.size();
}

VarDefTable::Alternatives::~Alternatives()
{
    if (open_) --table_.journal_->open;
}

void VarDefTable::Alternatives::endAlternative()
{
    Journal& journal = *table_.journal_;
    // What the alternative left, once per word and variable.
    size_t pendingBefore = pending_.size();
    DefinitionBits::Cursor cursor(table_.bits_);
    auto noted = journal.words.begin() + static_cast<std::ptrdiff_t>(wordMark_);
    // Words noted in ascending order (as replacing a variable's definitions notes them) are kept
    // and put back in one pass: the first value noted for a word is the entry's.
    bool ascending = std::adjacent_find(noted, journal.words.end(),
                         [](const std::pair<size_t, uint64_t>& a,
                             const std::pair<size_t, uint64_t>& b) { return a.first > b.first; }) ==
        journal.words.end();
    if (ascending) {
        for (auto at = noted; at != journal.words.end(); ++at) {
            if (at != noted && at->first == (at - 1)->first) continue;
            uint64_t left = cursor.get(at->first);
            pending_.emplace_back(at->first, left);
            if (left != at->second) cursor.set(at->first, at->second);
        }
    } else {
        size_t wordsBefore = pending_.size();
        for (auto at = noted; at != journal.words.end(); ++at) pending_.emplace_back(at->first, 0);
        std::sort(pending_.begin() + wordsBefore, pending_.end());
        pending_.erase(std::unique(pending_.begin() + wordsBefore, pending_.end()), pending_.end());
        for (size_t at = wordsBefore; at < pending_.size(); ++at)
            pending_[at].second = cursor.get(pending_[at].first);
        // Back to the entry: the former values, newest first, end with those the entry held.
        for (size_t at = journal.words.size(); at > wordMark_; --at) {
            auto [word, value] = journal.words[at - 1];
            if (cursor.get(word) != value) cursor.set(word, value);
        }
    }
    journal.words.resize(wordMark_);
    size_t blocksBefore = blocks_.size();
    for (size_t at = blockMark_; at < journal.blocks.size(); ++at)
        blocks_.emplace_back(journal.blocks[at].first, BlockSpan());
    auto byNumber = [](const std::pair<size_t, BlockSpan>& a,
                        const std::pair<size_t, BlockSpan>& b) { return a.first < b.first; };
    auto sameNumber = [](const std::pair<size_t, BlockSpan>& a,
                          const std::pair<size_t, BlockSpan>& b) { return a.first == b.first; };
    std::sort(blocks_.begin() + blocksBefore, blocks_.end(), byNumber);
    blocks_.erase(
        std::unique(blocks_.begin() + blocksBefore, blocks_.end(), sameNumber), blocks_.end());
    for (size_t at = blocksBefore; at < blocks_.size(); ++at)
        blocks_[at].second = table_.spanOf(blocks_[at].first);
    for (size_t at = journal.blocks.size(); at > blockMark_; --at) {
        auto [number, span] = journal.blocks[at - 1];
        if (table_.spanOf(number) != span) table_.spans_.at(number) = span;
    }
    journal.blocks.resize(blockMark_);
    ++alternatives_;
    // The pending words stay sorted: this alternative's come sorted after the others'.
    auto ownFirst = pending_.begin() + static_cast<std::ptrdiff_t>(pendingBefore);
    std::inplace_merge(pending_.begin(), ownFirst, pending_.end());
    // The two alternatives of a conditional are joined before any is taken in.
    if (alternatives_ > 2 && pending_.size() > words_.size()) takeInPending();
}

void VarDefTable::Alternatives::takeInPending()
{
    if (pending_.empty()) return;
    std::vector<WordLeft>& merged = merged_;
    merged.clear();
    merged.reserve(words_.size() + pending_.size());
    auto held = words_.begin();
    for (size_t at = 0; at < pending_.size();) {
        size_t word = pending_[at].first;
        for (; held != words_.end() && held->word < word; ++held) merged.push_back(*held);
        WordLeft left {word, 0, 0};
        if (held != words_.end() && held->word == word) left = *held++;
        for (; at < pending_.size() && pending_[at].first == word; ++at, ++left.count)
            left.value |= pending_[at].second;
        merged.push_back(left);
    }
    merged.insert(merged.end(), held, words_.end());
    words_.swap(merged);
    pending_.clear();
}

bool VarDefTable::Alternatives::joinInPlace()
{
    Journal& journal = *table_.journal_;
    auto words = journal.words.begin() + static_cast<std::ptrdiff_t>(wordMark_);
    auto blocks = journal.blocks.begin() + static_cast<std::ptrdiff_t>(blockMark_);
    if (std::adjacent_find(words, journal.words.end(),
            [](const std::pair<size_t, uint64_t>& a, const std::pair<size_t, uint64_t>& b) {
                return a.first > b.first;
            }) != journal.words.end() ||
        std::adjacent_find(blocks, journal.blocks.end(),
            [](const std::pair<size_t, BlockSpan>& a, const std::pair<size_t, BlockSpan>& b) {
                return a.first > b.first;
            }) != journal.blocks.end())
        return false;
    open_ = false;
    --journal.open;
    // Where control may pass by the alternative, the entry's definitions join what it left: the
    // first value noted for a word or a block span is the entry's. The table holds what the
    // alternative left everywhere else already.
    if (entryReaches_) {
        DefinitionBits::Cursor cursor(table_.bits_);
        for (auto at = words; at != journal.words.end(); ++at) {
            if (at != words && at->first == (at - 1)->first) continue;
            uint64_t value = cursor.get(at->first);
            if ((value | at->second) != value) cursor.set(at->first, value | at->second);
        }
        for (auto at = blocks; at != journal.blocks.end(); ++at) {
            if (at != blocks && at->first == (at - 1)->first) continue;
            BlockSpan span = table_.spanOf(at->first);
            span.widen(at->second);
            if (table_.spanOf(at->first) != span) table_.spans_.at(at->first) = span;
        }
    }
    // The enclosing alternatives take back what changed through the values noted here, the
    // entry's among them; with none open the notes go.
    if (!table_.journaling()) {
        journal.words.resize(wordMark_);
        journal.blocks.resize(blockMark_);
    }
    return true;
}

void VarDefTable::Alternatives::join()
{
    // The writes of the join are changes of the alternatives that enclose these.
    open_ = false;
    --table_.journal_->open;
    // A word or block span that an alternative left unchanged holds the entry's there.
    takeInPending();
    DefinitionBits::Cursor cursor(table_.bits_);
    bool journaling = table_.journaling();
    for (const WordLeft& left : words_) {
        uint64_t value = left.value;
        uint64_t entry = cursor.get(left.word);
        if (entryReaches_ || left.count < alternatives_) value |= entry;
        if (value != entry) {
            if (journaling) table_.journal_->words.emplace_back(left.word, entry);
            cursor.set(left.word, value);
        }
    }
    std::sort(blocks_.begin(), blocks_.end(),
        [](const std::pair<size_t, BlockSpan>& a, const std::pair<size_t, BlockSpan>& b) {
            return a.first < b.first;
        });
    for (size_t at = 0; at < blocks_.size();) {
        size_t number = blocks_[at].first;
        BlockSpan span;
        size_t count = 0;
        for (; at < blocks_.size() && blocks_[at].first == number; ++at, ++count)
            span.widen(blocks_[at].second);
        if (entryReaches_ || count < alternatives_) span.widen(table_.spanOf(number));
        table_.putSpan(number, span);
    }
    words_.clear();
    pending_.clear();
    blocks_.clear();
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
    auto [found, added] = variable.slots.try_emplace(statement, variable.statements->size());
    if (added) {
        variable.statements->push_back(statement);
        if (found->second % 8 == 0) variable.bytes.push_back(numbering_->nextByte++);
    }
    return found->second;
}

bool VarDefTable::hasDefinitions(size_t number) const
{
    const Variable& variable = numbering_->variables[number];
    BlockSpan span = spanOf(number);
    if (span.empty()) return false;
    for (size_t block = span.first; block <= span.last; ++block)
        if (bits_.byteAt(variable.bytes[block]) != 0) return true;
    return false;
}

template <class Visit>
void VarDefTable::forEachDefinition(Visit visit) const
{
    for (size_t number = 0; number < numbering_->variables.size(); ++number) {
        const Variable& variable = numbering_->variables[number];
        BlockSpan span = spanOf(number);
        if (span.empty()) continue;
        for (size_t block = span.first; block <= span.last; ++block) {
            unsigned byte = bits_.byteAt(variable.bytes[block]);
            for (size_t slot = 0; byte != 0; ++slot, byte >>= 1)
                if ((byte & 1u) != 0)
                    visit(variable.name, (*variable.statements)[8 * block + slot]);
        }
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
    BlockSpan span = found != numbering_->numbers.end() ? spanOf(found->second) : BlockSpan();
    if (span.empty()) {
        into = Definitions();
        return;
    }
    const Variable* variable = &numbering_->variables[found->second];
    // Block b of the variable holds its slots 8 b to 8 b + 7, word b / 8 of the set; the blocks
    // outside the span are not read.
    size_t firstWord = span.first / 8;
    into.assign(variable->statements, firstWord, span.last / 8 - firstWord + 1,
        [this, variable, span, firstWord](std::vector<uint64_t>& words) {
            // The page last read, looked up once for the words read from it.
            size_t page = 0;
            const uint64_t* items = nullptr;
            auto wordAt = [this, &page, &items](size_t word) {
                if (items == nullptr || word / DefinitionBits::kPageWords != page) {
                    page = word / DefinitionBits::kPageWords;
                    items = bits_.pageWords(page);
                }
                return items[word % DefinitionBits::kPageWords];
            };
            for (size_t block = span.first; block <= span.last;) {
                // Eight blocks in a row are read as the eight bytes they take together.
                if (eightInARow(*variable, block, span.last)) {
                    size_t byte = variable->bytes[block];
                    size_t at = 8 * block - 64 * firstWord;
                    // A word of the set that is a word of the result.
                    if (byte % 8 == 0 && at % 64 == 0) {
                        words[at / 64] |= wordAt(byte / 8);
                        block += 8;
                        continue;
                    }
                    size_t shift = 8 * (byte % 8);
                    uint64_t value = wordAt(byte / 8) >> shift;
                    if (shift != 0) value |= wordAt(byte / 8 + 1) << (64 - shift);
                    words[at / 64] |= value << (at % 64);
                    if (at % 64 != 0) words[at / 64 + 1] |= value >> (64 - at % 64);
                    block += 8;
                    continue;
                }
                words[block / 8 - firstWord] |= uint64_t(bits_.byteAt(variable->bytes[block]))
                    << (8 * (block % 8));
                ++block;
            }
        });
}

void VarDefTable::clear()
{
    numbering_ = std::make_shared<Numbering>();
    replaceContents(DefinitionBits(), BlockSpans());
    order_.reset();
}

void VarDefTable::initUndefined(const std::vector<std::string>& names)
{
    clear();
    auto order = std::make_shared<std::vector<std::string>>();
    for (const std::string& name : names) {
        size_t number = numberOf(name);
        if (hasDefinitions(number)) continue;
        size_t slot = slotOf(number, nullptr);
        setBit(bitOfSlot(numbering_->variables[number], slot));
        widenSpan(number, slot / 8);
        order->push_back(name);
    }
    order_ = std::move(order);
}

void VarDefTable::reportNeverSet(ModuleRep& module) const
{
    if (!order_) return;
    for (const std::string& name : *order_) {
        const Definitions definitions = definitionsOf(name);
        if (definitions.size() != 1 || definitions.count(nullptr) == 0) continue;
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
        warn(1, module.context(), VLX_MSG(VariableModuleNeverSet), shown.c_str(),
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
        for (size_t slot = 0; slot < variable.statements->size(); ++slot) {
            StatementRep* statement = (*variable.statements)[slot];
            if (bits_.test(8 * variable.bytes[slot / 8] + slot % 8) && statement != nullptr &&
                !statement->inInitialStep())
                initialOnly = false;
        }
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
    const Variable& variable = numbering_->variables[number];
    BlockSpan span = spanOf(number);
    size_t bit = bitOfSlot(variable, slot);
    // The blocks that share a word of the set are cleared together; of eight blocks in a row,
    // those up to the end of the word of the first take the rest of that word. The word of the
    // statement's own bit gets it as it is cleared, so that the changes are noted in ascending
    // order, each word once.
    DefinitionBits::Cursor cursor(bits_);
    bool noting = journaling();
    for (size_t block = span.first; !span.empty() && block <= span.last;) {
        size_t byte = variable.bytes[block];
        size_t word = byte / 8;
        uint64_t mask = 0;
        if (eightInARow(variable, block, span.last)) {
            mask = ~uint64_t(0) << (8 * (byte % 8));
            block += 8 - byte % 8;
        } else {
            for (; block <= span.last && variable.bytes[block] / 8 == word; ++block)
                mask |= uint64_t(0xff) << (8 * (variable.bytes[block] % 8));
        }
        uint64_t value = cursor.get(word);
        uint64_t kept = value & ~mask;
        if (word == bit / 64) kept |= uint64_t(1) << (bit % 64);
        if (kept == value) continue;
        if (noting) journal_->words.emplace_back(word, value);
        cursor.set(word, kept);
    }
    if (!bits_.test(bit)) setBit(bit);
    putSpan(number, BlockSpan {slot / 8, slot / 8});
}

void VarDefTable::addDefinition(const std::string& name, StatementRep* statement)
{
    size_t number = numberOf(name);
    size_t slot = slotOf(number, statement);
    setBit(bitOfSlot(numbering_->variables[number], slot));
    widenSpan(number, slot / 8);
}

void VarDefTable::mergeFrom(const VarDefTable& other)
{
    if (numbering_ == other.numbering_) {
        // What the two share they hold alike.
        if (journaling())
            bits_.forEachUnsharedWord(other.bits_, [this, &other](size_t word) {
                if ((other.bits_.wordAt(word) & ~bits_.wordAt(word)) != 0) noteWord(word);
            });
        bits_.unite(other.bits_);
        spans_.forEachUnsharedPage(other.spans_, [this, &other](size_t index) {
            const BlockSpans::Page* theirs = other.spans_.page(index);
            if (theirs == nullptr) return;
            const BlockSpans::Page* ours = spans_.page(index);
            // A page this table lacks holds empty spans only, which widen to the other's.
            if (ours == nullptr && !journaling()) {
                spans_.sharePage(index, other.spans_);
                return;
            }
            // The page becomes this table's own, once, where a span widens.
            BlockSpan* own = nullptr;
            for (size_t slot = 0; slot < BlockSpans::kPageSize; ++slot) {
                const BlockSpan held = ours != nullptr ? ours->items[slot] : BlockSpan();
                BlockSpan wider = held;
                wider.widen(theirs->items[slot]);
                if (wider == held) continue;
                noteBlock(index * BlockSpans::kPageSize + slot);
                if (own == nullptr) own = spans_.ownPage(index);
                own[slot] = wider;
            }
        });
        return;
    }
    // A table of another walk: its definitions are numbered differently.
    other.forEachDefinition([this](const std::string& name, StatementRep* statement) {
        addDefinition(name, statement);
    });
}

bool VarDefTable::covers(const VarDefTable& other) const
{
    if (numbering_ == other.numbering_) return bits_.includes(other.bits_);
    bool covered = true;
    other.forEachDefinition([this, &covered](const std::string& name, StatementRep* statement) {
        const Variable* variable = findVariable(name);
        auto slot = variable != nullptr
            ? variable->slots.find(statement)
            : std::unordered_map<const StatementRep*, size_t>::const_iterator();
        if (variable == nullptr || slot == variable->slots.end() ||
            !bits_.test(8 * variable->bytes[slot->second / 8] + slot->second % 8))
            covered = false;
    });
    return covered;
}

bool VarDefTable::recallWalk(const StatementRep* loop, int pass)
{
    auto found = numbering_->loopWalks.find(loop);
    if (found == numbering_->loopWalks.end() || !found->second.walked ||
        found->second.pass != pass || found->second.entry != bits_)
        return false;
    replaceContents(found->second.result.bits, found->second.result.spans);
    return true;
}

void VarDefTable::rememberWalk(const StatementRep* loop, int pass, const VarDefTable& entry)
{
    LoopWalk& walk = numbering_->loopWalks[loop];
    walk.walked = true;
    walk.pass = pass;
    walk.entry = entry.bits_;
    walk.result = {bits_, spans_};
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
        if (entry == bits_) {
            replaceContents(result.bits, result.spans);
            return true;
        }
    return false;
}

void VarDefTable::rememberDryWalk(const StatementRep* loop, const VarDefTable& entry)
{
    numbering_->loopWalks[loop].dry.emplace_back(entry.bits_, Contents {bits_, spans_});
}

} // namespace VLX
