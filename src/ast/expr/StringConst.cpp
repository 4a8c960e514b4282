// String literals: fixed answers, copy, the net reference of a quoted hierarchical name, and C
// and structure text.
#include "ast/expr/StringConst.h"
#include "ast/expr/ExprTexts.h"
#include "driver/ground/TreeHost.h"

namespace VLX {

StringConst::StringConst(
    TreeHost* context, const char* text, const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), text_(text)
{
    setKind(ExprKind::StringConstant);
}

ValueType StringConst::valueType() const
{
    return ValueString;
}

GenericExpr* StringConst::clone(const SubstitutionMap&) const
{
    return new StringConst(context(), text_, location(), parent());
}

NetRef* StringConst::toNetReference(const NameListFactory& newNameList) const
{
    NameList* path = newNameList();
    std::string text = text_ ? text_ : "";
    size_t pos = (!text.empty() && text[0] == '"') ? 1 : 0;
    auto intern = [this](const std::string& component) {
        return context() ? context()->internText(component) : nullptr;
    };
    // The leading dots form the first component, the empty text when there are none.
    size_t dots = pos;
    while (dots < text.size() && text[dots] == '.') ++dots;
    path->push_back(intern(text.substr(pos, dots - pos)));
    pos = dots;
    while (pos < text.size() && text[pos] != '"') {
        size_t end = pos;
        while (end < text.size() && text[end] != '.' && text[end] != '"') ++end;
        path->push_back(intern(text.substr(pos, end - pos)));
        pos = end;
        if (pos < text.size() && text[pos] == '.') ++pos;
    }
    auto ref = std::make_unique<NetRef>();
    ref->path = path;
    return ref.release();
}

std::string StringConst::toCText() const
{
    return text_ ? text_ : "";
}

std::string StringConst::toStructureText() const
{
    std::string text;
    printStringLiteralStructure(text, text_);
    return text;
}

} // namespace VLX
