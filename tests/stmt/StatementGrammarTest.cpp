// Statements, events and system tasks as the grammar builds them from the analog blocks of
// small modules.
#include "../lexer/ScannerTestSupport.h"
#include "../support/RaisedError.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../parser/ExprTreeText.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/GenerateStubStmnt.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/ParamsetAssignStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/TopStmntContainer.h"
#include "ast/stmt/WhileStmnt.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"
#include "parser/GramAnalogBlockDecl.h"
#include "parser/GramAttribute.h"
#include "platform/RunStack.h"

namespace statement_grammar_test {

using scannertest::ScanSession;
using scannertest::TempDir;
using treetext::tree;

namespace {

using testsupport::errorIdOf;
using testsupport::firstLine;

// One parsed module whose body is the given text: the first line of its error, or the
// statement of its first analog block.
struct Parsed : testsupport::SourceUnderTest {
    // Items are read as the grammar built them unless keepItems is false, which lets the
    // module replay and complete them at `endmodule`.
    explicit Parsed(
        const std::string& body, std::vector<std::string> options = {}, bool keepItems = true)
        : SourceUnderTest(
              "discipline electrical; domain continuous; enddiscipline module m(a, b);\n"
              "electrical a, b;\n" +
                  body + "\nendmodule\n",
              keepItems ? ParsedItems : FinishedModule, std::move(options))
    {
    }
    // Looks through the module's items in source order and hands out the first analog block; later
    // ones are not reached. The result is null when the parse left no module or no items, so a
    // test has to assert on it before using it.
    const VLX::GramAnalogBlockDecl* block() const
    {
        if (module == nullptr || module->items() == nullptr) return nullptr;
        for (VLX::DeclarationItem* item : *module->items())
            if (auto* found = dynamic_cast<VLX::GramAnalogBlockDecl*>(item)) return found;
        return nullptr;
    }
    // The statement of the analog block: the item's own until the module takes it over at
    // `endmodule`, the module's analog (initial) block afterwards.
    VLX::StatementRep* statement() const
    {
        // Two owners are possible, so the item is asked first. Once declareInModule has run, the
        // item's own pointer is null, and isInitial() picks which of the module's two blocks to
        // read. With keepItems left true the first answer is the usual one.
        const VLX::GramAnalogBlockDecl* found = block();
        if (found == nullptr) return nullptr;
        if (found->statement() != nullptr) return found->statement();
        return found->isInitial() ? module->analogInitialBlock() : module->analogBlock();
    }
    // The text comes from a free function and not from this object, so a test that parses a second
    // source reads the messages of the first one before doing so.
    std::string messages() const { return scannertest::collectedMessages(); }
};

// The statement of `analog <text>`.
struct Analog : Parsed {
    explicit Analog(const std::string& text, std::vector<std::string> options = {})
        : Parsed("analog " + text, std::move(options))
    {
    }
};

// A null statement gives null, as does one of another class, so calls can be chained without a
// check in between. The result is const; tests that need to change a statement cast that away
// themselves.
template <typename T>
const T* as(const VLX::StatementRep* statement)
{
    return dynamic_cast<const T*>(statement);
}

// The source is what follows `analog`. The class name is the exact text className() returns, which
// for a system task is a task name with its dollar sign.
struct ClassCase {
    const char* source;
    const char* className;
};

class StatementClassTest : public ::testing::TestWithParam<ClassCase> { };

// Each source has to parse cleanly and give a statement before its class is compared, because a
// refused source could otherwise show up only as a null pointer.
TEST_P(StatementClassTest, BuildsTheClass)
{
    Analog parsed(GetParam().source);
    ASSERT_EQ(parsed.error, "") << GetParam().source;
    ASSERT_NE(parsed.statement(), nullptr);
    EXPECT_STREQ(parsed.statement()->className(), GetParam().className) << GetParam().source;
    // The class queries the walks ask in place of casts agree with the class.
    VLX::StatementRep* statement = parsed.statement();
    // Both sides are pointers: the same object when the class matches, null on both sides when it
    // does not. An override left out in a class, or one that answers for the wrong class, makes
    // them differ.
    EXPECT_EQ(statement->asConditional(), dynamic_cast<VLX::CondStmnt*>(statement));
    EXPECT_EQ(statement->asAssignment(), dynamic_cast<VLX::AssignStmnt*>(statement));
    // The kind is checked in both directions: an assignment must report it, and nothing else may.
    // This also covers `$pwr(1.5);`, which looks like a task but has to answer as an assignment.
    EXPECT_EQ(statement->statementKind() == VLX::StmtKind::Assignment,
        dynamic_cast<VLX::AssignStmnt*>(statement) != nullptr);
    EXPECT_EQ(statement->statementKind() == VLX::StmtKind::Contribution,
        dynamic_cast<VLX::BranchContribStmnt*>(statement) != nullptr);
}

// Some rows are less obvious. A block with nothing in it collapses to BlankStmnt even when named,
// while `begin ; end` stays a SequenceBlock because it holds a statement. `$fdisplay` reports the
// name `$fstrobe`, and `$pwr` gives an AssignStmnt.
INSTANTIATE_TEST_SUITE_P(Statements, StatementClassTest,
    ::testing::Values(ClassCase {";", "BlankStmnt"}, ClassCase {"begin end", "BlankStmnt"},
        ClassCase {"begin : b end", "BlankStmnt"}, ClassCase {"begin ; end", "SequenceBlock"},
        ClassCase {"begin real x; x = 1; end", "SequenceBlock"},
        ClassCase {"x = 1;", "AssignStmnt"}, ClassCase {"V(a) <+ 1;", "BranchContribStmnt"},
        ClassCase {"if (1) ;", "CondStmnt"}, ClassCase {"while (0) ;", "WhileStmnt"},
        ClassCase {"repeat (2) ;", "RepeatStmnt"},
        ClassCase {"for (i = 0; i < 2; i = i + 1) ;", "ForStmnt"},
        ClassCase {"case (1) default ; endcase", "CaseStmnt"},
        ClassCase {"@(initial_step) ;", "EventBlockStmnt"},
        ClassCase {"generate i (0, 3) ;", "GenerateStubStmnt"}, ClassCase {"$strobe;", "$strobe"},
        ClassCase {"$display();", "$display"}, ClassCase {"$fdisplay(1, \"x\");", "$fstrobe"},
        ClassCase {"$fwrite(1);", "$fwrite"}, ClassCase {"$swrite(s, \"x\");", "$swrite"},
        ClassCase {"$sformat(s);", "$sformat"}, ClassCase {"$fatal;", "$fatal"},
        ClassCase {"$fclose(1);", "$fclose"}, ClassCase {"$fflush;", "$fflush"},
        ClassCase {"$bound_step(1e-9);", "$bound_step"},
        ClassCase {"$discontinuity;", "$discontinuity"}, ClassCase {"$finish;", "$finish"},
        ClassCase {"$stop(0);", "$stop"}, ClassCase {"$pwr(1.5);", "AssignStmnt"}));

// A declaration alone is enough to keep the block. The table above has `begin : b end` turn into a
// BlankStmnt, whereas here the name and the declaration survive with an empty statement list.
TEST(BlockTest, NamedBlockWithOnlyADeclaration)
{
    Analog parsed("begin : b real x; end");
    ASSERT_EQ(parsed.error, "");
    auto* block = as<VLX::NamedBlock>(parsed.statement());
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->blockName(), "b");
    ASSERT_NE(block->declarations(), nullptr);
    EXPECT_EQ(block->declarations()->size(), 1u);
    EXPECT_TRUE(block->statements().empty());
}

// Blocks differ from conditionals and loops, which link their parts when built. Here the parents
// stay null until set by hand, and scope names are only right once those links exist.
TEST(BlockTest, BlocksKeepStatementsInOrderWithoutSettingTheirParents)
{
    Analog parsed("begin : outer x = 1; begin : inner y = 2; end end");
    ASSERT_EQ(parsed.error, "");
    auto* outer = as<VLX::NamedBlock>(parsed.statement());
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->statements().size(), 2u);
    EXPECT_STREQ(outer->statements()[0]->className(), "AssignStmnt");
    // setParentStatement changes the object, but as() only hands out const pointers, hence the
    // cast.
    auto* inner = const_cast<VLX::NamedBlock*>(as<VLX::NamedBlock>(outer->statements()[1]));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->parentStatement(), nullptr);
    // scopePath is worked out from the parent links at the time of the call. After this one link,
    // the inner block gives its parent's name, the separator and its own name: "outer.inner".
    inner->setParentStatement(const_cast<VLX::NamedBlock*>(outer));
    EXPECT_EQ(inner->scopePath("."), "outer.inner");
    // The assignment has no parent yet, so its prefix is empty although it already sits in the
    // inner block's list. This check has to come before the next link is made.
    EXPECT_EQ(inner->statements()[0]->scopePrefix(" "), "");
    // With the link in place the prefix climbs through inner to outer and prints the outermost
    // name first. A separator follows every name, the last included, so another name can be
    // appended directly.
    inner->statements()[0]->setParentStatement(inner);
    EXPECT_EQ(inner->statements()[0]->scopePrefix(" "), "outer inner ");
}

