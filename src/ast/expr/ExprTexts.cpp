// Hierarchical paths, string-literal structure text, range-bound texts and source-text lists.
#include "ast/expr/ExprTexts.h"

#include <cstring>

namespace VLX {

std::string joinHierarchicalPath(const NameList& path, const char* separator)
{
    std::string text;
    for (size_t i = 0; i < path.size(); ++i) {
        // A null component reads as empty but keeps its separator: {"a", null, "b"} joined by "."
        // gives "a..b".
        const char* component = path[i] ? path[i] : "";
        if (i == 0) {
            // Only the first component is translated. With the separator ".", {".", "a"} gives
            // ".a" and {"..", "a"} gives "..a"; the same dots further along are copied as they
            // are.
            if (std::strcmp(component, ".") == 0)
                component = "";
            else if (std::strcmp(component, "..") == 0)
                component = ".";
        } else {
            text += separator ? separator : "";
        }
        text += component;
    }
    return text;
}

void printStringLiteralStructure(std::string& out, const char* text)
{
    std::string literal = text ? text : "";
    out += "s{";
    // The length stands before the text, so a brace or space inside the literal cannot be taken
    // for its end. The quotes are counted: "ab" gives s{4 "ab"}, and a null text gives "s{0 }".
    out += std::to_string(literal.size());
    out += " ";
    out += literal;
    out += "}";
}

std::string rangeBoundStructureText(const GenericExpr& bound)
{
    // The sign is tested before the bound's own text is asked for, so an infinite bound is not
    // asked to print itself.
    int sign = bound.infinitySign();
    if (sign == 1) return "r{inf}";
    if (sign == -1) return "r{-inf}";
    return bound.toStructureText();
}

std::string rangeBoundCText(const GenericExpr& bound)
{
    int sign = bound.infinitySign();
    // HUGE_VAL is a macro of the C header math.h, which the code that receives this text has to
    // include.
    if (sign == 1) return "HUGE_VAL";
    if (sign == -1) return "-HUGE_VAL";
    return bound.toCText();
}

void appendSourceText(std::string& out, const GenericExpr& expression)
{
    out += expression.toSourceText();
}

void joinSourceTexts(std::string& out, const ExprList& list)
{
    bool first = true;
    for (const GenericExpr* expression : list) {
        // An empty entry still gets its separator, so a, nothing, b reads "a, , b".
        if (!first) out += ", ";
        first = false;
        if (expression) appendSourceText(out, *expression);
    }
}

} // namespace VLX
