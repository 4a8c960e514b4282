// A prefix text of the expression trees that the grammar builds, for tables of expected trees:
// operators as (op left right), calls as name(arguments), leaves by their text.
#pragma once

#include <string>

#include "ast/expr/AC_Stim.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ConstSymbol.h"
#include "ast/expr/HierarchicalReference.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/ParseAllocations.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/ddxOp.h"
#include "functions/AnalogOperator.h"
#include "functions/ArrayOrId.h"
#include "functions/LimitFunc.h"
#include "functions/MinMaxFunc.h"
#include "functions/PowFunc.h"
#include "functions/SystemCall.h"
#include "functions/TableModelFunc.h"

namespace treetext {

using namespace VLX;

// Declared ahead of its definition because list, net and array call it while it calls them in
// turn, so the recursion runs through these helpers in both directions.
std::string tree(const GenericExpr* node);

// A null list and an empty list both give an empty text, so a call reads f?() in either case.
inline std::string list(const ExprList* entries)
{
    std::string text;
    if (entries == nullptr) return text;
    for (size_t i = 0; i < entries->size(); ++i) {
        if (i) text += ",";
        // An empty argument keeps its place in the list, so f(a, ) reads f?(a,null) and not f?(a).
        text += (*entries)[i] != nullptr ? tree((*entries)[i]) : "null";
    }
    return text;
}

// The names must not be null; callers test the pointer first and fall back to the plain name.
// Leading dots are an entry of their own, so .n reads <./n>.
inline std::string path(const NameList* names)
{
    std::string text;
    for (size_t i = 0; i < names->size(); ++i) text += (i ? "/" : "") + std::string((*names)[i]);
    return "<" + text + ">";
}

// A declared range as [left:right], "none" without one.
inline std::string rangeText(const RangePair* range)
{
    // Both bounds go through tree(), so a range with a missing bound still prints, with null in
    // its place.
    return range ? "[" + tree(range->left) + ":" + tree(range->right) + "]" : "none";
}

// A path wins over a plain name, and "-" stands for a reference that has neither. The index
// follows outside the angle brackets: a.b[2] reads <a/b>[2].
inline std::string net(const NetRef& ref)
{
    std::string text =
        ref.path != nullptr ? path(ref.path) : std::string(ref.name ? ref.name : "-");
    if (ref.index != nullptr) text += "[" + tree(ref.index) + "]";
    return text;
}

// An absent or empty argument is "-", as at the end of laplace_np(x; n[0:1]; -). An expression
// wins over a name, and high is printed whenever low is set.
inline std::string array(const ArrayOrId* argument)
{
    if (argument == nullptr || argument->isEmpty()) return "-";
    if (argument->expression) return tree(argument->expression.get());
    std::string text = argument->name;
    if (argument->low)
        text += "[" + tree(argument->low.get()) + ":" + tree(argument->high.get()) + "]";
    return text;
}

// The first cast that succeeds decides the text, so the order of the tests matters. A kind that a
// later, broader test could also match has to stay ahead of it: BitwiseOperation before
// BinaryOperation, UnaryReduction before UnaryOperation, MinMaxFunc before FunctionCall, and
// LaplaceXX_Call and Z_Call before AnalogOperator.
inline std::string tree(const GenericExpr* node)
{
    if (node == nullptr) return "null";
    if (auto* n = dynamic_cast<const IntegerConst*>(node)) return std::to_string(n->value());
    if (auto* n = dynamic_cast<const RealConst*>(node)) return n->text();
    if (auto* n = dynamic_cast<const StringConst*>(node)) return n->text();
    if (auto* n = dynamic_cast<const ConstSymbol*>(node)) return n->text();
    // The apostrophe tells these from plain integers, while width and base are lost: 4'b1010 reads
    // '10.
    if (auto* n = dynamic_cast<const LogicValue*>(node))
        return "'" + std::to_string(n->integerValue());
    if (auto* n = dynamic_cast<const SymbolicIdentifier*>(node)) {
        std::string text = n->namePath() != nullptr ? path(n->namePath()) : std::string(n->name());
        if (n->indexList() != nullptr && n->indexList()->indices() != nullptr)
            for (const GenericExpr* index : *n->indexList()->indices())
                text += "[" + tree(index) + "]";
        return text;
    }
    // The negation text may be null. When present it goes in front of the operator, which makes ~&
    // or ~^ a single word.
    if (auto* n = dynamic_cast<const BitwiseOperation*>(node)) {
        std::string op =
            std::string(n->negationText() ? n->negationText() : "") + n->operatorText();
        return "(" + op + " " + tree(n->left()) + " " + tree(n->right()) + ")";
    }
    if (auto* n = dynamic_cast<const BinaryOperation*>(node))
        return "(" + std::string(n->operatorText()) + " " + tree(n->left()) + " " +
            tree(n->right()) + ")";
    // The word red keeps a reduction apart from other unary operations: ^a reads (red ^ a), but !a
    // reads (! a).
    if (auto* n = dynamic_cast<const UnaryReduction*>(node))
        return "(red " + n->sourceOperatorText() + " " + tree(n->operand()) + ")";
    if (auto* n = dynamic_cast<const UnaryOperation*>(node))
        return "(" + n->sourceOperatorText() + " " + tree(n->operand()) + ")";
    if (auto* n = dynamic_cast<const QuestionColon*>(node))
        return "(? " + tree(n->condition()) + " " + tree(n->trueValue()) + " " +
            tree(n->falseValue()) + ")";
    if (auto* n = dynamic_cast<const InlineAssn*>(node))
        return "(= " + tree(n->target()) + " " + tree(n->value()) + ")";
    // The prefix separates bounds flagged as clamps from a min or max that stands in the source,
    // so both can be told apart when nested.
    if (auto* n = dynamic_cast<const MinMaxFunc*>(node))
        return (n->isClamp() ? "clamp-" : "") + n->name() + "(" + list(&n->arguments()) + ")";
    if (auto* n = dynamic_cast<const FunctionCall*>(node))
        return n->name() + "(" + list(&n->arguments()) + ")";
    // Just the input and the two arrays are written, so laplace_nd gives the same text with or
    // without a trailing 1e-6.
    if (auto* n = dynamic_cast<const LaplaceXX_Call*>(node))
        return n->name() + "(" + tree(n->input()) + "; " + array(n->numerator()) + "; " +
            array(n->denominator()) + ")";
    if (auto* n = dynamic_cast<const Z_Call*>(node)) {
        // list() takes a pointer, so the time arguments are kept in a local that lives until the
        // text is complete.
        ExprList rest = n->timeArguments();
        return n->name() + "(" + tree(n->input()) + "; " + array(n->numerator()) + "; " +
            array(n->denominator()) + "; " + list(&rest) + ")";
    }
    if (auto* n = dynamic_cast<const AnalogOperator*>(node))
        return n->name() + "(" + list(&n->arguments()) + ")";
    // Parentheses depend on the list pointer and not on its size: a null list leaves the bare
    // name, as in $abstime.
    if (auto* n = dynamic_cast<const SystemCall*>(node))
        return n->name() + (n->arguments() != nullptr ? "(" + list(n->arguments()) + ")" : "");
    // The limiter's kind and name stand in brackets, ahead of the arguments: $limit[2
    // myfn](V(a,c)).
    if (auto* n = dynamic_cast<const LimitFunc*>(node))
        return "$limit[" + std::to_string(n->limiterKind()) + " " + n->limiterName() + "](" +
            list(&n->arguments()) + ")";
    if (auto* n = dynamic_cast<const TableModelFunc*>(node)) {
        std::string text = "$table_model(";
        for (size_t i = 0; i < n->arguments().size(); ++i) {
            const TableModelArg& record = n->arguments()[i];
            text += i ? "," : "";
            // The word array marks a record that holds an array, as in array{1,2,3}; a record with
            // neither member set is "-".
            text += record.array    ? "array" + tree(record.array.get())
                : record.expression ? tree(record.expression.get())
                                    : "-";
        }
        return text + ")";
    }
    // The question mark tells these calls from the kinds above: Delay(x, 1) reads Delay?(x,1),
    // whereas delay(x, 1) reads absdelay(x,1).
    if (auto* n = dynamic_cast<const AccessOrUserFuncCall*>(node))
        return std::string(n->name()) + "?(" + list(n->arguments()) + ")";
    if (auto* n = dynamic_cast<const BranchValue*>(node)) {
        std::string text = std::string(n->accessName()) + "(" + n->firstName();
        if (n->secondName() != nullptr) text += std::string(",") + n->secondName();
        return text + ")";
    }
    if (auto* n = dynamic_cast<const PortValue*>(node)) {
        std::string port =
            n->namePath() != nullptr ? path(n->namePath()) : std::string(n->portName());
        // The index lands inside the outer angle brackets. A path brings its own pair, so a port
        // a.b would read <<a/b>>.
        if (n->index() != nullptr) port += "[" + tree(n->index()) + "]";
        return "port " + std::string(n->accessName()) + "(<" + port + ">)";
    }
    if (auto* n = dynamic_cast<const ConcatExpr*>(node)) {
        // The replicated part prints its own braces, which is how a count of 2 and {a} become
        // {2{a}}.
        if (n->count() != nullptr) return "{" + tree(n->count()) + tree(n->replicated()) + "}";
        return "{" + list(n->elements()) + "}";
    }
    if (auto* n = dynamic_cast<const HierarchicalReference*>(node))
        return std::string(n->netName()) + (n->index() ? "[" + tree(n->index()) + "]" : "") + "." +
            n->selector() + "." + n->attributeName();
    if (auto* n = dynamic_cast<const ddxOp*>(node)) {
        // The reference and its first net must both be present, since they are read without a
        // test; no other net is written.
        const BranchAccessRef* ref = n->reference();
        return "ddx(" + tree(n->operand()) + ", " + ref->accessName + "(" + net(*ref->first) + "))";
    }
    if (auto* n = dynamic_cast<const FlickerNoise*>(node))
        return "flicker_noise(" + tree(n->power()) + "," + tree(n->exponent()) + "," +
            tree(n->name()) + ")";
    if (auto* n = dynamic_cast<const WhiteNoise*>(node))
        return "white_noise(" + tree(n->power()) + "," + tree(n->name()) + ")";
    if (auto* n = dynamic_cast<const NoiseTable*>(node)) {
        // The first source that is set wins: file name, literal array, then array name, with "-"
        // for none.
        std::string table = n->fileName()         ? n->fileName()
            : n->arrayLiteral()                   ? tree(n->arrayLiteral())
            : n->table() && n->table()->arrayName ? n->table()->arrayName
                                                  : "-";
        if (n->table() && n->table()->low)
            table += "[" + tree(n->table()->low.get()) + ":" + tree(n->table()->high.get()) + "]";
        return std::string(n->logarithmic() ? "noise_table_log(" : "noise_table(") + table + "," +
            tree(n->name()) + ")";
    }
    if (auto* n = dynamic_cast<const AC_Stim*>(node)) {
        std::string text = "ac_stim(";
        for (const std::string& name : n->analysisNames()) text += name + ";";
        // The four slots are written even when unset, so ac_stim("ac", 2) ends in
        // 2,null,null,null.
        for (int slot = 0; slot < 4; ++slot) text += (slot ? "," : "") + tree(n->expression(slot));
        return text + ")";
    }
    // A node of a kind not handled above shows up as a mismatch in the expected text instead of
    // stopping the test.
    return "?";
}

} // namespace treetext