// The same attribute is tried on a block and on an `if`. The block keeps it and answers
// inCompactModelOpBlock() with true; the `if` still parses without error, but its attribute list
// is empty.
TEST(AttributeTest, CompactModelAttributeStaysOnBlocksOnly)
{
    Analog onBlock("(* vlx_compact_model_op *) begin x = 1; end");
    ASSERT_EQ(onBlock.error, "");
    ASSERT_NE(onBlock.statement(), nullptr);
    ASSERT_EQ(onBlock.statement()->attributes().size(), 1u);
    EXPECT_STREQ(onBlock.statement()->attributes()[0]->name(), "vlx_compact_model_op");
    EXPECT_TRUE(onBlock.statement()->inCompactModelOpBlock());

    Analog onIf("(* vlx_compact_model_op *) if (1) x = 1;");
    ASSERT_EQ(onIf.error, "");
    ASSERT_NE(onIf.statement(), nullptr);
    EXPECT_TRUE(onIf.statement()->attributes().empty());
    EXPECT_FALSE(onIf.statement()->inCompactModelOpBlock());
}

// Two `if`s and one `else` are ambiguous by grammar alone. The `else` must go to the `if (2)`,
// which leaves the outer conditional without an else part.
TEST(ConditionalTest, ElseBelongsToTheNearestIfAndParentsAreSet)
{
    Analog parsed("if (1) if (2) x = 1; else x = 2;");
    ASSERT_EQ(parsed.error, "");
    auto* outer = as<VLX::CondStmnt>(parsed.statement());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->elsePart(), nullptr);
    auto* inner = as<VLX::CondStmnt>(outer->thenPart());
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner->elsePart(), nullptr);
    // The condition text identifies which of the two conditionals was reached, since the numbers 1
    // and 2 are used only to tell them apart.
    EXPECT_EQ(tree(inner->condition()), "2");
    // Building a conditional sets the parent of its then and else parts, so the links are ready
    // without any later pass.
    EXPECT_EQ(inner->parentStatement(), outer);
    EXPECT_EQ(inner->elsePart()->parentStatement(), inner);
}

