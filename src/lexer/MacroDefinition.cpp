// Text macros: body assembly, formal arguments and expansion with bound arguments.
#include "lexer/MacroDefinition.h"

#include "lexer/Preprocessor.h"

namespace VLX {
namespace Macro {

// Collects a macro's body and formals, then joins the expansions of the body items into one output
// text. The map owns the formals and finds them by name, the vector lists them by index, and
// addFormal keeps both in step. expand wraps the argument texts in Bindings, which the items query
// through textFor.
Definition::Definition(int id, int kind, std::string name)
    : m_id(id), m_kind(static_cast<unsigned char>(kind)), m_name(std::move(name))
{
}

void Definition::appendItem(std::unique_ptr<Item> item)
{
    // Taken before the move, which leaves item null.
    m_lastItem = item.get();
    m_body.push_back(std::move(item));
}

void Definition::appendText(Preprocessor* pp, const std::string& text)
{
    if (m_lastItem && m_lastItem->kind() == Item::Text) {
        static_cast<TextItem*>(m_lastItem)->append(text);
        return;
    }
    appendItem(std::make_unique<TextItem>(pp, text));
}

const std::string* Bindings::textFor(const FormalArgument* formal) const
{
    int index = formal->index();
    // Comparing the pointer rejects a formal of another macro whose index happens to be in range
    // here.
    if (index < 0 || index >= definition->formalCount() || definition->formalAt(index) != formal)
        return nullptr;
    size_t at = static_cast<size_t>(index);
    return at < texts->size() ? &(*texts)[at] : nullptr;
}

const FormalArgument* Definition::findFormal(const std::string& name) const
{
    auto it = m_formals.find(name);
    return it == m_formals.end() ? nullptr : it->second.get();
}

const FormalArgument* Definition::addFormal(const std::string& name)
{
    if (m_formals.count(name)) return nullptr;
    // The count before insertion is the new index, so the first formal gets 0.
    auto formal = std::make_unique<FormalArgument>(formalCount(), name);
    const FormalArgument* raw = formal.get();
    m_formals.emplace(name, std::move(formal));
    m_formalsByIndex.push_back(raw);
    return raw;
}

void Definition::expand(
    ScannerHost* context, std::string& out, const std::vector<std::string>& arguments)
{
    Bindings bindings {this, &arguments};
    for (auto& item : m_body) {
        item->expand(context, out, &bindings);
        // Checked after each item, so an overlong expansion stops before the next one adds to it.
        item->preprocessor()->checkExpansionLength(context, out.size());
    }
}

} // namespace Macro
} // namespace VLX
