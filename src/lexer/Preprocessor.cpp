// The macro processor: macro tables, definition collection, uses with their actual arguments,
// undef, the predefined and command-line macros and the reserved directive names.
#include "lexer/Preprocessor.h"

#include "driver/ground/VersionInfo.h"
#include "lexer/MacroDefinition.h"
#include "lexer/MacroItem.h"
#include "lexer/MacroMessages.h"
#include "lexer/ScannerHost.h"

#include <algorithm>
#include <cctype>
#include <set>

using VLX::Macro::ArgumentItem;
using VLX::Macro::Definition;
using VLX::Macro::InstanceItem;
using VLX::Macro::Item;
using VLX::Macro::SymbolItem;

namespace {

// Declared ahead of its body because the table below is initialised from it; both unnamed
// namespace blocks are the same namespace within one source file.
std::set<std::string> reservedDirectiveNames();

// The names that may not become macros; built on the first use.
const std::set<std::string>& reservedDirectiveTable()
{
    // A function-local static is initialised once, on the first call, so later callers share one
    // set and the returned reference stays valid.
    static const std::set<std::string> table = reservedDirectiveNames();
    return table;
}

const char* const kFormalListDetail =
    "Macro function definition must be a comma separated list of identifiers.";

} // namespace

namespace {

std::set<std::string> reservedDirectiveNames()
{
    // Names are spelled without the backquote, and the lookup is exact and case-sensitive:
    // "define" is reserved, "Define" and "`define" are not in the table.
    static const char* const names[] = {
        "celldefine",
        "default_nettype",
        "define",
        "else",
        "elsif",
        "endcelldefine",
        "endif",
        "ifdef",
        "ifndef",
        "include",
        "line",
        "nounconnected_drive",
        "resetall",
        "timescale",
        "unconnected_drive",
        "undef",
        "protect",
        "protected",
        "endprotect",
        "endprotected",
        "default_discipline",
        "default_function_type_analog",
    };
    return std::set<std::string>(std::begin(names), std::end(names));
}

} // namespace

void buildReservedDirectiveTable()
{
    // Called for its side effect of filling the static table; the returned reference is not
    // needed.
    reservedDirectiveTable();
}

bool isReservedDirective(const std::string& name)
{
    buildReservedDirectiveTable();
    return reservedDirectiveTable().count(name) != 0;
}

bool hasReservedMacroPrefix(const std::string& name)
{
    // 7 is the length of "__VAMS_", so the bare prefix already counts as reserved, while the six
    // characters of "__VAMS" do not.
    return name.size() >= 7 && name.compare(0, 7, "__VAMS_") == 0;
}

Preprocessor::Preprocessor() : m_currentTable(&m_unitTable)
{
    buildReservedDirectiveTable();
}

Preprocessor::~Preprocessor()
{
    // Uses refer to definitions; drop them first. Definitions die with m_definitions.
    m_useStack.clear();
    m_currentUse = nullptr;
    // m_definitions is declared after m_topLevelUses and would be destroyed before it by default,
    // so the uses are released here while their definitions still exist.
    m_topLevelUses.clear();
    m_unitTable.clear();
    m_scratchTable.clear();
}

// The selection stays in force until the next call: lookups, finished definitions and undefine
// work on the selected table.
Preprocessor::MacroTable& Preprocessor::selectMacroTable(bool unit)
{
    m_currentTable = unit ? &m_unitTable : &m_scratchTable;
    return *m_currentTable;
}

void Preprocessor::setHashPass(bool quiet)
{
    // Quiet mode holds back the redefinition and deferred-directive warnings; errors and the undef
    // warnings are still reported.
    m_quiet = quiet;
}

void Preprocessor::clearMacroTables()
{
    // clearTable works on the selected table, so each table is selected in turn and the caller's
    // selection is put back at the end.
    MacroTable* saved = m_currentTable;
    m_currentTable = &m_unitTable;
    clearTable(false);
    m_currentTable = &m_scratchTable;
    clearTable(false);
    m_currentTable = saved;
}

