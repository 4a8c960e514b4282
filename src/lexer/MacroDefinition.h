// One text macro: its name, its formal arguments and its body of macro items.
#pragma once

#include "lexer/MacroItem.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VLX {
namespace Macro {

class FormalArgument {
public:
    FormalArgument(int index, std::string name) : m_index(index), m_name(std::move(name)) { }
    int index() const { return m_index; }
    const std::string& name() const { return m_name; }

private:
    int m_index;
    std::string m_name;
};

class Definition {
public:
    enum Kind : unsigned char {
        Predefined = 1, // predefined or command-line macro
        HiddenPredefined = 2, // a kind-1 macro hidden by undef
        Source = 3, // defined by a define directive
    };

    // The id is given by the preprocessor that owns the definition, unique among its
    // definitions; a use remembers the id of the definition it was bound to, so that a
    // redefinition under the same name is noticed.
    Definition(int id, int kind, std::string name);
    Definition(const Definition&) = delete;
    Definition& operator=(const Definition&) = delete;

    int id() const { return m_id; }
    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = static_cast<unsigned char>(kind); }
    const std::string& name() const { return m_name; }

    const ItemList& body() const { return m_body; }
    Item* lastItem() const { return m_lastItem; }
    // Appends an item to the body; it becomes the last item.
    void appendItem(std::unique_ptr<Item> item);
    // Merges text into the last item when that is text, else appends a new text item.
    void appendText(Preprocessor* pp, const std::string& text);

    int formalCount() const { return static_cast<int>(m_formalsByIndex.size()); }
    const FormalArgument* formalAt(int index) const
    {
        return m_formalsByIndex[static_cast<size_t>(index)];
    }
    const FormalArgument* findFormal(const std::string& name) const;
    // Adds a formal with the next index; null when the name is already a formal.
    const FormalArgument* addFormal(const std::string& name);

    // Expands the body with each formal bound to the argument text at its index.
    void expand(ScannerHost* context, std::string& out, const std::vector<std::string>& arguments);

private:
    int m_id;
    unsigned char m_kind;
    std::string m_name;
    ItemList m_body;
    std::map<std::string, std::unique_ptr<FormalArgument>> m_formals;
    std::vector<const FormalArgument*> m_formalsByIndex;
    Item* m_lastItem = nullptr;
};

} // namespace Macro
} // namespace VLX