// An "else if" chain is handed out whole only when it has more arms than asked; its arms come
// in order, a nested "if" in a "then" part never counts, a plain "else" ends the chain.
TEST(ConditionalTest, ElseIfChainLongerThan)
{
    // `arms` is the threshold passed in, and `expected` is the size of the returned vector: the
    // full length of the chain when it exceeds the threshold, zero otherwise.
    struct Case {
        const char* source;
        std::size_t arms;
        std::size_t expected;
    };
    // The comparison is strict: three arms over 2 give all three, and three over 3 give none. A
    // block around the second `if` breaks the chain, so `else begin if (2) ... end` counts one arm
    // and yields nothing over 1.
    const Case cases[] = {
        {"if (1) x = 1;", 0, 1},
        {"if (1) x = 1;", 1, 0},
        {"if (1) x = 1; else if (2) x = 2; else if (3) x = 3; else x = 4;", 2, 3},
        {"if (1) x = 1; else if (2) x = 2; else if (3) x = 3; else x = 4;", 3, 0},
        {"if (1) x = 1; else begin if (2) x = 2; end", 1, 0},
        {"if (1) if (2) x = 1; else if (3) x = 3;", 1, 0},
    };
    for (const Case& param : cases) {
        Analog parsed(param.source);
        ASSERT_EQ(parsed.error, "") << param.source;
        auto* head = dynamic_cast<VLX::CondStmnt*>(parsed.statement());
        ASSERT_NE(head, nullptr) << param.source;
        const std::vector<VLX::CondStmnt*> chain = head->elseIfChainLongerThan(param.arms);
        ASSERT_EQ(chain.size(), param.expected) << param.source << " over " << param.arms;
        // This pointer follows the else parts on its own, so the returned vector is compared with
        // the tree itself and not just with its own order.
        const VLX::CondStmnt* arm = head;
        for (std::size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i], arm) << param.source << " arm " << i;
            // The sources number their conditions from 1, so arm i must show i + 1. For the
            // three-arm source the loop sees "1", "2" and "3".
            EXPECT_EQ(tree(chain[i]->condition()), std::to_string(i + 1)) << param.source;
            // After the last arm this becomes null, either because there is no else part or
            // because a plain `else` is not a CondStmnt. The loop ends there, so the null is never
            // compared.
            arm = as<VLX::CondStmnt>(arm->elsePart());
        }
    }
}

// Pairs a keyword with the number caseKind() must return for it.
struct CaseKindCase {
    const char* keyword;
    int kind;
};

class CaseKindTest : public ::testing::TestWithParam<CaseKindCase> { };

TEST_P(CaseKindTest, ItemsAndKind)
{
    // Two labels share one statement, so the result is two items and not three: the first with two
    // values, the second for `default`.
    Analog parsed(std::string(GetParam().keyword) + " (x) 1, 2: a = 1; default b = 2; endcase");
    ASSERT_EQ(parsed.error, "");
    auto* statement = as<VLX::CaseStmnt>(parsed.statement());
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(statement->caseKind(), GetParam().kind);
    ASSERT_EQ(statement->items()->size(), 2u);
    const VLX::CaseItem& first = *(*statement->items())[0];
    ASSERT_NE(first.values, nullptr);
    EXPECT_EQ(first.values->size(), 2u);
    // A null value list, not an empty one, marks the default item. Code that walks the items must
    // test for it before reading the values.
    EXPECT_EQ((*statement->items())[1]->values, nullptr);
    EXPECT_EQ((*statement->items())[1]->statement->parentStatement(), statement);
}

INSTANTIATE_TEST_SUITE_P(Keywords, CaseKindTest,
    ::testing::Values(
        CaseKindCase {"case", 0}, CaseKindCase {"casex", 1}, CaseKindCase {"casez", 2}));

// The colon after `default` is optional. The parameterized test above leaves it out; with it, the
// item is built the same way, with a null value list.
TEST(CaseTest, DefaultWithColonIsTheSame)
{
    Analog parsed("case (x) default: b = 2; endcase");
    ASSERT_EQ(parsed.error, "");
    auto* statement = as<VLX::CaseStmnt>(parsed.statement());
    ASSERT_NE(statement, nullptr);
    ASSERT_EQ(statement->items()->size(), 1u);
    EXPECT_EQ((*statement->items())[0]->values, nullptr);
}

// The indirect form `V(b) : V(a) == 0` becomes an ordinary contribution to V(b). Its value is the
// target plus the difference of the two sides, V(b) + (V(a) - 0), which equals V(b) exactly when
// the equation holds.
TEST(ContributionTest, IndirectAssignmentBuildsTheSum)
{
    Analog parsed("V(b) : V(a) == 0;");
    ASSERT_EQ(parsed.error, "");
    auto* statement = as<VLX::BranchContribStmnt>(parsed.statement());
    ASSERT_NE(statement, nullptr);
    EXPECT_STREQ(statement->accessName(), "V");
    EXPECT_STREQ(statement->firstNet().name, "b");
    // An access with a single net leaves the second net's name null, so the name must be tested
    // before it is read as a string.
    EXPECT_EQ(statement->secondNet().name, nullptr);
    EXPECT_EQ(tree(statement->value()), "(+ V(b) (- V(a) 0))");
}

// The source is a contribution or an assignment, and the value is the expected tree text of its
// right-hand side.
struct ContribCase {
    const char* source;
    const char* value;
};

class ContributionValueTest : public ::testing::TestWithParam<ContribCase> { };

TEST_P(ContributionValueTest, KeepsOrReplacesTheValue)
{
    Analog parsed(GetParam().source);
    ASSERT_EQ(parsed.error, "") << GetParam().source;
    // Both statement classes keep their value behind their own accessor, so the one that matches
    // is used. If neither matches, the pointer stays null and the assertion below stops the test.
    const VLX::GenericExpr* value = nullptr;
    if (auto* contribution = as<VLX::BranchContribStmnt>(parsed.statement()))
        value = contribution->value();
    else if (auto* assignment = as<VLX::AssignStmnt>(parsed.statement()))
        value = assignment->value();
    ASSERT_NE(value, nullptr) << GetParam().source;
    EXPECT_EQ(tree(value), GetParam().value) << GetParam().source;
    // The type is checked against the text: "0" and "3" must be integers, and "0.0" must not be.
    // This shows that a product folded to zero ends up as an integer although both of its factors
    // are real.
    EXPECT_EQ(value->valueType() == VLX::ValueInteger,
        std::string(GetParam().value) == "0" || std::string(GetParam().value) == "3")
        << GetParam().source;
}

// A written zero is kept as it stands, `0.0` or `0`, while the product `0.0 * 2.5` is replaced by
// a plain `0`. The rows for `x` expect the same from assignments as from contributions.
INSTANTIATE_TEST_SUITE_P(Values, ContributionValueTest,
    ::testing::Values(ContribCase {"I(a, b) <+ 0.0;", "0.0"}, ContribCase {"I(a, b) <+ 0;", "0"},
        ContribCase {"I(a, b) <+ 0.0 * 2.5;", "0"}, ContribCase {"x = 0.0;", "0.0"},
        ContribCase {"x = 0.0 * 2.5;", "0"}, ContribCase {"x = 3;", "3"}));