void Preprocessor::resetCollection()
{
    // The use stack and the state go with the uses they refer to, so that nothing is left
    // pointing at a deleted use after an error in the middle of a nested use.
    m_useStack.clear();
    m_currentUse = nullptr;
    m_currentDefinition = nullptr;
    m_state = Idle;
}

// With all set, the selected table is emptied. Otherwise source macros go and predefined ones
// stay, including those that undef had hidden. Either way, unfinished collection and top-level
// uses are dropped first.
void Preprocessor::clearTable(bool all)
{
    resetCollection();
    m_topLevelUses.clear();
    MacroTable& table = *m_currentTable;
    if (all) {
        // This removes table entries; the definitions themselves stay in m_definitions until the
        // preprocessor is destroyed.
        table.clear();
        return;
    }
    for (auto it = table.begin(); it != table.end();) {
        Definition* def = it->second;
        if (def->kind() == Definition::Source) {
            // erase invalidates the iterator and returns the next one, which is why this branch
            // skips the increment at the end of the loop.
            it = table.erase(it);
            continue;
        }
        if (def->kind() == Definition::HiddenPredefined) def->setKind(Definition::Predefined);
        ++it;
    }
}

Definition* Preprocessor::newDefinition(int kind, const std::string& name)
{
    // The vector holds owning pointers, so its growth moves the pointers and not the definitions;
    // the raw pointer returned stays valid for the preprocessor's lifetime.
    m_definitions.push_back(std::make_unique<Definition>(m_nextDefinitionId++, kind, name));
    return m_definitions.back().get();
}

void Preprocessor::defineMacro(const std::string& name, const std::string& value)
{
    // Each table gets a definition of its own because undefine hides a predefined macro by
    // changing the definition's kind; a shared object would vanish from both tables at once.
    for (MacroTable* table : {&m_unitTable, &m_scratchTable}) {
        Definition* def = newDefinition(Definition::Predefined, name);
        // The value becomes one text item without being searched for uses, so a backquote in it is
        // plain text here. An earlier entry of the same name is replaced.
        def->appendItem(std::make_unique<VLX::Macro::TextItem>(this, value));
        (*table)[name] = def;
    }
}

Definition* Preprocessor::findMacro(const std::string& name) const
{
    // A hidden predefined macro still has its table entry but counts as undefined for callers.
    auto it = m_currentTable->find(name);
    if (it == m_currentTable->end() || it->second->kind() == Definition::HiddenPredefined)
        return nullptr;
    return it->second;
}

void Preprocessor::definePredefinedMacros()
{
    const VersionInfo& version = versionInfo();
    // defineMacro checks no names, which lets these definitions carry the reserved prefix without
    // a warning.
    defineMacro("__VAMS_ENABLE__", "1");
    defineMacro("__SORVANEDA__", "1");
    defineMacro("__VERSION__", version.shortVersion);
    defineMacro("__SUBVERSION__", version.version);
    defineMacro("__VAMS_STD__", "2.2");
    defineMacro("__VAMS_MAJOR__", "2");
    defineMacro("__VAMS_MINOR__", "2");
    defineMacro("__VAMS_COMPACT_MODELING__", "1");
}

bool Preprocessor::defineCommandLineMacro(
    Session& session, const std::string& name, const std::string& value)
{
    // A directive name throws before anything is stored, while a reserved prefix is reported and
    // the macro is still defined.
    if (isReservedDirective(name)) VLX::Macro::errCommandLineReservedDirective(name);
    if (hasReservedMacroPrefix(name)) VLX::Macro::warnCommandLineReservedPrefix(session, name);
    defineMacro(name, value);
    return true;
}

// ---- definition collection ------------------------------------------------------------------

void Preprocessor::beginDefine()
{
    // DefineSeen belongs to none of the state masks, so body text and arguments are refused until
    // startDefinition has supplied the name.
    m_state = DefineSeen;
}

