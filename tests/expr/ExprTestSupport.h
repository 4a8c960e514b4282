// Support for the expression tests: a session built from a command line with one parse context
// (messages collected), locations on given lines, interned texts, stand-in owners, and a
// prefix text of a node tree that the tables compare against.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "ast/expr/AC_Stim.h"
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/ConstSymbol.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/HierarchicalReference.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/ValueRange.h"
#include "ast/expr/WrapperExpr.h"
#include "ast/expr/ddxOp.h"
#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/HostCallbacks.h"
#include "driver/ground/PathHelpers.h"
#include "driver/run/RunDriver.h"
#include "driver/session/Session.h"
#include "driver/session/SourceFile.h"
#include "driver/ground/TopItem.h"
#include "functions/FunctionCall.h"
#include "parser/ParseContext.h"

namespace exprtest {

namespace fs = std::filesystem;
using namespace VLX;

// The string is a function-local static, so the one buffer is shared by the whole process and not
// tied to a session. ExprSession empties it when it is constructed, which means a test must read
// the messages of one session before it builds the next.
inline std::string& collectedMessages()
{
    static std::string messages;
    return messages;
}

// A session reaches this through its HostCallbacks. The function holds no state of its own, so the
// text goes to the shared string, and pieces are joined with nothing between them: "a" and then
// "b" reads back as "ab".
inline void collectMessage(const std::string& text)
{
    collectedMessages() += text;
}

// The parse context of the innermost live ExprSession (stand-ins build their records over it).
inline ParseContext*& currentTestContext()
{
    // Handing out a reference to the pointer lets ExprSession both read and replace it. It is null
    // until a session has been built, and null again once the outermost one is destroyed.
    static ParseContext* context = nullptr;
    return context;
}

// A session over a private directory holding t.va (or the named source file), with the parse
// context of that file.
class ExprSession {
public:
    // The steps build on one another: directory, source file, working directory, session, unit,
    // file, parse context. The source must be on disk and the working directory changed before the
    // session sees the relative file name.
    explicit ExprSession(std::vector<std::string> options = {}, const std::string& source = "t.va")
    {
        std::string pattern = (fs::temp_directory_path() / "vlxc-expr-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters, so it needs a writable,
        // null-terminated copy and not the string's own text.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        dir_ = ::mkdtemp(buffer.data());
        // Remembered before the directory changes below, so that the destructor can go back to it.
        start_ = fs::current_path();
        fs::create_directories(dir_ / "home");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(dir_ / source) << "module m; endmodule\n";
        // This also drops what an outer session that is still live has collected so far.
        collectedMessages().clear();
        callbacks_.message = &collectMessage;
        // The first word takes the place of the program name. The options follow the fixed words
        // and the source name comes last, so options {"-x"} give vlxc -N -x t.va.
        std::vector<std::string> words = {"vlxc", "-N"};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back(source);
        std::vector<const char*> argv;
        // The pointers refer to the strings inside words, so words must not grow or change after
        // this loop.
        for (const std::string& word : words) argv.push_back(word.c_str());
        std::string home = (dir_ / "home").string();
        fs::current_path(dir_);
        // Both home arguments name the directory made above, which keeps the test away from the
        // home directory of the user running it.
        session_ = createSession(
            static_cast<int>(argv.size()), argv.data(), home, home, &callbacks_, false, false);
        session_->options().parse(static_cast<int>(argv.size()), argv.data());
        session_->prepare();
        unit_ = std::make_unique<CompilationUnit>(session_.get());
        unit_->prepare();
        std::string path = makeAbsolutePath((dir_ / source).string());
        file_ = std::make_unique<SourceFile>(unit_.get(), source, path, false);
        context_ = std::make_unique<ParseContext>(file_.get());
        // Saving the earlier context before publishing the new one lets sessions nest. With B
        // built inside A, the current context is B's until B is destroyed, and then A's again.
        // This holds only if sessions are destroyed in the reverse order of their construction.
        previousContext_ = currentTestContext();
        currentTestContext() = context_.get();
    }
    // The shared pointer is put back first, so that it never refers to a destroyed context. The
    // objects are then released in the reverse order of their construction, because each was built
    // over a raw pointer to the one before.
    ~ExprSession()
    {
        currentTestContext() = previousContext_;
        context_.reset();
        file_.reset();
        unit_.reset();
        session_.reset();
        // The overloads that take an error code do not throw on a file system error, which matters
        // because an exception leaving a destructor ends the program.
        std::error_code ec;
        // Leaves the private directory before it is removed, so the process is not left with a
        // working directory that no longer exists.
        fs::current_path(start_, ec);
        fs::remove_all(dir_, ec);
    }
    // A second object with the same directory would remove it while the first still used it.
    // Declaring these also rules out moving.
    ExprSession(const ExprSession&) = delete;
    ExprSession& operator=(const ExprSession&) = delete;

    ParseContext* context() { return context_.get(); }
    Session& session() { return *session_; }
    const char* intern(const std::string& text) { return context_->internText(text); }

private:
    fs::path dir_;
    fs::path start_;
    // A member and not a local, since the session is given its address. Declared ahead of
    // session_, it is also destroyed after it.
    HostCallbacks callbacks_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<CompilationUnit> unit_;
    std::unique_ptr<SourceFile> file_;
    std::unique_ptr<ParseContext> context_;
    ParseContext* previousContext_ = nullptr;
};

inline SourceLocation at(int line)
{
    // The locations share one name object. The name is fixed, so it stays t.va even when the
    // session was built with another source name.
    static FileNameRef file = std::make_shared<const std::string>("t.va");
    SourceLocation location;
    location.beginFile = file;
    location.endFile = file;
    location.beginLine = line;
    location.endLine = line;
    return location;
}

// The text of the compile error the call raises, or "" when it raises none.
template <typename Call>
std::string errorOf(Call&& call)
{
    // The result of the call is dropped. An exception of another type is not caught here and
    // reaches the test framework, so it cannot pass for a missing error.
    try {
        call();
    } catch (const CompilerError& error) {
        return error.what();
    }
    return "";
}

// "Error: <message>" with the location block of t.va at the line.
inline std::string errorText(const std::string& message, int line)
{
    return "Error: " + message + "\n    ['t.va'," + std::to_string(line) + "]\n";
}

// A stand-in owner whose symbol kinds are given by name.
class OwnerStandIn : public TopItem {
public:
    OwnerStandIn(std::map<std::string, int> kinds)
        : TopItem(nullptr, "m", nullptr, SourceLocation()), kinds_(std::move(kinds))
    {
    }
    int getSymbolKind(const char* name) const override
    {
        // A null name is looked up as the empty string, because std::string cannot be built from
        // null. A name not in the map answers 0, the same as a name entered with kind 0.
        auto found = kinds_.find(name ? name : "");
        return found == kinds_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, int> kinds_;
};

// Declared ahead because the list and net helpers below call it and it calls them in turn.
std::string describe(const GenericExpr* node);

inline std::string describeList(const ExprList* list)
{
    std::string text;
    // A missing list reads "null" while an empty one reads "", so a table can tell them apart. A
    // list of 1 and a null entry reads "1,null".
    if (!list) return "null";
    for (size_t i = 0; i < list->size(); ++i) {
        if (i) text += ",";
        text += (*list)[i] ? describe((*list)[i]) : "null";
    }
    return text;
}

inline std::string describeNet(const char* name, const GenericExpr* index)
{
    // A net without a name prints "-", so an index alone is still visible: no name with index 3
    // reads "-[3]", and name a reads "a[3]".
    std::string text = name ? name : "-";
    if (index) text += "[" + describe(index) + "]";
    return text;
}

inline std::string joinPath(const NameList* path)
{
    std::string text;
    // As with lists, no path at all differs from an empty path. The names a and b read "a.b".
    if (!path) return "null";
    for (size_t i = 0; i < path->size(); ++i) {
        if (i) text += ".";
        text += (*path)[i] ? (*path)[i] : "null";
    }
    return text;
}

// Prefix text of a tree: operators as (op left right), leaves by their name or text.
inline std::string describe(const GenericExpr* node)
{
    // The first cast that matches decides the text, so a derived class has to be tested before its
    // base. Keep that in mind when adding a class or moving a branch.
    if (!node) return "null";
    if (auto* n = dynamic_cast<const IntegerConst*>(node)) return std::to_string(n->value());
    if (auto* n = dynamic_cast<const RealConst*>(node)) return n->text();
    if (auto* n = dynamic_cast<const StringConst*>(node)) return n->text();
    if (auto* n = dynamic_cast<const ConstSymbol*>(node)) return n->text();
    if (dynamic_cast<const LogicValue*>(node)) return "logic";
    if (auto* n = dynamic_cast<const SymbolicIdentifier*>(node)) {
        // A path wins over the plain name when both are present. Indices follow in brackets of
        // their own, as in "a[1][2]".
        std::string text = n->namePath() ? joinPath(n->namePath()) : std::string(n->name());
        if (n->indexList()) {
            for (const GenericExpr* index : *n->indexList()->indices())
                text += "[" + describe(index) + "]";
        }
        return text;
    }
    // Tested ahead of BinaryOperation so that the negation is not lost. A plain node reads "(& 0
    // 0)", a negated one "(~ (& 0 0))".
    if (auto* n = dynamic_cast<const BitwiseOperation*>(node)) {
        std::string inner = std::string("(") + n->operatorText() + " " + describe(n->left()) + " " +
            describe(n->right()) + ")";
        return n->negationText() ? "(~ " + inner + ")" : inner;
    }
    if (auto* n = dynamic_cast<const BinaryOperation*>(node)) {
        std::string op = n->operatorText();
        // The prefix shows the node's class as well as its operator: an EqualOperation with the
        // text == reads "(eq== x 1)".
        if (dynamic_cast<const EqualOperation*>(node)) op = "eq" + op;
        return "(" + op + " " + describe(n->left()) + " " + describe(n->right()) + ")";
    }
    if (auto* n = dynamic_cast<const UnaryOperation*>(node))
        return "(" + n->sourceOperatorText() + " " + describe(n->operand()) + ")";
    if (auto* n = dynamic_cast<const QuestionColon*>(node))
        return "(?: " + describe(n->condition()) + " " + describe(n->trueValue()) + " " +
            describe(n->falseValue()) + ")";
    if (auto* n = dynamic_cast<const SmoothBooleanOperation*>(node))
        return std::string("smooth(") + n->operatorText() + " " + describe(n->left()) + " " +
            describe(n->right()) + ")";
    if (auto* n = dynamic_cast<const FunctionCall*>(node))
        return n->name() + "(" + describeList(&n->arguments()) + ")";
    if (auto* n = dynamic_cast<const BranchValue*>(node)) {
        std::string text =
            std::string(n->accessName()) + "(" + describeNet(n->firstName(), n->firstIndex());
        // The second net appears if it has a name or an index, so the one-net form reads "V(a)"
        // and the two-net form "V(a,b)".
        if (n->secondName() || n->secondIndex())
            text += "," + describeNet(n->secondName(), n->secondIndex());
        return text + ")";
    }
    if (auto* n = dynamic_cast<const PortValue*>(node))
        return std::string("port ") + n->accessName() + "(<" +
            describeNet(n->portName(), n->index()) + ">)" +
            (n->isDeprecatedForm() ? " deprecated" : "");
    if (auto* n = dynamic_cast<const ExternNetValue*>(node))
        return std::string("ext ") + n->accessName() + "(" + joinPath(n->netPath()) +
            (n->index() ? "[" + describe(n->index()) + "]" : "") + ")" +
            (n->isParameterNamed() ? " by parameter" : "");
    if (auto* n = dynamic_cast<const ConcatExpr*>(node)) {
        // Count and replicated part are joined without a separator. Count 3 over a concatenation
        // of 1 reads "{3{1}}".
        if (n->count()) return "{" + describe(n->count()) + describe(n->replicated()) + "}";
        return "{" + describeList(n->elements()) + "}";
    }
    if (auto* n = dynamic_cast<const WrapperExpr*>(node))
        return "wrap(" + describe(n->wrapped()) + ")";
    if (auto* n = dynamic_cast<const ddxOp*>(node)) {
        std::string text = "ddx(" + describe(n->operand());
        // Just the first net of the reference is printed; without a reference the text ends after
        // the operand.
        if (const BranchAccessRef* ref = n->reference())
            text += std::string(", ") + ref->accessName + "(" +
                describeNet(ref->first->name, ref->first->index) + ")";
        return text + ")";
    }
    if (auto* n = dynamic_cast<const FlickerNoise*>(node))
        return "flicker_noise(" + describe(n->power()) + "," + describe(n->exponent()) + "," +
            describe(n->name()) + ")";
    if (auto* n = dynamic_cast<const WhiteNoise*>(node))
        return "white_noise(" + describe(n->power()) + "," + describe(n->name()) + ")";
    if (auto* n = dynamic_cast<const NoiseTable*>(node)) {
        // The first source that is present is shown, in the order file name, array literal, name
        // of the table's array. With none of them the text is "null".
        std::string table = n->fileName()         ? n->fileName()
            : n->arrayLiteral()                   ? describe(n->arrayLiteral())
            : n->table() && n->table()->arrayName ? n->table()->arrayName
                                                  : "null";
        return std::string(n->logarithmic() ? "noise_table_log(" : "noise_table(") + table + "," +
            describe(n->name()) + ")";
    }
    if (auto* n = dynamic_cast<const AC_Stim*>(node)) {
        std::string text = "ac_stim(";
        // Names come first, each with a trailing comma, and then four slots in a fixed order. A
        // null slot prints "null", so the position of an argument can be read from the text.
        for (const std::string& name : n->analysisNames()) text += name + ",";
        for (int slot = 0; slot < 4; ++slot)
            text += (slot ? "," : "") + describe(n->expression(slot));
        return text + ")";
    }
    if (auto* n = dynamic_cast<const ConnTerm*>(node)) {
        if (n->concatenation()) return "conn " + describe(n->concatenation());
        return "conn " + describe(n->expression());
    }
    if (auto* n = dynamic_cast<const AccessOrUserFuncCall*>(node))
        return std::string(n->name()) + "?(" + describeList(n->arguments()) + ")";
    if (auto* n = dynamic_cast<const HierarchicalReference*>(node))
        return std::string(n->netName()) + "." + n->selector() + "." + n->attributeName();
    if (dynamic_cast<const InlineAssn*>(node)) return "inline-assignment";
    // A class without a branch above yields this mark, so a table comparison fails visibly instead
    // of the walk stopping.
    return "?";
}

// Small builders over one context, for tables of trees.
class Build {
public:
    // The methods return raw new nodes, and the caller has to give the root of the tree an owner.
    // Nodes take the line that is set when they are built; a later setLine does not alter them.
    explicit Build(ParseContext* context, int line = 1) : context_(context), line_(line) { }