TEST(ContributionTest, TwoNetAccessKeepsBothNets)
{
    Analog parsed("I(a, b) <+ 1.0;");
    ASSERT_EQ(parsed.error, "");
    auto* statement = as<VLX::BranchContribStmnt>(parsed.statement());
    ASSERT_NE(statement, nullptr);
    EXPECT_STREQ(statement->accessName(), "I");
    EXPECT_STREQ(statement->firstNet().name, "a");
    EXPECT_STREQ(statement->secondNet().name, "b");
}

// The target name is the last part of the dotted name only. The path holds every part, the last
// one included, so `a.b` gives the name "b" and a path of two entries.
TEST(AssignmentTest, DottedTargetKeepsThePath)
{
    Analog parsed("a.b = 1;");
    ASSERT_EQ(parsed.error, "");
    auto* statement = as<VLX::AssignStmnt>(parsed.statement());
    ASSERT_NE(statement, nullptr);
    EXPECT_STREQ(statement->targetName(), "b");
    ASSERT_NE(statement->path(), nullptr);
    ASSERT_EQ(statement->path()->size(), 2u);
    EXPECT_STREQ((*statement->path())[0], "a");
}

// An undotted target has a null path, not a path of one entry. Each pair of brackets adds one
// index, in source order, so the entry at position 1 is the `2`.
TEST(AssignmentTest, IndexedTargetKeepsItsIndices)
{
    Analog parsed("x[1][2] = 1;");
    ASSERT_EQ(parsed.error, "");
    auto* statement = as<VLX::AssignStmnt>(parsed.statement());
    ASSERT_NE(statement, nullptr);
    EXPECT_STREQ(statement->targetName(), "x");
    EXPECT_EQ(statement->path(), nullptr);
    ASSERT_NE(statement->indices(), nullptr);
    ASSERT_EQ(statement->indices()->size(), 2u);
    EXPECT_EQ(tree((*statement->indices())[1]), "2");
}

// Sets the stack room of the test's thread for a scope, and the full room again after it.
class StackRoomScope {
public:
    explicit StackRoomScope(size_t bytes) { VLX::RunStack::setRoom(bytes); }
    // Restoring in the destructor keeps the small room from leaking into later tests when an
    // assertion returns early. It sets the full size and not the earlier one, so ending an inner
    // scope would lift the limit of an outer one as well.
    ~StackRoomScope() { VLX::RunStack::setRoom(VLX::RunStack::kFullBytes); }
    // A copy would have a destructor of its own and would give back the full room while the
    // original scope was still open.
    StackRoomScope(const StackRoomScope&) = delete;
    StackRoomScope& operator=(const StackRoomScope&) = delete;
};