Definition* Preprocessor::startDefinition(ScannerHost* context, const std::string& name)
{
    if (isReservedDirective(name)) VLX::Macro::errReservedDirective(context, name);
    if (hasReservedMacroPrefix(name)) VLX::Macro::reportReservedMacroPrefix(context, name);
    // The new definition enters the table in endDefinition, so until then lookups of this name
    // still find the previous definition, if there is one.
    m_currentDefinition = newDefinition(Definition::Source, name);
    // Named permits a formal list as well as body text, since a macro without formals goes
    // straight from its name to its body.
    m_state = Named;
    return m_currentDefinition;
}

void Preprocessor::addFormalArgument(
    ScannerHost* context, const std::string& matched, const std::string& name)
{
    // A formal may follow the macro name or a comma. For "(a, b)" the states run Named,
    // FormalRead, FormalComma, FormalRead, FormalsClosed; "(a b)" fails at b.
    if (!m_currentDefinition || !(m_state & (Named | FormalComma)))
        VLX::Macro::errDefineSyntax(context, kFormalListDetail);
    if (!m_currentDefinition->addFormal(name))
        VLX::Macro::errDuplicateMacroArgument(context, matched);
    m_state = FormalRead;
}

void Preprocessor::formalComma(ScannerHost* context)
{
    // A comma needs a formal right before it, so "(,a)" and "(a,,b)" both end in the syntax error.
    if (!m_currentDefinition || m_state != FormalRead)
        VLX::Macro::errDefineSyntax(context, kFormalListDetail);
    m_state = FormalComma;
}

bool Preprocessor::closeFormalList(ScannerHost* context)
{
    // Closing directly after the name accepts an empty list "()", but closing after a comma, as in
    // "(a,)", is an error.
    if (!m_currentDefinition || !(m_state & (Named | FormalRead)))
        VLX::Macro::errDefineSyntax(context, kFormalListDetail);
    m_state = FormalsClosed;
    return true;
}

bool Preprocessor::addBodyIdentifier(const std::string& text)
{
    // Taken before the state changes, so the result tells whether the identifier arrived in a body
    // state, even when no definition is being collected.
    const bool inBody = (m_state & BodyStates) != 0;
    if (!m_currentDefinition) return inBody;
    if (const VLX::Macro::FormalArgument* formal = m_currentDefinition->findFormal(text)) {
        // A formal's name is stored as a reference to that formal instead of as text: with formal
        // x, the body "x+y" yields a symbol item for x and text for the rest.
        m_currentDefinition->appendItem(std::make_unique<SymbolItem>(this, formal));
        m_state = BodyFormal;
        return inBody;
    }
    if (inBody) {
        m_currentDefinition->appendText(this, text);
        m_state = BodyText;
    }
    return inBody;
}

bool Preprocessor::addBodyText(const std::string& text)
{
    const bool inBody = (m_state & BodyStates) != 0;
    if (inBody && m_currentDefinition) {
        m_currentDefinition->appendText(this, text);
        m_state = BodyText;
    }
    return inBody;
}

void Preprocessor::endDefinition(ScannerHost* context)
{
    // Uses still open in the body are owned by the definition or by an enclosing argument, so
    // dropping these pointers frees nothing.
    m_useStack.clear();
    m_state = DefinitionEnded;
    Definition* def = m_currentDefinition;
    m_currentUse = nullptr;
    m_currentDefinition = nullptr;
    if (!def) return;
    // emplace leaves an existing entry alone, so a redefinition is detected here and the entry
    // then redirected. The replaced definition remains owned by m_definitions, and uses that refer
    // to it do not dangle.
    auto inserted = m_currentTable->emplace(def->name(), def);
    if (!inserted.second) {
        inserted.first->second = def;
        if (!m_quiet) VLX::Macro::warnRedefiningMacro(context);
    }
}

// ---- uses -----------------------------------------------------------------------------------

