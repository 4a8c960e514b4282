// Expansion and argument assembly of macro items.
#include "lexer/MacroItem.h"

#include "lexer/MacroDefinition.h"
#include "lexer/MacroMessages.h"
#include "lexer/Preprocessor.h"

#include <cctype>

namespace VLX {
namespace Macro {

// Builds the pieces of macro bodies and uses, and turns them into text by appending to one output
// string. ArgumentItem assembles actual arguments from tokens, splitting out references to
// formals; InstanceItem holds a use with its arguments. On expansion a use first expands its
// arguments with the caller's bindings, then hands the resulting texts to its definition, which
// binds them for its own body. checkBinding refreshes uses against the current macro table.
std::string Item::describe() const
{
    return "GenericItem";
}

std::string TextItem::describe() const
{
    return "Text(" + m_text + ")";
}

void TextItem::expand(ScannerHost*, std::string& out, const Bindings*)
{
    out += m_text;
}

SymbolItem::SymbolItem(Preprocessor* pp, const FormalArgument* formal)
    : Item(pp), m_index(formal->index()), m_name(formal->name()), m_formal(formal)
{
}

void SymbolItem::expand(ScannerHost*, std::string& out, const Bindings* bindings)
{
    // The blanks keep the argument from joining its neighbours: body text "-" followed by a formal
    // bound to "-1" gives "- -1 " and not "--1".
    out += ' ';
    // Without bindings, or when the formal belongs to another definition, the formal's own name is
    // written.
    const std::string* bound = bindings ? bindings->textFor(m_formal) : nullptr;
    if (bound)
        out += *bound;
    else
        out += m_name;
    out += ' ';
}

void ArgumentItem::expand(ScannerHost* context, std::string& out, const Bindings* bindings)
{
    for (auto& item : m_items) {
        item->expand(context, out, bindings);
        preprocessor()->checkExpansionLength(context, out.size());
    }
}

void ArgumentItem::addTextOrSymbol(const std::string& text, const Definition* current)
{
    if (current) {
        if (const FormalArgument* formal = current->findFormal(text)) {
            m_items.push_back(std::make_unique<SymbolItem>(preprocessor(), formal));
            // Later text has to start a new item behind this symbol; appended to the old one, it
            // would move in front of the argument's text.
            m_lastText = nullptr;
            return;
        }
    }
    addText(text);
}

void ArgumentItem::flushIdentifier(const Definition* current)
{
    if (m_pendingIdentifier.empty()) return;
    std::string pending;
    // The swap takes the collected text and empties the member in one step, so the next identifier
    // starts afresh.
    pending.swap(m_pendingIdentifier);
    addTextOrSymbol(pending, current);
}

void ArgumentItem::addToken(const std::string& text, const Definition* current)
{
    // Single letters, digits and underscores are held back until another token ends the word. The
    // tokens "a", "b", "+" give one lookup of "ab" and then the text "+". A word at the end of the
    // argument stays pending until flushIdentifier is called.
    if (text.size() == 1) {
        unsigned char c = static_cast<unsigned char>(text[0]);
        // isalnum is undefined for negative values, hence the unsigned char.
        if (std::isalnum(c) || c == '_') {
            m_pendingIdentifier += text;
            return;
        }
    }
    flushIdentifier(current);
    addTextOrSymbol(text, current);
}

void ArgumentItem::addText(const std::string& text)
{
    if (m_lastText) {
        m_lastText->append(text);
        return;
    }
    auto item = std::make_unique<TextItem>(preprocessor(), text);
    m_lastText = item.get();
    m_items.push_back(std::move(item));
}

void ArgumentItem::addItem(std::unique_ptr<Item> item)
{
    m_items.push_back(std::move(item));
    m_lastText = nullptr;
}

InstanceItem::InstanceItem(Preprocessor* pp, std::string name, Definition* definition)
    : Item(pp), m_definitionId(definition ? definition->id() : 0), m_name(std::move(name)),
      m_definition(definition)
{
}

std::string InstanceItem::describe() const
{
    return "Instance(" + m_name + ")";
}

ArgumentItem* InstanceItem::addArgument()
{
    m_arguments.push_back(std::make_unique<ArgumentItem>(preprocessor()));
    m_currentArgument = m_arguments.back().get();
    return m_currentArgument;
}

ArgumentItem* InstanceItem::currentOrNewArgument()
{
    return m_currentArgument ? m_currentArgument : addArgument();
}

bool InstanceItem::checkBinding(
    const std::map<std::string, Definition*>& table, std::string& failedName)
{
    auto it = table.find(m_name);
    // A hidden predefined macro counts as not found, and a use whose name is not found keeps the
    // binding it has.
    Definition* found = it != table.end() && it->second->kind() != Definition::HiddenPredefined
        ? it->second
        : nullptr;
    // The id is compared as well as the pointer, because a new definition may lie at the address
    // of a deleted one.
    if (found && (found != m_definition || found->id() != m_definitionId)) {
        m_definition = found;
        if (found->formalCount() != argumentCount()) {
            failedName = m_name;
            return false;
        }
    }
    // Arguments can themselves contain uses, so the check descends into them and stops at the
    // first mismatch.
    for (auto& argument : m_arguments) {
        for (auto& item : argument->items()) {
            if (item->kind() != Instance) continue;
            if (!static_cast<InstanceItem*>(item.get())->checkBinding(table, failedName))
                return false;
        }
    }
    return true;
}

void InstanceItem::expand(ScannerHost* context, std::string& out, const Bindings* bindings)
{
    // A use that was not bound when it was read is looked up by name here; errMacroNotDefined must
    // not return, since the definition is used below.
    if (!m_definition) {
        m_definition = preprocessor()->findMacro(m_name);
        if (!m_definition) errMacroNotDefined(context, m_name);
    }
    // A macro that reaches itself again would recurse without end.
    Preprocessor::ExpansionGuard guard(*preprocessor(), context, m_name);

    // Arguments are expanded with the bindings of the enclosing body, so its formals are already
    // replaced before this macro binds its own.
    std::vector<std::string> texts(m_arguments.size());
    for (size_t i = 0; i < m_arguments.size(); ++i)
        m_arguments[i]->expand(context, texts[i], bindings);

    // For a macro without formals the parentheses belong to the text that follows the use. With
    // the body "f" and the arguments "x" and "y", the output is "f(x,y)". The body needs no
    // bindings because there is no formal to replace.
    if (m_definition->formalCount() == 0 && !texts.empty()) {
        for (auto& item : m_definition->body()) {
            item->expand(context, out, nullptr);
            preprocessor()->checkExpansionLength(context, out.size());
        }
        out += '(';
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i) out += ',';
            out += texts[i];
            preprocessor()->checkExpansionLength(context, out.size());
        }
        out += ')';
        return;
    }
    // A use inside a body that was bound once and never checked again may have fewer arguments
    // than its definition has formals: reject it rather than read past the argument list.
    if (static_cast<int>(texts.size()) < m_definition->formalCount())
        errMacroArgumentCountFor(context, m_name);
    m_definition->expand(context, out, texts);
}

void expandWithoutBindings(Item* item, ScannerHost* context, std::string& out)
{
    item->expand(context, out, nullptr);
}

} // namespace Macro
} // namespace VLX
