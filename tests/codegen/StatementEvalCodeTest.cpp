// The evaluation form of statements: control flow, events, assignments and contributions of
// compiled analog blocks, and the compact-model guards, invariant-code runs and inline-expansion
// scopes of blocks.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "CodegenTestSupport.h"
#include "CompiledSource.h"
#include "deriv/BlockCache.h"
#include "GoldenText.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementRep.h"
#include "codegen/EmitContext.h"
#include "codegen/ModuleEmissionState.h"
#include "codegen/stmt/EvalCode.h"
#include "parser/GramAttribute.h"

namespace statement_eval_code_test {

namespace {

using codegentest::CompiledSource;
using codegentest::contains;
using codegentest::countOf;
using codegentest::expectMatchesGolden;

// The evaluation form of the compiled module's analog block, or the first line of the error.
std::string evalText(CompiledSource& source)
{
    if (!source.error.empty()) return "error: " + source.error;
    std::string text;
    try {
        source.module->analogBlock()->emitEvalCode(text, 0);
    } catch (const VLX::CompilerError& e) {
        return std::string("error: ") + e.what();
    }
    return text;
}

TEST(StatementEvalCodeTest, ControlFlowForms)
{
    struct Row {
        const char* label;
        const char* body;
    };
    // Each form's text is the expected file named after its label.
    const Row rows[] = {
        {"if without else ends after its first brace",
            "real x;\nanalog begin if (x > 1) x = 2; V(a, b) <+ x; end"},
        {"if with else", "real x;\nanalog begin if (x > 1) x = 2; else x = 3; V(a, b) <+ x; end"},
        {"while loop", "real x;\nanalog begin while (x < 3) x = x + 1; V(a, b) <+ x; end"},
        {"repeat loop", "integer i;\nanalog begin repeat(2) i = i + 1; V(a, b) <+ i; end"},
        {"for loop over an integer",
            "integer i;\nreal x;\nanalog begin for (i = 0; i < 3; i = i + 1) x = x + i; "
            "V(a, b) <+ x; end"},
        {"events or-ed in one test",
            "real x;\nanalog begin @(cross(V(a), 1) or timer(1)) x = 1; @(cross(V(b), 1)) x = 2;"
            " V(a, b) <+ x; end"},
        {"string assignment is one call", "string s;\nanalog begin s = \"t\"; V(a, b) <+ 0; end"},
        {"bit select", "integer k;\nanalog begin k[1] = 1; V(a, b) <+ k; end"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CompiledSource source(row.body);
        std::string text = evalText(source);
        expectMatchesGolden(text, row.label);
        if (std::string(row.label) == "string assignment is one call") {
            EXPECT_EQ(countOf(text, "VLX_StringAssign(&("), 1u) << text;
        }
    }
}

TEST(StatementEvalCodeTest, AssignmentLocationAndStore)
{
    CompiledSource source("real x;\nanalog begin\nx = 2.5;\nV(a, b) <+ x;\nend");
    std::string text = evalText(source);
    // The location comment, then the store.
    expectMatchesGolden(text);
}

// A Laplace operator whose factor in a right side is fixed before simulation
// reports that factor ahead of the statement; a factor that depends on the solution does not.
TEST(StatementEvalCodeTest, LaplaceLinearScaleReports)
{
    const char* const filter = "laplace_nd(V(a, b), {1.0}, {1.0, 1e-9})";
    struct Row {
        const char* label;
        std::string body;
        bool reported;
    };
    const std::vector<Row> rows = {
        {"right side scaled by a parameter",
            std::string("parameter real k = 2.0;\nreal x;\nanalog begin x = ") + filter +
                " * k; I(a, b) <+ x; end",
            true},
        {"right side scaled by a node voltage",
            std::string("real x;\nanalog begin x = ") + filter + " * V(a); I(a, b) <+ x; end",
            false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CompiledSource source(row.body);
        std::string text = evalText(source);
        expectMatchesGolden(text, row.label);
        EXPECT_EQ(countOf(text, "VLX_lapReportLinearScale("), row.reported ? 1u : 0u) << text;
    }
}

TEST(StatementEvalCodeTest, ReactiveValueIntoArrayElementIsRefused)
{
    CompiledSource source("real r[0:1];\nanalog begin r[0] = ddt(V(a)); V(a, b) <+ r[0]; end");
    // The module's right-hand-side load writes the evaluation form at the end of the module,
    // so the refusal ends the compile (its first line is kept).
    EXPECT_TRUE(contains(
        source.error, "Assignment of reactive values to array members is currently not supported."))
        << source.error;
}

// A variable that carries the charge of a ddt keeps its companion across an assignment that
// reads the variable itself: the old companion is saved before the reset and read by the chain
// rule. An assignment that does not read its target needs no auxiliary temporary.
TEST(StatementEvalCodeTest, SelfReadingAssignmentKeepsTheOldCompanion)
{
    struct Row {
        const char* label;
        const char* assignment;
    };
    const Row rows[] = {
        {"reads itself", "x = 2*x + 1;"},
        {"reads another variable", "x = 2*y + 1;"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CompiledSource source(
            std::string("real x, y;\nanalog begin y = ddt(V(a)); x = ddt(V(b)); ") +
            row.assignment + " I(a, b) <+ x + y; end");
        std::string text = evalText(source);
        ASSERT_TRUE(source.error.empty()) << source.error;
        expectMatchesGolden(text, row.label);
    }
}

// A $table_model call creates its table ahead of the statement that reads it, in the analog
// block and in the analog initial block, with or without inlining.
TEST(StatementEvalCodeTest, TableModelSetUpPrecedesItsCall)
{
    struct Row {
        const char* label;
        const char* body;
        std::vector<std::string> options;
    };
    const char* const arrays = "real xa[0:1], ya[0:1];\nreal y;\n";
    const std::vector<Row> rows = {
        {"analog block", "analog begin y = $table_model(V(a), xa, ya, \"1L\"); I(a, b) <+ y; end",
            {}},
        {"analog initial block without inlining",
            "analog initial y = $table_model(1.0, xa, ya, \"1L\");\n"
            "analog I(a, b) <+ y;",
            {"-Xno-inline"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CompiledSource source(std::string(arrays) + row.body, row.options);
        ASSERT_TRUE(source.error.empty()) << source.error;
        const std::string text = moduleCText(*source.module);
        const std::string xa = source.module->getMangledSymbolName("xa", nullptr);
        const std::string ya = source.module->getMangledSymbolName("ya", nullptr);
        const std::string setUp = "if(!pPrivateInfo->_table_model_0)\n    "
                                  "pPrivateInfo->_table_model_0 = "
                                  "VLX_createTableModelArraySource(pInst, 1, 1, \"1L\", &" +
            xa + ", &" + ya + ");\n";
        expectMatchesGolden(codegentest::functionAround(text, setUp), row.label);
    }
}

// A $limit call's unknown loads the Jacobian entry of the quantity it limits, and the private
// data holds the call's descriptor and cache.
TEST(StatementEvalCodeTest, LimitCallDeclaresItsStateAndLoadsItsQuantity)
{
    CompiledSource source("analog I(a, b) <+ $limit(V(a, b), \"pnjlim\", 0.025, 0.6);");
    ASSERT_TRUE(source.error.empty()) << source.error;
    const std::string text = moduleCText(*source.module);
    const std::string a = source.module->getMangledSymbolName("a", nullptr);
    const std::string b = source.module->getMangledSymbolName("b", nullptr);
    const std::string& mod = source.module->cName();
    expectMatchesGolden(codegentest::privateInfoOf(text, mod), "privateInfo");
    expectMatchesGolden(
        codegentest::functionAround(text, "= VLX_createLimitCallDesc("), "createLimitCallDesc");
    expectMatchesGolden(
        codegentest::functionAround(text, "(pInst->pSimInterface->pGetDerivQuartet)("),
        "setAnalogStamp");
}

// $limit and $table_model keep runtime state per call and cannot be copied out by an unrolled
// genvar loop; the copies the module summary makes of a contribution are allowed.
TEST(StatementEvalCodeTest, StatefulCallsRefuseGenerateCopies)
{
    struct Row {
        const char* label;
        std::string body;
        std::vector<std::string> options;
        const char* error;
    };
    const std::string loop = "genvar i;\nanalog for (i = 0; i < 2; i = i + 1) I(a, b) <+ ";
    const std::vector<Row> rows = {
        {"limit in an unrolled loop", loop + "$limit(V(a, b), \"pnjlim\", 0.025, 0.6);", {},
            "The $limit() function is not currently supported within a generate block"},
        {"table model in an unrolled loop",
            "real xa[0:1], ya[0:1];\n" + loop + "$table_model(V(a, b), xa, ya);", {},
            "The $table_model() function is not currently supported within a generate block"},
        {"limit under the module summary",
            "analog I(a, b) <+ $limit(V(a, b), \"pnjlim\", 0.025, 0.6);", {"-Xinfo"}, ""},
        {"table model under the module summary",
            "real xa[0:1], ya[0:1];\nanalog I(a, b) <+ $table_model(V(a, b), xa, ya);", {"-Xinfo"},
            ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CompiledSource source(row.body, row.options);
        if (*row.error == '\0') {
            EXPECT_TRUE(source.error.empty()) << source.error;
        } else {
            EXPECT_TRUE(contains(source.error, row.error)) << source.error;
        }
    }
}

// --- Blocks ----------------------------------------------------------------------------------

using namespace VLX;

// A statement that writes its own name.
class NamedStatement : public StatementRep {
public:
    explicit NamedStatement(std::string name)
        : StatementRep(nullptr, nullptr, SourceLocation()), name_(std::move(name))
    {
    }
    const char* className() const override { return "NamedStatement"; }
    // The name with the block it was written in.
    void emitEvalCode(VLX::EmitContext& ctx) override
    {
        ctx.text() += name_ + (ctx.inEvaluationBlock() ? "@eval" : "@fn") + ";\n";
    }
    void emitModeText(VLX::EmitContext& ctx, int mode) override
    {
        if ((mode & 4) == 0) ctx.text() += name_ + ";\n";
    }

private:
    std::string name_;
};

// Runs given by the test: begin and end statements, closing blocks.
class ScriptedCache : public BlockCache {
public:
    long long runBeginningAt(const StatementRep* s) override { return find(begins, s); }
    long long runEndingAt(const StatementRep* s) override { return find(ends, s); }
    long long runClosedBy(const StatementRep* s) override { return find(closes, s); }
    void emitCacheSave(std::string& text, long long run) override
    {
        text += "save" + std::to_string(run) + ";\n";
    }
    void emitCacheRestore(std::string& text, long long run) override
    {
        text += "restore" + std::to_string(run) + ";\n";
    }
    std::map<const StatementRep*, long long> begins, ends, closes;

private:
    static long long find(const std::map<const StatementRep*, long long>& m, const StatementRep* s)
    {
        auto found = m.find(s);
        return found == m.end() ? 0 : found->second;
    }
};

// A module whose generator state holds scripted runs in place of its block cache.
class CacheModule : public codegentest::CodegenModule {
public:
    using CodegenModule::CodegenModule;
    ScriptedCache& scripted()
    {
        if (scripted_ == nullptr) {
            auto cache = std::make_unique<ScriptedCache>();
            scripted_ = cache.get();
            replaceBlockCache(std::move(cache));
        }
        return *scripted_;
    }

private:
    ScriptedCache* scripted_ = nullptr;
};

class BlockEvalTest : public ::testing::Test {
protected:
    codegentest::ExprSession session;
    CacheModule module {{}, session.context()};
    ScriptedCache& cache = module.scripted();

    // A block of the named statements owned by the module.
    SequenceBlock* block(std::vector<std::string> names, std::vector<StatementRep*>& statements)
    {
        auto* list = new StatementList;
        for (const std::string& name : names) {
            list->push_back(new NamedStatement(name));
            statements.push_back(list->back());
        }
        auto* result = new SequenceBlock(session.context(), list, nullptr, SourceLocation());
        result->setParent(&module);
        return result;
    }
    static void setAttribute(StatementRep& statement, std::vector<const char*> names)
    {
        AttributeList attributes;
        for (const char* name : names)
            attributes.push_back(std::make_shared<GramAttribute>(name, nullptr));
        statement.setAttributes(&attributes);
    }
};

TEST_F(BlockEvalTest, RunsCloseWithTheirTags)
{
    std::vector<StatementRep*> s;
    std::unique_ptr<SequenceBlock> b(block({"s1", "s2", "s3", "s4"}, s));
    cache.begins[s[0]] = 1;
    cache.ends[s[2]] = 1;
    cache.begins[s[3]] = 2;
    cache.closes[b.get()] = 2;
    std::string text;
    VLX::EmitContext ctx(text, VLX::EmitBlock::Function);
    b->emitEvalCode(ctx);
    EXPECT_EQ(text,
        "if(pPrivateInfo->_execInvarCode)   /* (blk:1) */\n{\n"
        "s1@fn;\ns2@fn;\n"
        "/* --- Cache var load ---  blk:1 (a) */\nsave1;\n}\nelse\n{\n"
        "/* --- Cache var restore ---  blk:1(a) */\nrestore1;\n"
        "}  /* end of _execInvarCode (blk:1(a)) */\n"
        "s3@fn;\n"
        "if(pPrivateInfo->_execInvarCode)   /* (blk:2) */\n{\n"
        "s4@fn;\n"
        "/* --- Cache var load ---  blk:2(b) */\nsave2;\n}\nelse\n{\n"
        "/* --- Cache var restore ---  blk:2(b) */\nrestore2;\n"
        "}  /* end of _execInvarCode (blk:2(b)) */\n");
}

TEST_F(BlockEvalTest, CompactModelGuards)
{
    struct Row {
        std::vector<const char*> attributes;
        bool evalBlock;
        std::string expected;
    };
    const Row rows[] = {
        {{"vlx_compact_model_noise", "vlx_compact_model_op"}, false,
            "#if 0  /* do noise */ \ns1@fn;\n#endif  /* do noise */\n"},
        {{"vlx_compact_model_op"}, false,
            "if((ldr->pEvalOutVarBlock)(ldr, pInst))\n{\ns1@fn;\n} /* doOp */\n"},
        {{"vlx_compact_model_op"}, true, "if(flags[1]) /* doOp */\n{\ns1@eval;\n} /* doOp */\n"},
        {{}, false, "s1@fn;\n"},
        {{}, true, "s1@eval;\n"},
    };
    for (const Row& row : rows) {
        std::vector<StatementRep*> s;
        std::unique_ptr<SequenceBlock> b(block({"s1"}, s));
        setAttribute(*b, row.attributes);
        module.evalBlock = row.evalBlock;
        std::string text;
        b->StatementRep::emitEvalCode(text, 0);
        EXPECT_EQ(text, row.expected);
    }
    module.evalBlock = false;
    std::vector<StatementRep*> none;
    std::unique_ptr<SequenceBlock> empty(block({}, none));
    setAttribute(*empty, {"vlx_compact_model_op"});
    std::string text;
    VLX::EmitContext ctx(text, VLX::EmitBlock::Function);
    empty->emitEvalCode(ctx);
    EXPECT_EQ(text, "if((ldr->pEvalOutVarBlock)(ldr, pInst))\n{\n} /* doOp */\n");
}

TEST(ExpandedBlockEvalTest, MinimizeMemoryOpensAScopeForTheTemporaries)
{
    for (bool minimize : {false, true}) {
        codegentest::ExprSession session;
        AmsConfig config;
        config.minimizeMemory = minimize;
        session.session().options().settings().fromConfiguration(config);
        CacheModule module({}, session.context());
        ExpandedSequenceBlock block(session.context(), &module, SourceLocation());
        std::string text;
        VLX::EmitContext ctx(text, VLX::EmitBlock::Function);
        block.emitEvalCode(ctx);
        EXPECT_EQ(text,
            minimize ? "{ /* expanding inline function */\n} /* finish inline function */\n" : "");
    }
}

TEST(ExpandedBlockEvalTest, MinimizeMemoryFramesTheModeTextOfTheStatements)
{
    for (bool minimize : {false, true}) {
        codegentest::ExprSession session;
        AmsConfig config;
        config.minimizeMemory = minimize;
        session.session().options().settings().fromConfiguration(config);
        CacheModule module({}, session.context());
        ExpandedSequenceBlock empty(session.context(), &module, SourceLocation());
        ExpandedSequenceBlock block(session.context(), &module, SourceLocation());
        std::unique_ptr<GenericExpr> real(block.addTempVar("_r", 10, SourceLocation()));
        std::unique_ptr<GenericExpr> integer(block.addTempVar("_k", 11, SourceLocation()));
        std::unique_ptr<GenericExpr> text(block.addTempVar("_s", 12, SourceLocation()));
        block.appendStatement(new NamedStatement("s"));
        ModuleCodeGen generator(module);
        std::string output;
        VLX::EmitContext outputCtx = generator.emitContext(output);
        block.emitModeText(outputCtx, 16);
        EXPECT_EQ(output,
            minimize ? "{ /* expanding inline function */\ndouble _r = 0.0;\nint _k = 0;\ns;\n"
                       "} /* finish inline function */\n"
                     : "s;\n");
        // Marking writes nothing, and a block without text gets no frame.
        std::string none;
        VLX::EmitContext noneCtx = generator.emitContext(none);
        block.emitModeText(noneCtx, 4);
        empty.emitModeText(noneCtx, 16);
        EXPECT_EQ(none, "");
    }
}

// The passes over the slices of the analog block run in the writing of the module's C text: an
// assignment reached with a context that carries no generator is an internal error at its line.
TEST(ModePassTest, APassWithoutTheGeneratorStopsAtTheStatement)
{
    CompiledSource source("real x;\nanalog begin\nx = 2.5;\nV(a, b) <+ x;\nend");
    ASSERT_TRUE(source.error.empty()) << source.error;
    StatementRep* block = source.module->analogBlock();
    ModuleCodeGen generator(*source.module);
    std::string text;
    VLX::EmitContext withGenerator = generator.emitContext(text);
    EXPECT_EQ(codegentest::errorOf([&] { block->emitModeText(withGenerator, 2); }), "");
    VLX::EmitContext without(text, VLX::EmitBlock::Function);
    const std::string error = codegentest::errorOf([&] { block->emitModeText(without, 2); });
    EXPECT_NE(error.find("Internal error: a pass over the slices of the analog block runs without "
                         "the module's code generator."),
        std::string::npos)
        << error;
    // The wrapped source puts the assignment on line 7.
    EXPECT_NE(error.find("a.va',7]"), std::string::npos) << error;
}

TEST(EvalCodeHelpersTest, SelectionTexts)
{
    EXPECT_EQ(bitSelectArgsText(nullptr, 0), "");
    ExprList empty;
    EXPECT_EQ(arrayIndexText("A", &empty, 0), "");
    EXPECT_EQ(emitIntArrayStore(nullptr, "a", "A", "1", &empty, 0), "");
}

} // namespace

// ddx requests reach the assignments that define the differentiated variables, directly and
// through other variables, and each writes its derivative variable once.
TEST(StatementEvalCodeTest, DdxRequestsWriteDerivativeVariablesAtTheAssignments)
{
    CompiledSource source("real x, z, y, w;\nanalog begin\n"
                          "x = V(a) * V(a);\nz = x * 3.0;\n"
                          "y = ddx(z, V(a));\nw = ddx(z, V(a)) + ddx(x, V(b));\n"
                          "I(a, b) <+ y + w;\nend");
    std::string text = evalText(source);
    // One line per derivative variable: z is asked once although two operators read it.
    EXPECT_EQ(countOf(text, "z__ddx___da = "), 1u) << text;
    // z's request travels on to x, which z's value reads.
    EXPECT_EQ(countOf(text, "x__ddx___da = "), 1u) << text;
    // x = V(a) * V(a) does not depend on V(b): that operator asks x for nothing.
    EXPECT_EQ(countOf(text, "x__ddx___db = "), 0u) << text;
    // The derivative of x by V(a) is not zero, so it is computed in a block of its own.
    expectMatchesGolden(text);

    // A variable that does not depend on the operator's unknown asks for nothing.
    CompiledSource constant("real x, y;\nanalog begin\nx = 2.0;\ny = ddx(x, V(a));\n"
                            "I(a, b) <+ y;\nend");
    expectMatchesGolden(evalText(constant), "constant");
}

} // namespace statement_eval_code_test