bool Preprocessor::checkBody(Definition* def, std::string* failedName)
{
    // Bindings are checked against the table as it is now, because macros named in the body may
    // have been defined or removed since. The first failure stops the walk.
    for (auto& item : def->body()) {
        if (item->kind() != Item::Instance) continue;
        if (!static_cast<InstanceItem*>(item.get())->checkBinding(*m_currentTable, *failedName))
            return false;
    }
    return true;
}

InstanceItem* Preprocessor::createUse(
    ScannerHost* context, const std::string& name, Definition* def, bool withParenthesis)
{
    auto use = std::make_unique<InstanceItem>(this, name, def);
    InstanceItem* raw = use.get();
    // An open use takes precedence over the definition: in a body containing `A(`B), the use of B
    // belongs to A's argument and not directly to the body. The chosen owner holds the use; raw
    // merely refers to it.
    if (m_currentUse)
        m_currentUse->currentOrNewArgument()->addItem(std::move(use));
    else if (m_currentDefinition)
        m_currentDefinition->appendItem(std::move(use));
    else
        m_topLevelUses.push_back(std::move(use));
    // Must run before m_currentUse is set below, or a use with parentheses would look nested and
    // escape the per-line count.
    if (!m_currentUse && !m_currentDefinition) noteTopLevelUse(context, name);
    if (withParenthesis) {
        // The outer use is saved with UseOpened, so once the inner use closes, the outer one can
        // take more text, a comma or its ")".
        if (m_currentUse) m_useStack.emplace_back(m_currentUse, UseOpened);
        m_currentUse = raw;
    }
    // Also set for a use without parentheses. If no outer use is open, m_currentUse is null, which
    // is why the argument functions test both the state and that pointer.
    m_state = UseOpened;
    return raw;
}

InstanceItem* Preprocessor::useMacro(
    const std::string& name, ScannerHost* context, const std::string& matched, bool withParenthesis)
{
    Definition* def = findMacro(name);
    std::string failedName;
    const bool checked = def && checkBody(def, &failedName);
    if (def && checked) {
        // A macro with formals needs its argument list; one without formals may be used with or
        // without parentheses.
        if (!withParenthesis && def->formalCount() > 0) VLX::Macro::errMacroArgumentCount(context);
        return createUse(context, name, def, withParenthesis);
    }
    if (withParenthesis || !VLX::Macro::isAmsMode(context)) {
        // A definition found at this point means its body check failed, so the error names the
        // inner macro and not the one being used.
        if (def) VLX::Macro::errMacroArgumentCountFor(context, failedName);
        VLX::Macro::errMacroNotDefined(context, matched);
    }
    // In AMS mode an unknown name without arguments is taken for a digital directive.
    if (!VLX::Macro::isPreprocessOnly(context) && !m_quiet)
        VLX::Macro::warnDeferredDirective(context, matched);
    // Null tells the caller that no use was created and the state is unchanged.
    return nullptr;
}

InstanceItem* Preprocessor::useInDefinition(const std::string& name, ScannerHost* context,
    const std::string& /*matched*/, bool withParenthesis)
{
    // An unknown name is accepted inside a body, with a null definition, so a macro may mention
    // one that is defined later; useMacro checks the body when the macro is used.
    Definition* def = findMacro(name);
    if (def) {
        std::string failedName;
        checkBody(def, &failedName); // re-binds the inner uses; a failure counts only when used
        if (!withParenthesis && def->formalCount() > 0) VLX::Macro::errMacroArgumentCount(context);
    }
    return createUse(context, name, def, withParenthesis);
}

bool Preprocessor::addArgument(const std::string& text, bool assemble)
{
    // False means nothing was consumed and the state is unchanged, so the caller still has to deal
    // with the text.
    if (!(m_state & ArgumentStates) || !m_currentUse) return false;
    ArgumentItem* argument = m_currentUse->currentOrNewArgument();
    if (assemble)
        argument->addToken(text, m_currentDefinition);
    else
        argument->addText(text);
    m_state = InArgument;
    return true;
}