// A count of zero or less gives an empty string. The sum builders below rely on that when asked
// for a single level or term.
std::string repeated(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// A run whose stack is smaller than the one the nesting and chain limits are set for refuses,
// where the statement or expression is built, what nests or chains deeper than the same share
// of each limit; with the full stack the same statements build. A thousandth of the full stack
// holds 49 levels of statements, 99 else-if arms, 9 levels of expression and 99 terms (the
// shares rounded down).
TEST(NestingTest, LimitsShrinkWithTheRunStack)
{
    // For 2 levels this gives `begin begin x = 1; end end`. The source built in the loop below
    // wraps one more block around it, so the real depth is one greater.
    auto blocks = [](int levels) {
        return repeated("begin ", levels) + "x = 1;" + repeated(" end", levels);
    };
    // The count includes the leading `if`, so 3 arms are one `if` and two `else if`s, comparing
    // with 0, 1 and 2. The final plain `else` is not an arm.
    auto elseIfs = [](int arms) {
        std::string text = "if (V(a) > 0) x = 0;";
        for (int i = 1; i < arms; ++i)
            text += " else if (V(a) > " + std::to_string(i) + ") x = " + std::to_string(i) + ";";
        return text + " else x = 1;";
    };
    // The innermost constant counts as a level, hence the minus one. For 3 levels the result is `x
    // = (V(a) + (V(a) + 1.5));`.
    auto nestedSum = [](int levels) {
        return "x = " + repeated("(V(a) + ", levels - 1) + "1.5" + repeated(")", levels - 1) + ";";
    };
    // The constant is the first term, so 3 terms read `x = 1.5 + V(a) + V(a);`. Without
    // parentheses this makes a long chain, which has a limit separate from that for nesting.
    auto flatSum = [](int terms) { return "x = 1.5" + repeated(" + V(a)", terms - 1) + ";"; };
    // An unset `refused` means the statement must build even in the small room. Its text is then
    // empty, and an empty text is found in any error string, so the search below passes trivially
    // for those rows.
    struct Case {
        std::string statement;
        std::optional<MessageId> refused;
        const char* text;
    };
    // Each limit has one row below and one above it: 45 and 60 around 49, 90 and 110 around 99, 8
    // and 14 around 9. The distance leaves room for what the surroundings add, such as the
    // enclosing block.
    const Case cases[] = {
        {blocks(45), std::nullopt, ""},
        {blocks(60), MessageId::StatementsNestStackHolds, "deeper than 49 levels"},
        {elseIfs(90), std::nullopt, ""},
        {elseIfs(110), MessageId::ElseIfChainsStackHolds, "more than 99 conditionals"},
        {nestedSum(8), std::nullopt, ""},
        {nestedSum(14), MessageId::ExpressionNestsStackHolds, "deeper than 9 levels"},
        {flatSum(90), std::nullopt, ""},
        {flatSum(110), MessageId::ExpressionChainsStackHolds, "more than 99 terms"},
    };
    for (const Case& c : cases) {
        const std::string source = "real x; analog begin " + c.statement + " end";
        {
            // The room has to be set before the next line, since the source is parsed while Parsed
            // is constructed. The inner braces end the scope, so the second parse of the same
            // source gets the full stack.
            StackRoomScope room(VLX::RunStack::kFullBytes / 1000);
            Parsed parsed(source);
            EXPECT_EQ(parsed.errorId, c.refused) << c.statement.substr(0, 60);
            EXPECT_NE(parsed.error.find(c.text), std::string::npos) << parsed.error;
            if (c.refused) {
                EXPECT_NE(parsed.fullError.find("',3]"), std::string::npos) << parsed.fullError;
            }
        }
        // The same text has to build with the full stack, which shows that the refusal came from
        // the smaller room and not from a mistake in the generated source.
        Parsed full(source);
        EXPECT_EQ(full.error, "") << c.statement.substr(0, 60);
    }
}

// The first and last parts of a `for` are stored as separate targets, each with its own name and
// indices. The source uses `i[0]` and `j` so that a mix-up would show; the grammar does not insist
// that they match.
TEST(LoopTest, ForTakesItsTargetsAndWhileAndRepeatAdoptTheirBodies)
{
    Analog loop("for (i[0] = 0; i[0] < 3; j = j + 1) x = 1;");
    ASSERT_EQ(loop.error, "");
    auto* statement = as<VLX::ForStmnt>(loop.statement());
    ASSERT_NE(statement, nullptr);
    EXPECT_STREQ(statement->initName(), "i");
    ASSERT_NE(statement->initIndices(), nullptr);
    EXPECT_EQ(statement->initIndices()->size(), 1u);
    EXPECT_STREQ(statement->stepName(), "j");
    EXPECT_EQ(statement->stepIndices(), nullptr);
    EXPECT_EQ(statement->body()->parentStatement(), statement);

    Analog repeat("repeat (3) x = 1;");
    ASSERT_EQ(repeat.error, "");
    auto* repeated = as<VLX::RepeatStmnt>(repeat.statement());
    ASSERT_NE(repeated, nullptr);
    // A repeat fresh from the grammar has no counter number yet and reports -1.
    EXPECT_EQ(repeated->counterNumber(), -1);
    EXPECT_EQ(repeated->body()->parentStatement(), repeated);
}

// The step is optional and stays null when left out; no default of 1 is filled in. Code reading
// step() therefore has to handle null.
TEST(GenerateStubTest, WithoutAndWithStep)
{
    Analog noStep("generate i (0, 3) V(a) <+ 1;");
    ASSERT_EQ(noStep.error, "");
    auto* stub = as<VLX::GenerateStubStmnt>(noStep.statement());
    ASSERT_NE(stub, nullptr);
    EXPECT_STREQ(stub->indexName(), "i");
    EXPECT_EQ(tree(stub->start()), "0");
    EXPECT_EQ(tree(stub->stop()), "3");
    EXPECT_EQ(stub->step(), nullptr);
    EXPECT_EQ(stub->label(), "");
    EXPECT_EQ(stub->body()->parentStatement(), stub);

    Analog withStep("generate i (0, 6, 2) ;");
    ASSERT_EQ(withStep.error, "");
    auto* stepped = as<VLX::GenerateStubStmnt>(withStep.statement());
    ASSERT_NE(stepped, nullptr);
    EXPECT_EQ(tree(stepped->step()), "2");
}

// The kind is a string only for `analog initial`. For a plain block it is a null pointer, which
// must not be passed to a string comparison.
TEST(AnalogBlockTest, InitialKindAndInitialBlock)
{
    Parsed initial("analog initial x = 1;");
    ASSERT_EQ(initial.error, "");
    ASSERT_NE(initial.block(), nullptr);
    EXPECT_STREQ(initial.block()->kind(), "analog_initial");

    Analog plain("x = 1;");
    ASSERT_NE(plain.block(), nullptr);
    EXPECT_EQ(plain.block()->kind(), nullptr);
}

TEST(AnalogBlockTest, DeclaringHandsTheStatementToTheModule)
{
    Analog parsed("x = 1;");
    ASSERT_EQ(parsed.error, "");
    auto* block = const_cast<VLX::GramAnalogBlockDecl*>(parsed.block());
    ASSERT_NE(block, nullptr);
    // Declaring moves the statement to the module, and the item gives up its pointer, so only one
    // of them holds it afterwards. Parsed::statement() depends on that null to know where to look.
    block->declareInModule(const_cast<VLX::ModuleRep*>(parsed.module), nullptr);
    EXPECT_EQ(block->statement(), nullptr);
}

TEST(ParamsetTest, ParamsetAssignmentAndRefusedAnalogBlock)
{
    // The first half only needs a paramset with one assignment to parse without errors, so it uses
    // a scan session directly instead of the module wrapper.
    TempDir dir;
    dir.write("a.va", "paramset ps m;\n.r = 2;\nendparamset\n");
    ScanSession session(dir);
    ASSERT_EQ(session.context("a.va").parse(), 0);

    Analog parsed("x = 1;");
    auto* block = const_cast<VLX::GramAnalogBlockDecl*>(parsed.block());
    ASSERT_NE(block, nullptr);
    // The refusal comes before the paramset is used, so a null one is enough to provoke it.
    EXPECT_EQ(errorIdOf([&] { block->declareInParamset(nullptr); }), MessageId::AnalogBlocksMayNot);
}

// --- Static context ---------------------------------------------------------------------------

struct StaticCase {
    const char* source;
    int kind; // of the container
    bool isStatic; // the answer of the innermost assignment
};

class StaticContextTest : public ::testing::TestWithParam<StaticCase> { };

// The first assignment found below the statement, walking the classes the cases use.
const VLX::StatementRep* firstAssignment(const VLX::StatementRep* statement)
{
    // Returns the statement itself when it is an assignment, and null for null or for a class not
    // listed here. Only the then part of a conditional and the first item of a case are followed,
    // and blocks are not entered, so new cases must keep to these shapes.
    if (statement == nullptr || as<VLX::AssignStmnt>(statement)) return statement;
    if (auto* c = as<VLX::CondStmnt>(statement)) return firstAssignment(c->thenPart());
    if (auto* w = as<VLX::WhileStmnt>(statement)) return firstAssignment(w->body());
    if (auto* e = as<VLX::EventBlockStmnt>(statement)) return firstAssignment(e->body());
    if (auto* f = as<VLX::ForStmnt>(statement)) return firstAssignment(f->body());
    if (auto* k = as<VLX::CaseStmnt>(statement))
        return firstAssignment((*k->items())[0]->statement);
    return nullptr;
}

TEST_P(StaticContextTest, AnswersThroughTheParentChain)
{
    Analog parsed(GetParam().source);
    ASSERT_EQ(parsed.error, "") << GetParam().source;
    // A bare module and a container of the wanted kind form the top of the parent chain. They are
    // built by hand because the kind is what varies between the cases.
    SourceLocation at;
    VLX::ModuleRep module(nullptr, "m", nullptr, at);
    VLX::TopStmntContainer container(nullptr, at, GetParam().kind, &module);
    // Only the top statement needs linking. The links below it were made when the statements were
    // built, and both inStaticContext() and topContainer() climb them from the assignment.
    parsed.statement()->setParentStatement(&container);
    const VLX::StatementRep* assignment = firstAssignment(parsed.statement());
    ASSERT_NE(assignment, nullptr) << GetParam().source;
    EXPECT_EQ(assignment->inStaticContext(), GetParam().isStatic) << GetParam().source;
    EXPECT_EQ(assignment->topContainer(), &container);
}

// The nearest enclosing statement with an opinion decides. `if` and `case` pass the question on to
// the container, where kind 1 is static and kind 2 is not; `while` and `for` answer no. An event
// block answers for itself: `initial_step` is static even inside a `while`, with "tran" it is not,
// and with "static" it is even under kind 2.
INSTANTIATE_TEST_SUITE_P(Statements, StaticContextTest,
    ::testing::Values(StaticCase {"x = 1;", 1, true}, StaticCase {"x = 1;", 2, false},
        StaticCase {"if (1) x = 1;", 1, true}, StaticCase {"while (1) x = 1;", 1, false},
        StaticCase {"case (1) 1: x = 1; endcase", 1, true},
        StaticCase {"for (i = 0; i < 2; i = i + 1) x = 1;", 1, false},
        StaticCase {"while (1) @(initial_step) x = 1;", 1, true},
        StaticCase {"@(initial_step(\"tran\")) x = 1;", 1, false},
        StaticCase {"@(initial_step(\"static\")) x = 1;", 2, true}));

// --- Events -------------------------------------------------------------------------------------

// The message by its catalogue id, and the text its argument puts in, when it has one.
struct EventErrorCase {
    // The text between `@(` and `)`. The test adds those and an empty statement.
    const char* events;
    MessageId id;
    const char* argument;
};

class EventErrorTest : public ::testing::TestWithParam<EventErrorCase> { };

TEST_P(EventErrorTest, IsRefused)
{
    Analog parsed(std::string("@(") + GetParam().events + ") ;");
    EXPECT_EQ(parsed.errorId, GetParam().id) << GetParam().events << ": " << parsed.error;
    // An empty expected argument is found in any string, so for such rows only the message id is
    // really checked.
    EXPECT_NE(parsed.error.find(GetParam().argument), std::string::npos)
        << GetParam().events << ": " << parsed.error;
}

// `above` allows one argument fewer than `cross` because it gets its direction filled in. A comma
// with nothing beside it counts as a null argument, so `"dc",` is refused although its first
// argument is valid, and a bare name such as `mode` is refused where a quoted analysis name is
// needed.
INSTANTIATE_TEST_SUITE_P(Events, EventErrorTest,
    ::testing::Values(EventErrorCase {"cross()", MessageId::EventCalledLeast1, "The cross event"},
        EventErrorCase {"above()", MessageId::EventCalledLeast1, "The above event"},
        EventErrorCase {
            "cross(x, -1, 1e-9, 1e-6, en, 2)", MessageId::EventSupportsMaximum5, "The cross event"},
        EventErrorCase {
            "above(x, 1e-9, 1e-6, en, 2)", MessageId::EventSupportsMaximum4, "The above event"},
        EventErrorCase {"cross(, 1)", MessageId::LeadingArgumentCannotNull, "to cross cannot"},
        EventErrorCase {"above(, 1)", MessageId::LeadingArgumentCannotNull, "to above cannot"},
        // The timer's own messages read as the shared ones with "timer" put in.
        EventErrorCase {"timer()", MessageId::TimerEventCalledLeast, ""},
        EventErrorCase {"timer(0, 1, 2, 3, 4)", MessageId::TimerEventSupportsMaximum, ""},
        EventErrorCase {
            "initial_step(mode)", MessageId::ExpressionsNotAllowedArguments, "as initial_step"},
        EventErrorCase {
            "final_step(\"tran\", 1)", MessageId::ExpressionsNotAllowedArguments, "as final_step"},
        EventErrorCase {
            "initial_step(\"dc\",)", MessageId::NullArgumentsNotAllowed, "'initial_step'"},
        EventErrorCase {"final_step(,)", MessageId::NullArgumentsNotAllowed, "'final_step'"}));

TEST(EventTest, ErrorIsLocatedAtTheOffendingArgument)
{
    Analog parsed("@(initial_step(\"dc\",\n mode)) ;");
    EXPECT_NE(parsed.fullError.find("a.va',4]"), std::string::npos) << parsed.fullError;
}

TEST(EventTest, StepEventsKeepTheirAnalysisNames)
{
    // Three spellings of the same event: no parentheses, two names, and empty parentheses. The
    // first and last must behave alike, and all three take part in dc, the named one because "dc"
    // is in its list.
    Analog bare("@(initial_step) ;");
    Analog named("@(initial_step(\"dc\", \"tran\")) ;");
    Analog empty("@(initial_step()) ;");
    for (const Analog* parsed : {&bare, &named, &empty}) {
        ASSERT_EQ(parsed->error, "");
        auto* block = as<VLX::EventBlockStmnt>(parsed->statement());
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(block->events().size(), 1u);
        auto* event = dynamic_cast<const VLX::X_StepEvent*>(block->events()[0]);
        ASSERT_NE(event, nullptr);
        EXPECT_STREQ(event->name(), "initial_step");
        EXPECT_EQ(event->index(), -1);
        EXPECT_TRUE(event->isInitialStepInDc());
        EXPECT_FALSE(block->hasNonStepEvent());
    }
    auto* block = as<VLX::EventBlockStmnt>(named.statement());
    auto* event = dynamic_cast<const VLX::X_StepEvent*>(block->events()[0]);
    // The names keep the quotes they had in the source, so comparisons with them must include the
    // quotes.
    EXPECT_EQ(event->analysisNames(), (std::vector<std::string> {"\"dc\"", "\"tran\""}));

    // Naming only "tran" takes the initial step out of dc, and a final step never counts as an
    // initial one. With neither event in dc, the whole block is not static.
    Analog tranOnly("@(initial_step(\"tran\") or final_step) ;");
    ASSERT_EQ(tranOnly.error, "");
    auto* tranBlock = as<VLX::EventBlockStmnt>(tranOnly.statement());
    ASSERT_EQ(tranBlock->events().size(), 2u);
    EXPECT_FALSE(tranBlock->events()[0]->isInitialStepInDc());
    EXPECT_FALSE(tranBlock->events()[1]->isInitialStepInDc());
    EXPECT_FALSE(tranBlock->inStaticContext());
}

// `above` is stored as a CrossEvent with a direction of 1 inserted after the expression, so one
// written argument becomes two. Slots past the stored arguments read as null, as slot 2 does here.
TEST(EventTest, AboveInsertsARisingDirection)
{
    Analog parsed("@(above(V(a) - 0.5)) ;");
    ASSERT_EQ(parsed.error, "");
    auto* block = as<VLX::EventBlockStmnt>(parsed.statement());
    ASSERT_NE(block, nullptr);
    auto* event = dynamic_cast<const VLX::CrossEvent*>(block->events()[0]);
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->arguments().size(), 2u);
    EXPECT_EQ(tree(event->slot(0)), "(- V?(a) 0.5)");
    EXPECT_EQ(tree(event->slot(1)), "1");
    EXPECT_EQ(event->slot(2), nullptr);
    EXPECT_EQ(event->simEventTypeName(), "SimEvent_above");
    EXPECT_TRUE(block->hasNonStepEvent());

    // The insertion moves the remaining arguments up by one: four written arguments become five,
    // the most that `cross` accepts.
    Analog four("@(above(x, 1e-9, 1e-6, en)) ;");
    ASSERT_EQ(four.error, "");
    auto* fourEvent = dynamic_cast<const VLX::CrossEvent*>(
        as<VLX::EventBlockStmnt>(four.statement())->events()[0]);
    EXPECT_EQ(fourEvent->arguments().size(), 5u);
    EXPECT_EQ(fourEvent->argumentExpressions().size(), 5u);
}

