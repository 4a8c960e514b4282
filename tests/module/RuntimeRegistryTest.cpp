// The module's registries of runtime resources: list positions, events, the non-algebraic
// contents mask, constant array literals and parameter out-of-module references.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/Event.h"
#include "functions/AnalogOperator.h"
#include "module/SymbolKind.h"

namespace runtime_registry_test {

using namespace VLX;
using moduletest::ModuleUnderTest;
using testsupport::errorOf;

namespace {

// Nodes built in the module's parse context, freed with the fixture.
class Nodes {
public:
    // Keeps only a reference, so the module must outlive this object. The tests declare the module
    // first and Nodes second, which destroys them in the right order.
    explicit Nodes(ModuleUnderTest& module) : module_(module) { }
    ~Nodes()
    {
        // Runs before owned_ is destroyed. The module still lists these events afterwards, so they
        // must not be read through it once this object is gone.
        for (Event* event : events_) delete event;
    }

    const char* intern(const std::string& text)
    {
        // Nodes are given the design's pointer, not one into text, which may be a temporary that
        // ends with the call.
        return module_.session().unit().design()->internString(text);
    }
    GenericExpr* real(const char* text)
    {
        return keep(new RealConst(&module_.context(), intern(text), SourceLocation(), nullptr));
    }
    // An element of a literal, owned by the literal.
    GenericExpr* element(const char* text)
    {
        // Bypasses keep(): an entry in owned_ would be a second owner and the node would be
        // deleted twice.
        return new RealConst(&module_.context(), intern(text), SourceLocation(), nullptr);
    }
    GenericExpr* id(const char* name)
    {
        // Not kept either, so the result has to be handed to an owner such as literal(). A name
        // used twice in a literal needs two calls, one node for each position.
        return new SymbolicIdentifier(
            &module_.context(), intern(name), nullptr, SourceLocation(), nullptr);
    }
    ConcatExpr* literal(std::vector<GenericExpr*> elements)
    {
        auto* node = new ConcatExpr(
            &module_.context(), new ExprList(std::move(elements)), SourceLocation(), nullptr);
        // Only the literal goes into owned_; its elements go with it.
        keep(node);
        return node;
    }
    AnalogOperator* ddt()
    {
        // The operand is made with new rather than real(), which would also record it in owned_
        // although it belongs to the operator's list.
        return operatorNode(new ddtCall(&module_.context(),
            new ExprList {
                new RealConst(&module_.context(), intern("1.0"), SourceLocation(), nullptr)},
            SourceLocation()));
    }
    AnalogOperator* idt()
    {
        return operatorNode(new idtCall(&module_.context(),
            new ExprList {
                new RealConst(&module_.context(), intern("1.0"), SourceLocation(), nullptr)},
            SourceLocation(), 0));
    }
    // absdelay over the operand 1.0 with the delay 1.0.
    AnalogOperator* delay()
    {
        return operatorNode(new DelayCall(&module_.context(),
            new ExprList {
                new RealConst(&module_.context(), intern("1.0"), SourceLocation(), nullptr),
                new RealConst(&module_.context(), intern("1.0"), SourceLocation(), nullptr)},
            SourceLocation()));
    }
    // An operator of the kind over the operand 1.0.
    template <class Call>
    AnalogOperator* op()
    {
        // Call must derive from AnalogOperator and accept a context, an operand list and a
        // location. idt() and delay() stay separate because they pass an extra argument or a
        // second operand.
        return operatorNode(new Call(&module_.context(),
            new ExprList {
                new RealConst(&module_.context(), intern("1.0"), SourceLocation(), nullptr)},
            SourceLocation()));
    }
    Event* event(Event* node)
    {
        // Takes ownership, so a node may be passed only once.
        events_.push_back(node);
        return node;
    }
    Event* initialStep()
    {
        return event(
            new X_StepEvent(&module_.context(), "initial_step", nullptr, SourceLocation(), 0));
    }
    Event* timer()
    {
        return event(new TimerEvent(&module_.context(),
            new ExprList {
                new RealConst(&module_.context(), intern("1.0"), SourceLocation(), nullptr)},
            SourceLocation()));
    }

private:
    GenericExpr* keep(GenericExpr* node)
    {
        // From here the unique_ptr owns the node; keeping the same pointer twice would delete it
        // twice.
        owned_.emplace_back(node);
        return node;
    }
    AnalogOperator* operatorNode(AnalogOperator* node)
    {
        // keep() returns the base type, so the node itself is returned to preserve AnalogOperator.
        keep(node);
        return node;
    }