bool Preprocessor::addArgumentText(ScannerHost*, const std::string& text)
{
    return addArgument(text, false);
}

bool Preprocessor::addArgumentChar(ScannerHost*, char c)
{
    return addArgument(std::string(1, c), false);
}

bool Preprocessor::addDefinitionArgumentText(const std::string& text)
{
    return addArgument(text, true);
}

bool Preprocessor::addDefinitionArgumentChar(char c)
{
    return addArgument(std::string(1, c), true);
}

bool Preprocessor::argumentComma(ScannerHost*)
{
    // ArgumentComma is not among the accepted states: in "(a,,b)" the first comma returns true and
    // the second returns false.
    if (!(m_state & OpenUseStates) || !m_currentUse) return false;
    if (ArgumentItem* argument = m_currentUse->currentArgument())
        argument->flushIdentifier(m_currentDefinition);
    // With no current argument, the next text or nested use starts a new one through
    // currentOrNewArgument. The flush has to come first, while the finished argument is still
    // reachable.
    m_currentUse->setCurrentArgument(nullptr);
    m_state = ArgumentComma;
    return true;
}

bool Preprocessor::closeUse(ScannerHost* context, InstanceItem** closed)
{
    // A ")" right after a "," closes the use too: the empty argument before it is not recorded,
    // as an empty argument in any other position is not.
    if (!(m_state & ArgumentStates) || !m_currentUse) return false;
    InstanceItem* use = m_currentUse;
    if (closed) *closed = use;
    if (ArgumentItem* argument = use->currentArgument())
        argument->flushIdentifier(m_currentDefinition);
    use->setCurrentArgument(nullptr);
    // Inside a definition the count is not checked, since the named macro may not exist yet.
    if (!isDefining()) {
        Definition* def = findMacro(use->name());
        if (!def) VLX::Macro::errMacroNotDefined(context, use->name());
        // Without formals, whatever stands in the parentheses is accepted. Otherwise the counts
        // must agree: with two formals, `M(a,b) passes and `M(a,) fails, having recorded one
        // argument.
        if (def->formalCount() == 0)
            m_state = ClosedNoFormals;
        else if (def->formalCount() != use->argumentCount())
            VLX::Macro::errMacroArgumentCount(context);
    }
    if (m_useStack.empty()) {
        m_currentUse = nullptr;
    } else {
        // Returning to the outer use also restores its saved state, overriding ClosedNoFormals
        // from the inner one.
        m_currentUse = m_useStack.back().first;
        m_state = m_useStack.back().second;
        m_useStack.pop_back();
    }
    return true;
}

// A matching use is destroyed here together with its arguments, so the caller must not touch the
// pointer afterwards. A use that is not the last top-level one is left alone.
void Preprocessor::dropExpandedUse(const InstanceItem* use)
{
    // The use is the last one made at the top level: the uses made while it collected its
    // arguments belong to them.
    if (!m_topLevelUses.empty() && m_topLevelUses.back().get() == use) m_topLevelUses.pop_back();
}

void Preprocessor::undefine(
    const std::string& name, ScannerHost* context, const std::string& /*matched*/)
{
    // Searches the table directly and not through findMacro, so undefining an already hidden
    // predefined macro finds its entry and does nothing, without the not-defined warning.
    auto it = m_currentTable->find(name);
    if (it == m_currentTable->end()) {
        VLX::Macro::warnUndefNotDefined(context, name);
        return;
    }
    Definition* def = it->second;
    if (def->kind() == Definition::Source)
        m_currentTable->erase(it);
    else if (def->kind() == Definition::Predefined)
        def->setKind(Definition::HiddenPredefined);
}