TEST(EventTest, CrossWithFiveArgumentsAndEventOrder)
{
    Analog cross("@(cross(x, -1, 1e-9, 1e-6, en)) ;");
    ASSERT_EQ(cross.error, "");
    Analog list("@(timer(0, 1e-3) or initial_step) x = 1;");
    ASSERT_EQ(list.error, "");
    auto* block = as<VLX::EventBlockStmnt>(list.statement());
    ASSERT_NE(block, nullptr);
    // Events joined by `or` keep their source order, so the timer is at position 0 and the step
    // event at position 1. Each has its own class, and the block takes the statement after them as
    // its body.
    ASSERT_EQ(block->events().size(), 2u);
    auto* timer = dynamic_cast<const VLX::TimerEvent*>(block->events()[0]);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->simEventTypeName(), "SimEvent_timer");
    EXPECT_EQ(tree(timer->slot(1)), "1e-3");
    EXPECT_NE(dynamic_cast<const VLX::X_StepEvent*>(block->events()[1]), nullptr);
    EXPECT_EQ(block->body()->parentStatement(), block);
}

TEST(EventTest, ExtraParenthesesWarnOnceOrFailUnderStrict)
{
    Analog parsed("@((final_step)) ;");
    ASSERT_EQ(parsed.error, "");
    const std::string text = "Extra parentheses on event expression.";
    const std::string messages = parsed.messages();
    // This has to be an ASSERT. If the text were not found, npos + 1 in the next line would wrap
    // round to 0, and the search for a second copy would then pass for the wrong reason.
    ASSERT_NE(messages.find(text), std::string::npos) << messages;
    // Searching again from just past the start of the first match shows that the warning is given
    // exactly once.
    EXPECT_EQ(messages.find(text, messages.find(text) + 1), std::string::npos) << messages;

    // With `-strict` the same source is refused with an error instead of a warning.
    Analog strict("@((final_step)) ;", {"-strict"});
    EXPECT_EQ(strict.errorId, MessageId::ExtraParenthesesEventExpression) << strict.error;
}