    ModuleUnderTest& module_;
    std::vector<std::unique_ptr<GenericExpr>> owned_;
    std::vector<Event*> events_;
};

} // namespace

TEST(RuntimeRegistries, ListPositionsCountFromZeroAndQueriesFromOne)
{
    ModuleUnderTest m;
    Nodes n(m);
    GenericExpr* call = n.real("1.0");
    struct Case {
        const char* label;
        std::function<int()> add;
        int first;
        int second;
    };
    // All rows share one module, yet each starts at 0: the four lists count independently of one
    // another.
    std::vector<Case> cases = {
        {"ac_stim", [&] { return m->addAcStimulus(nullptr); }, 0, 1},
        {"table_model", [&] { return m->addTableModel(call); }, 0, 1},
        {"limit", [&] { return m->addLimitCall(call, nullptr); }, 0, 1},
        {"noise_table", [&] { return m->addNoiseTable(nullptr); }, 0, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // The same node registered twice is two entries.
        EXPECT_EQ(row.add(), row.first);
        EXPECT_EQ(row.add(), row.second);
    }
}

TEST(RuntimeRegistries, EventsAreNumberedAndKeepTheirNumber)
{
    ModuleUnderTest m;
    Nodes n(m);
    Event* step = n.initialStep();
    Event* timer = n.timer();
    EXPECT_EQ(m->addEvent(step), 0);
    EXPECT_EQ(m->addEvent(timer), 1);
    // The number is also stored in the event. Checking after both calls shows that adding the
    // timer left the first event's 0 alone.
    EXPECT_EQ(step->index(), 0);
    EXPECT_EQ(timer->index(), 1);
    EXPECT_EQ(m->events().size(), 2u);
}

TEST(RuntimeRegistries, MaskBits)
{
    struct Case {
        const char* label;
        std::function<void(ModuleRep&, Nodes&)> setup;
        unsigned mask;
    };
    // The whole mask is compared, so a stray extra bit fails a row too. Registration alone need
    // not set a bit: an initial_step event and two ddt operators both leave 0, while a timer event
    // gives 2.
    std::vector<Case> cases = {
        {"empty", [](ModuleRep&, Nodes&) {}, 0u},
        {"memory states", [](ModuleRep& m, Nodes&) { m.setHasMemoryStates(); }, 1u},
        {"step event only", [](ModuleRep& m, Nodes& n) { m.addEvent(n.initialStep()); }, 0u},
        {"timer event", [](ModuleRep& m, Nodes& n) { m.addEvent(n.timer()); }, 2u},
        {"last crossing", [](ModuleRep& m, Nodes&) { m.addLastCrossing(nullptr); }, 4u},
        {"time varying", [](ModuleRep& m, Nodes&) { m.setTimeVarying(); }, 8u},
        {"random seed", [](ModuleRep& m, Nodes&) { m.allocateRandomSeedIndex(false); }, 16u},
        {"ddx scope",
            [](ModuleRep& m, Nodes&) {
                // The scope is closed again before the mask is read, so bit 32 records that a
                // scope was opened, not that one is still open.
                m.pushDdxScope(nullptr);
                m.popDdxScope();
            },
            32u},
        {"two ddts",
            [](ModuleRep& m, Nodes& n) {
                m.addAnalogOperator(n.ddt(), "ddt");
                m.addAnalogOperator(n.ddt(), "ddt");
            },
            0u},
        {"transition slew delay idt",
            [](ModuleRep& m, Nodes& n) {
                // The bits combine to 64 + 128 + 512 + 1024 = 1728. The next row ties 1024 to idt
                // alone.
                m.addAnalogOperator(n.op<TransitionCall>(), "transition");
                m.addAnalogOperator(n.op<SlewCall>(), "slew");
                m.addAnalogOperator(n.delay(), "delay");
                m.addAnalogOperator(n.idt(), "idt");
            },
            64u | 128u | 512u | 1024u},
        {"idt only", [](ModuleRep& m, Nodes& n) { m.addAnalogOperator(n.idt(), "idt"); }, 1024u},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // A fresh module for each row, as bits set by one row would otherwise show up in the next.
        ModuleUnderTest m;
        Nodes n(m);
        row.setup(m.module(), n);
        EXPECT_EQ(m->analogOperatorMask(), row.mask);
    }
}

TEST(RuntimeRegistries, ArrayLiterals)
{
    ModuleUnderTest m;
    Nodes n(m);
    m->defineSymbol("p", SymbolRealParam);
    m->defineSymbol("q", SymbolIntArrayParam);
    m->defineSymbol("x", SymbolReal);

    // The parameter p appears twice but is reported once, because the names form a set; the
    // constant 2.0 adds no name.
    ConcatExpr* good = n.literal({n.id("p"), n.element("2.0"), n.id("p")});
    EXPECT_EQ(m->checkArrayLiteral(good, nullptr, SourceLocation()), "pPrivateInfo->_arrayLit0");
    EXPECT_EQ(m->arrayLiteralNames(0), (std::set<std::string> {"p"}));
    // Each call registers anew.
    EXPECT_EQ(m->checkArrayLiteral(good, nullptr, SourceLocation()), "pPrivateInfo->_arrayLit1");

    // x is a variable, not a parameter, which makes this literal non-static.
    ConcatExpr* varying = n.literal({n.id("x"), n.element("1.0")});
    EXPECT_EQ(errorOf([&] { m->checkArrayLiteral(varying, nullptr, SourceLocation()); }),
        "Error: Invalid initialization of array literal.");
    // The rejected literal left no entry behind, so the next successful call gets number 2.
    EXPECT_EQ(m->arrayLiterals().size(), 2u);
    // Allowed explicitly, a non-static literal registers.
    EXPECT_EQ(
        m->checkArrayLiteral(varying, nullptr, SourceLocation(), true), "pPrivateInfo->_arrayLit2");
    // x isn't listed, since it is no parameter. Position 7 was never registered and also gives an
    // empty set rather than an error.
    EXPECT_TRUE(m->arrayLiteralNames(2).empty());
    EXPECT_TRUE(m->arrayLiteralNames(7).empty());
}

TEST(RuntimeRegistries, ParameterReferencesRegisterOnce)
{
    ModuleUnderTest m;
    NameList first {"top", "x1", "w"};
    NameList second {"top", "x2", "w"};
    // Looking a path up doesn't register it: the add that follows still receives 0.
    EXPECT_EQ(m->paramOomrIndex(first), -1);
    EXPECT_EQ(m->addParamOomr(first), 0);
    EXPECT_EQ(m->addParamOomr(second), 1);
    // A known path returns its existing number. The two paths differ only in their middle part, so
    // the whole path identifies a reference.
    EXPECT_EQ(m->addParamOomr(first), 0);
    EXPECT_EQ(m->paramOomrIndex(first), 0);
    EXPECT_EQ(m->paramOomrIndex(second), 1);
    // The symbol is filed under the path's parts joined by single spaces.
    EXPECT_EQ(m->getSymbolKind("top x1 w"), SymbolParamOomr);
    // Counts the symbols to show that the repeated add of the first path created no third one.
    int symbols = 0;
    for (const auto& entry : m->symbols())
        if (entry.second->kind() == SymbolParamOomr) ++symbols;
    EXPECT_EQ(symbols, 2);
}

TEST(RuntimeRegistries, NetReferencesAreFoundByTheirKey)
{
    ModuleUnderTest m;
    NameList path {"top", "n1"};
    NameList other {"top", "n2"};
    EXPECT_EQ(m->findNetOomr(&path, nullptr, 1, 0), -1);
    EXPECT_EQ(m->addNetOomr(&path, nullptr, 1, false), 0);
    // Same path and same third argument, but the flag differs, so this is a new entry. The lookups
    // below pass the flag as 0 or 1 and find entries 0 and 1 respectively.
    EXPECT_EQ(m->addNetOomr(&path, nullptr, 1, true), 1);
    EXPECT_EQ(m->findNetOomr(&path, nullptr, 1, 0), 0);
    EXPECT_EQ(m->findNetOomr(&path, nullptr, 1, 1), 1);
    // Changing only the third argument, or only the path as in the next check, finds nothing: both
    // belong to the key.
    EXPECT_EQ(m->findNetOomr(&path, nullptr, 2, 0), -1);
    EXPECT_EQ(m->findNetOomr(&other, nullptr, 1, 0), -1);
}

} // namespace runtime_registry_test