namespace {

bool isIdentifierByte(char c)
{
    // The cast matters because isalnum has undefined behaviour for negative char values, which
    // bytes above 127 can produce.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

// Whether the plain text of the definition's body (all of a command-line macro's value) uses
// the macro again: each expansion is then read anew as one more use on the same line.
bool bodyTextUsesItself(const VLX::Macro::Definition& definition)
{
    // For macro A this looks for "`A". It matches in "`A+1" or at the end of the text, but not in
    // "`AB", where the identifier continues.
    const std::string use = "`" + definition.name();
    for (const std::unique_ptr<VLX::Macro::Item>& item : definition.body()) {
        if (item->kind() != VLX::Macro::Item::Text) continue;
        const std::string& text = static_cast<const VLX::Macro::TextItem&>(*item).text();
        for (size_t at = text.find(use); at != std::string::npos; at = text.find(use, at + 1)) {
            size_t end = at + use.size();
            if (end == text.size() || !isIdentifierByte(text[end])) return true;
        }
    }
    return false;
}

} // namespace

void Preprocessor::noteTopLevelUse(ScannerHost* context, const std::string& name)
{
    // Without a context there is no source position to count against.
    if (!context) return;
    SourceLocation location = context->currentTokenLocation();
    const std::string& file = location.beginFileName();
    if (location.beginLine == m_useLine && file == m_useFile) {
        // The first use on a line sets the count to 1, so 10000 uses pass and the next one raises
        // an error.
        if (++m_usesOnLine > MaxExpansionsPerLine) {
            auto found = m_currentTable->find(name);
            // This selects the message: a macro whose own text repeats it is reported as a loop. A
            // cycle through another macro, such as A=`B with B=`A, gets the general too-many-uses
            // error.
            if (found != m_currentTable->end() && bodyTextUsesItself(*found->second))
                VLX::Macro::errMacroExpansionLoop(context, name, MaxExpansionsPerLine);
            VLX::Macro::errMacroUsesOnLine(context, name, MaxExpansionsPerLine);
        }
        return;
    }
    m_useFile = file;
    m_useLine = location.beginLine;
    m_usesOnLine = 1;
}

// ---- expansion guard ------------------------------------------------------------------------

Preprocessor::ExpansionGuard::ExpansionGuard(
    Preprocessor& pp, ScannerHost* context, const std::string& name)
    : m_pp(pp)
{
    // Deep nesting alone is no loop: a chain of distinct macros (`define M2 `M1+1 ...) nests
    // one level per macro. Past the depth that uses nest to in practice, a macro that is being
    // expanded already reaches itself.
    const std::vector<const std::string*>& expanding = m_pp.m_expanding;
    size_t depth = expanding.size();
    // Names are compared by value because each entry points at the string of a different use. The
    // search begins once 200 expansions are open, which spares ordinary nesting its cost.
    if (depth >= static_cast<size_t>(MaxExpansionDepth) &&
        std::any_of(expanding.rbegin(), expanding.rend(),
            [&name](const std::string* open) { return *open == name; }))
        VLX::Macro::errMacroExpansionTooDeep(context, name, MaxExpansionDepth);
    if (depth >= static_cast<size_t>(MaxChainDepth))
        VLX::Macro::errMacroChainTooDeep(context, name, MaxChainDepth);
    // Nested expansions leave this name alone, so a too-long error names the macro that began the
    // expansion.
    if (depth == 0) m_pp.m_outermostUse = name;
    // Pushed after both checks: if the constructor throws, the destructor does not run and nothing
    // needs popping. The pointer is stored, so the caller's string must outlive the guard.
    m_pp.m_expanding.push_back(&name);
}

Preprocessor::ExpansionGuard::~ExpansionGuard()
{
    // Also runs while an exception unwinds, keeping the list in step with the expansions still
    // open; guards must therefore end in reverse order of creation.
    m_pp.m_expanding.pop_back();
}

void Preprocessor::checkExpansionLength(ScannerHost* context, size_t length) const
{
    // A text of exactly 1048576 bytes still passes; one more raises the error.
    if (length > MaxExpansionLength)
        VLX::Macro::errMacroExpansionTooLong(
            context, m_outermostUse, static_cast<int>(MaxExpansionLength));
}
