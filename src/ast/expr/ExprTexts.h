// Small text operations of expressions: hierarchical name paths, string literals in structure
// text, value-range bounds that may be infinite, and lists of source-like texts.
#pragma once

#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/NetRef.h"

namespace VLX {

// The components joined by the separator; a first component "." reads as the empty text and
// ".." as ".".
std::string joinHierarchicalPath(const NameList& path, const char* separator);
// s{<length in bytes> <text with its quotes>}
void printStringLiteralStructure(std::string& out, const char* text);
// "r{inf}", "r{-inf}" or the bound's structure text.
std::string rangeBoundStructureText(const GenericExpr& bound);
// "HUGE_VAL", "-HUGE_VAL" or the bound's C text.
std::string rangeBoundCText(const GenericExpr& bound);
// Appends the source-like text of the expression.
void appendSourceText(std::string& out, const GenericExpr& expression);
// Appends the source-like texts of the list's expressions separated by ", ".
void joinSourceTexts(std::string& out, const ExprList& list);

} // namespace VLX