    GenericExpr* id(const char* name)
    {
        return new SymbolicIdentifier(context_, intern(name), nullptr, at(line_), nullptr);
    }
    GenericExpr* indexed(const char* name, std::vector<GenericExpr*> indices)
    {
        // The vector is copied into a list on the heap, since the caller's vector ends with the
        // call.
        auto* list = new ExprList(indices.begin(), indices.end());
        return new SymbolicIdentifier(
            context_, intern(name), new SelectList(list, 0), at(line_), nullptr);
    }
    GenericExpr* integer(int value)
    {
        return new IntegerConst(context_, value, at(line_), nullptr);
    }
    GenericExpr* real(const char* text)
    {
        return new RealConst(context_, intern(text), at(line_), nullptr);
    }
    GenericExpr* str(const char* text)
    {
        return new StringConst(context_, intern(text), at(line_), nullptr);
    }
    GenericExpr* add(GenericExpr* l, GenericExpr* r)
    {
        return new AddExpr(context_, l, r, at(line_), nullptr);
    }
    GenericExpr* sub(GenericExpr* l, GenericExpr* r)
    {
        return new SubtractExpr(context_, l, r, at(line_), nullptr);
    }
    GenericExpr* mult(GenericExpr* l, GenericExpr* r)
    {
        return new MultExpr(context_, l, r, at(line_), nullptr);
    }
    GenericExpr* branch(const char* a, const char* b = nullptr)
    {
        // Leaving out b passes null for the second net, which gives the one-net form of the
        // access.
        return new BranchValue(context_, intern("V"), intern(a), nullptr, b ? intern(b) : nullptr,
            nullptr, at(line_), nullptr);
    }
    // Without a context the text itself is returned, so it must then outlive the node; string
    // literals do.
    const char* intern(const char* text) { return context_ ? context_->internText(text) : text; }
    int line() const { return line_; }
    void setLine(int line) { line_ = line; }
    ParseContext* context() const { return context_; }

private:
    // Not owned: the context must still be live while the builder is in use.
    ParseContext* context_;
    int line_;
};

} // namespace exprtest