// --- System tasks ---------------------------------------------------------------------------

TEST(SystemTaskTest, ArgumentLessMessageTasksPrintAnEmptyLine)
{
    // Without arguments the task supplies one of its own, an empty string literal, so later code
    // always finds something to print. Empty parentheses count the same as none, and `$display`
    // shares its class with `$strobe`.
    for (const char* source : {"$display;", "$display();", "$strobe;"}) {
        Analog parsed(source);
        ASSERT_EQ(parsed.error, "") << source;
        auto* task = as<VLX::StrobeTask>(parsed.statement());
        ASSERT_NE(task, nullptr) << source;
        ASSERT_EQ(task->workingArguments().size(), 1u) << source;
        EXPECT_EQ(tree(task->workingArguments()[0]), "\"\"") << source;
    }
}

TEST(SystemTaskTest, FileTasksTakeTheirDescriptor)
{
    Analog parsed("$fdisplay(fd, \"%d\", 1);");
    ASSERT_EQ(parsed.error, "");
    auto* task = as<VLX::FileStrobeTask>(parsed.statement());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->kind(), 0);
    EXPECT_EQ(tree(task->descriptor()), "fd");
    // Three arguments are written, but the first is taken out as the descriptor, leaving the
    // format and its value.
    EXPECT_EQ(task->workingArguments().size(), 2u);
}

