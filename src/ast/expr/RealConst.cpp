// Real constants: the value of a literal text, fixed answers, copy and structure text.
#include "ast/expr/RealConst.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace VLX {

namespace {

// Reads one number at *p; false when none is there.
bool readRealNumber(const char*& p, double& value)
{
    char* end = nullptr;
    value = std::strtod(p, &end);
    if (end == p) return false;
    p = end;
    return true;
}

bool skip(const char*& p, const char* expected)
{
    size_t n = std::strlen(expected);
    if (std::strncmp(p, expected, n) != 0) return false;
    p += n;
    return true;
}

// The number as printf's "%.16g" writes it.
std::string formatG16(double value)
{
    int length = std::snprintf(nullptr, 0, "%.16g", value);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%.16g", value);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

double RealConst::valueOfText(const char* text)
{
    if (!text) return 0.0;
    const char* p = text;
    double a = 0.0, b = 0.0;
    if (skip(p, "((") && readRealNumber(p, a) && skip(p, ")*(") && readRealNumber(p, b) &&
        skip(p, "))"))
        return a * b;
    p = text;
    double plain = 0.0;
    // A text of neither form never comes from the scanner; it has the value 0.
    return readRealNumber(p, plain) ? plain : 0.0;
}

RealConst::RealConst(
    TreeHost* context, const char* text, const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), text_(text), value_(valueOfText(text))
{
    setKind(ExprKind::RealConstant);
}

RealConst::RealConst(const RealConst& source, TopItem* owner)
    : GenericValue(source.context(), owner, source.location()), text_(source.text_),
      value_(source.value_)
{
    setKind(ExprKind::RealConstant);
}

GenericExpr* RealConst::clone(const SubstitutionMap&) const
{
    // The copy of the infinite bound is a plain real constant with the same text.
    return new RealConst(*this, parent());
}

std::string RealConst::toStructureText() const
{
    const char* text = text_ ? text_ : "";
    double a = 0.0;
    double b = 0.0;
    if (std::sscanf(text, "((%le)*(%le))", &a, &b) == 2) return "r{" + formatG16(a * b) + "}";
    return std::string("r{") + text + "}";
}

} // namespace VLX
