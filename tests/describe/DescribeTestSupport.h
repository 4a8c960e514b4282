// Support for the module description tests: a hand-built module view that owns the expressions,
// attributes, ranges and items it points to, with small makers for each.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ast/expr/IntegerConst.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/ValueRange.h"
#include "describe/ModuleView.h"
#include "parser/GramAttribute.h"
#include "parser/GramGenerateRegion.h"

namespace describetest {

using namespace VLX;

// A module instance stand-in: inside a generate region it takes the region number and writes
// the instance form once numbered; at top level it ignores the number, as instances do.
class RecordingItem : public GramModuleItem {
public:
    explicit RecordingItem(bool insideRegion = true)
        : GramModuleItem(SourceLocation()), insideRegion_(insideRegion)
    {
    }
    void declareInParamset(ParamsetRep*) override { }
    void declareInModule(ModuleRep*, NamedBlock*) override { }
    void writeInstanceText(std::string& text) override
    {
        if (region != 0) text += "(mi i{" + std::to_string(region) + "} )";
    }
    void assignBlockNames(int number) override
    {
        if (insideRegion_) region = number;
    }
    int region = 0;

private:
    bool insideRegion_;
};

class ViewBuilder {
public:
    ViewBuilder()
    {
        view.name = "m";
        view.cName = "vlx_m";
        view.sourcePath = "/d/m.va";
        view.startDirectory = "/d";
        view.fileKind = 3;
    }
    ~ViewBuilder()
    {
        if (items_) deleteItemList(items_);
    }

    GenericExpr* integer(int value)
    {
        return own(new IntegerConst(nullptr, value, SourceLocation(), nullptr));
    }
    GenericExpr* real(const char* text)
    {
        return own(new RealConst(nullptr, text, SourceLocation(), nullptr));
    }
    GenericExpr* string(const char* quoted)
    {
        return own(new StringConst(nullptr, quoted, SourceLocation(), nullptr));
    }
    GenericExpr* infinity() { return own(new RealInfinity(nullptr, SourceLocation(), nullptr)); }
    // A numeric range entry; the bounds are made here and owned by the entry.
    const ValueRange* range(
        char opening, int low, bool infiniteHigh, int high, char closing, bool isFrom = true)
    {
        GenericExpr* lowBound = new IntegerConst(nullptr, low, SourceLocation(), nullptr);
        GenericExpr* highBound = infiniteHigh
            ? static_cast<GenericExpr*>(new RealInfinity(nullptr, SourceLocation(), nullptr))
            : new IntegerConst(nullptr, high, SourceLocation(), nullptr);
        ranges_.emplace_back(new ValueRange(opening, lowBound, highBound, closing, isFrom));
        return ranges_.back().get();
    }
    const AttributeList* attributes(std::vector<std::pair<const char*, GenericExpr*>> entries)
    {
        auto list = std::make_unique<AttributeList>();
        for (auto& entry : entries) {
            // The attribute takes the value over: give it a copy the builder no longer owns.
            GenericExpr* value = entry.second ? release(entry.second) : nullptr;
            list->push_back(std::make_shared<GramAttribute>(entry.first, value));
        }
        attributeLists_.push_back(std::move(list));
        return attributeLists_.back().get();
    }
    // A parameter declaration of the symbol kind with its index.
    DeclarationView& param(const std::string& name, int kind, int typeCode, int index,
        GenericExpr* defaultValue, int offset = 0)
    {
        DeclarationView declaration;
        declaration.name = name;
        declaration.isParameter = true;
        declaration.symbolKind = kind;
        declaration.typeCode = typeCode;
        declaration.offset = offset;
        declaration.defaultValue = defaultValue;
        view.paramIndex[name] = index;
        view.declarations.push_back(std::move(declaration));
        return view.declarations.back();
    }
    ItemList& items()
    {
        if (!items_) items_ = new ItemList;
        view.items = items_;
        return *items_;
    }

    ModuleView view;

private:
    GenericExpr* own(GenericExpr* expression)
    {
        expressions_.emplace_back(expression);
        return expression;
    }
    GenericExpr* release(GenericExpr* expression)
    {
        for (auto& owned : expressions_)
            if (owned.get() == expression) return owned.release();
        return expression;
    }

    std::vector<std::unique_ptr<GenericExpr>> expressions_;
    std::vector<std::unique_ptr<ValueRange>> ranges_;
    std::vector<std::unique_ptr<AttributeList>> attributeLists_;
    ItemList* items_ = nullptr;
};

// A symbol of the kind whose key and hierarchical name are the name.
inline SymbolView symbolView(int kind, const std::string& name)
{
    SymbolView symbol;
    symbol.kind = kind;
    symbol.key = name;
    symbol.hierarchicalName = name;
    return symbol;
}

// The lines of a text, without their line feeds.
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The text from the line that starts with the keyword up to (not including) the next line that
// starts with the stop keyword.
inline std::string sectionOf(
    const std::string& text, const std::string& keyword, const std::string& stop)
{
    std::size_t begin = text.find("\n" + keyword);
    if (begin == std::string::npos) return std::string();
    ++begin;
    std::size_t end = text.find("\n" + stop, begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
}

} // namespace describetest