TEST(SystemTaskTest, DefaultsOfFlushAndFinish)
{
    // Two of these tasks fill in what the source leaves out: `$fflush` gets 2147483647 as its
    // descriptor and `$finish` gets the code 1. `$discontinuity` leaves its degree null instead,
    // so its readers must test for that.
    Analog flush("$fflush;");
    auto* flushTask = as<VLX::FileFlushTask>(flush.statement());
    ASSERT_NE(flushTask, nullptr);
    EXPECT_EQ(tree(flushTask->descriptor()), "2147483647");
    Analog finish("$finish;");
    auto* finishTask = as<VLX::RequestTask>(finish.statement());
    ASSERT_NE(finishTask, nullptr);
    EXPECT_EQ(tree(finishTask->code()), "1");
    Analog discontinuity("$discontinuity;");
    auto* degree = as<VLX::DiscontinuityTask>(discontinuity.statement());
    ASSERT_NE(degree, nullptr);
    EXPECT_EQ(degree->degree(), nullptr);
}

TEST(SystemTaskTest, BoundStepReachesTheFactoryAndPwrIsAnAssignment)
{
    Analog bound("$bound_step(1e-9);");
    auto* task = as<VLX::BoundStepTask>(bound.statement());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(tree(task->step()), "1e-9");
    // `$pwr` has no task class. It becomes an assignment whose target name is "$pwr", dollar sign
    // included, and whose value is the argument.
    Analog power("$pwr(2.5);");
    auto* assignment = as<VLX::AssignStmnt>(power.statement());
    ASSERT_NE(assignment, nullptr);
    EXPECT_STREQ(assignment->targetName(), "$pwr");
    EXPECT_EQ(tree(assignment->value()), "2.5");
}

// The message by its catalogue id, and the text its argument puts in, when it has one.
struct TaskErrorCase {
    // A complete statement as it would follow `analog`, including its semicolon.
    const char* source;
    MessageId id;
    const char* argument;
};

class SystemTaskErrorTest : public ::testing::TestWithParam<TaskErrorCase> { };

TEST_P(SystemTaskErrorTest, IsRefused)
{
    Analog parsed(GetParam().source);
    EXPECT_EQ(parsed.errorId, GetParam().id) << GetParam().source << ": " << parsed.error;
    EXPECT_NE(parsed.error.find(GetParam().argument), std::string::npos)
        << GetParam().source << ": " << parsed.error;
}

// Task names are case sensitive, so `$Strobe` is unknown and is quoted as written. For file tasks,
// having no arguments and having an empty first one are different errors. Empty places count as
// arguments: `$finish(,)` has two and exceeds its limit of one.
INSTANTIATE_TEST_SUITE_P(Tasks, SystemTaskErrorTest,
    ::testing::Values(
        TaskErrorCase {"$nosuch;", MessageId::UnableRecognizeSystemTask, "task $nosuch."},
        TaskErrorCase {"$Strobe;", MessageId::UnableRecognizeSystemTask, "task $Strobe."},
        TaskErrorCase {"$fstrobe;", MessageId::SystemFileTaskCalls, ""},
        TaskErrorCase {"$fstrobe(, 1);", MessageId::FileDescriptorSystemFile, ""},
        TaskErrorCase {"$swrite;", MessageId::WriteCallRequiresString, ""},
        TaskErrorCase {"$sformat(, 1);", MessageId::FormatCallRequiresString, ""},
        TaskErrorCase {"$fclose;", MessageId::FcloseTaskExpectsOne, ""},
        TaskErrorCase {"$fclose(1, 2);", MessageId::FcloseTaskExpectsOne, ""},
        TaskErrorCase {"$fflush(1, 2);", MessageId::FflushTaskExpectsMost, ""},
        TaskErrorCase {"$bound_step();", MessageId::BoundStepTakes1, ""},
        TaskErrorCase {"$bound_step(1, 2);", MessageId::BoundStepTakes1, ""},
        TaskErrorCase {"$discontinuity(1, 2);", MessageId::DiscontinuityTakesMost1, ""},
        TaskErrorCase {"$stop(1, 2);", MessageId::RequestTaskAcceptsMostOne, "The $stop task"},
        TaskErrorCase {"$finish(,);", MessageId::RequestTaskAcceptsMostOne, "The $finish task"}));

TEST(SystemTaskTest, UnknownTaskIsLocatedAtItsName)
{
    Analog parsed("begin\n  x = 1;\n  $nosuch(1);\nend");
    EXPECT_NE(parsed.fullError.find("a.va',5]"), std::string::npos) << parsed.fullError;
}

TEST(SystemTaskTest, ScanAsTaskWarnsOrFailsUnderStrict)
{
    const std::string text =
        "The $fscanf call is being used as a system task. The return value will be discarded.";
    // Discarding the result is allowed by default: the call gives a warning, and a task statement
    // is still built under the name `$fscanf`. Under `-strict` the same call is an error.
    Analog parsed("$fscanf(fd, \"%d\", x);");
    ASSERT_EQ(parsed.error, "");
    EXPECT_NE(parsed.messages().find(text), std::string::npos) << parsed.messages();
    EXPECT_STREQ(parsed.statement()->className(), "$fscanf");
    Analog strict("$fscanf(fd, \"%d\", x);", {"-strict"});
    EXPECT_EQ(strict.errorId, MessageId::FscanfUsedAsTask) << strict.error;
}

TEST(SystemTaskTest, EveryTaskIsRefusedInParamsets)
{
    Analog parsed("$strobe;");
    ASSERT_NE(parsed.statement(), nullptr);
    // The check refuses the task whatever the paramset holds, so null can be passed for all three
    // arguments.
    EXPECT_EQ(errorIdOf([&] { parsed.statement()->checkInParamset(nullptr, nullptr, nullptr); }),
        MessageId::SystemTaskStatementsNot);
}

} // namespace

} // namespace statement_grammar_test
