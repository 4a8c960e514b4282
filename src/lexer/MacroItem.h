// The pieces a macro is made of: body text, references to formal arguments, macro uses with
// their actual arguments. Each piece knows how to append its expansion to an output text.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class ScannerHost;
class Preprocessor;

namespace VLX {
namespace Macro {

class Definition;
class FormalArgument;
class Item;

// The actual argument texts of one expansion of a definition, by the index of their formal.
struct Bindings {
    const Definition* definition;
    const std::vector<std::string>* texts;

    // The text bound to formal; null when formal is no formal of the definition or has no text.
    const std::string* textFor(const FormalArgument* formal) const;
};

class Item {
public:
    enum Kind { Text = 0, Symbol = 1, Instance = 2, Argument = 3 };

    explicit Item(Preprocessor* pp) : m_pp(pp) { }
    virtual std::string describe() const;
    virtual ~Item() = default;
    virtual int kind() const = 0;
    // Appends the item's text to out; bindings may be null.
    virtual void expand(ScannerHost* context, std::string& out, const Bindings* bindings) = 0;

    Preprocessor* preprocessor() const { return m_pp; }

    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

private:
    Preprocessor* m_pp;
};

using ItemList = std::vector<std::unique_ptr<Item>>;

class TextItem : public Item {
public:
    TextItem(Preprocessor* pp, std::string text) : Item(pp), m_text(std::move(text)) { }
    std::string describe() const override;
    int kind() const override { return Text; }
    void expand(ScannerHost* context, std::string& out, const Bindings* bindings) override;

    const std::string& text() const { return m_text; }
    void append(const std::string& text) { m_text += text; }

private:
    std::string m_text;
};

// A reference to a formal argument inside a body (or inside an actual argument of a use that
// stands in a body).
class SymbolItem : public Item {
public:
    SymbolItem(Preprocessor* pp, const FormalArgument* formal);
    int kind() const override { return Symbol; }
    void expand(ScannerHost* context, std::string& out, const Bindings* bindings) override;

    int index() const { return m_index; }
    const std::string& name() const { return m_name; }
    const FormalArgument* formal() const { return m_formal; }

private:
    int m_index;
    std::string m_name;
    const FormalArgument* m_formal;
};

// One actual argument of a use.
class ArgumentItem : public Item {
public:
    explicit ArgumentItem(Preprocessor* pp) : Item(pp) { }
    int kind() const override { return Argument; }
    void expand(ScannerHost* context, std::string& out, const Bindings* bindings) override;

    // Argument text read while a definition is collected: identifiers are assembled from
    // single characters so that formal references inside arguments are recognised.
    void addToken(const std::string& text, const Definition* current);
    void flushIdentifier(const Definition* current);
    // Argument text outside a definition: merged into the last text item.
    void addText(const std::string& text);
    // Appends a nested item (a use); following text starts a new text item.
    void addItem(std::unique_ptr<Item> item);

    const ItemList& items() const { return m_items; }
    const std::string& pendingIdentifier() const { return m_pendingIdentifier; }

private:
    void addTextOrSymbol(const std::string& text, const Definition* current);

    std::string m_pendingIdentifier;
    ItemList m_items;
    TextItem* m_lastText = nullptr;
};

class InstanceItem : public Item {
public:
    InstanceItem(Preprocessor* pp, std::string name, Definition* definition);
    std::string describe() const override;
    int kind() const override { return Instance; }
    void expand(ScannerHost* context, std::string& out, const Bindings* bindings) override;

    const std::string& name() const { return m_name; }
    Definition* definition() const { return m_definition; }
    int definitionId() const { return m_definitionId; }
    ArgumentItem* currentArgument() const { return m_currentArgument; }
    void setCurrentArgument(ArgumentItem* argument) { m_currentArgument = argument; }
    const std::vector<std::unique_ptr<ArgumentItem>>& arguments() const { return m_arguments; }
    int argumentCount() const { return static_cast<int>(m_arguments.size()); }

    // Appends a new argument and makes it the current one.
    ArgumentItem* addArgument();
    // The current argument, created when there is none.
    ArgumentItem* currentOrNewArgument();

    // Re-binds this use and the uses inside its arguments to the table's present definitions.
    // On a mismatch of argument count, failedName receives the use's name and false is answered.
    bool checkBinding(const std::map<std::string, Definition*>& table, std::string& failedName);

private:
    int m_definitionId;
    std::string m_name;
    ArgumentItem* m_currentArgument = nullptr;
    Definition* m_definition;
    std::vector<std::unique_ptr<ArgumentItem>> m_arguments;
};

// Expands a complete top-level use without bindings.
void expandWithoutBindings(Item* item, ScannerHost* context, std::string& out);

} // namespace Macro
} // namespace VLX
