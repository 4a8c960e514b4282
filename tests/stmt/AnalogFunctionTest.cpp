// Analog functions: declaration order and kinds, the callable flag, the declaration messages
// (and which of them carry a location) and the scope answers.
#include "../expr/BindingStandIns.h"
#include "../expr/ExprTestSupport.h"
#include "ast/stmt/AnalogFunctionSpec.h"

namespace analog_function_test {

using namespace exprtest;

namespace {

// Items of a declaration built over interned names that remember their line.
class Items {
public:
    Items(ParseContext* context, ParseAllocations& allocations)
        : context_(context), allocations_(allocations)
    {
    }

    // A name scanned on the line.
    const char* name(const char* text, int line = 3)
    {
        // The origin is recorded against the interned pointer, so the text has to be interned
        // first. The messages tested below take their line number from here: 3 by default, 2 for
        // the function names.
        const char* interned = context_->internText(text);
        context_->unit().recordNameOrigin(interned, line, "t.va");
        return interned;
    }
    // Appends one declaration line, such as "real x, y". A nonzero ranges gives each name on it
    // that many [0:3] dimensions. Returning *this lets the calls chain in source order.
    Items& line(const char* keyword, std::vector<const char*> names, int ranges = 0)
    {
        FunctionItem item;
        item.keyword = keyword;
        for (const char* text : names) {
            VarDeclEntry entry;
            entry.name = name(text);
            if (ranges) {
                entry.ranges = new RangeList;
                // Nothing in this class deletes the list or its pairs. They are registered with
                // allocations_, and the entry holds only raw pointers to them.
                allocations_.addRangeList(entry.ranges);
                for (int i = 0; i < ranges; ++i) {
                    auto* pair = new RangePair {new IntegerConst(context_, 0, at(3), nullptr),
                        new IntegerConst(context_, 3, at(3), nullptr)};
                    allocations_.addRange(pair);
                    entry.ranges->push_back(pair);
                }
            }
            item.names.push_back(entry);
        }
        list.push_back(item);
        return *this;
    }
    FunctionItemList list;

private:
    ParseContext* context_;
    ParseAllocations& allocations_;
};

struct FunctionFixture {
    explicit FunctionFixture(std::map<std::string, int> moduleKinds = {})
        : module(std::move(moduleKinds), session.context())
    {
    }
    // Builds the spec from the collected lines. Set fname first, since it is passed as it stands
    // and starts out null. A returnType of 0 gives the function symbol kind 10, and 1 gives it
    // kind 11.
    std::unique_ptr<AnalogFunctionSpec> make(const Items& items, int returnType = 0)
    {
        return std::make_unique<AnalogFunctionSpec>(
            session.context(), fname, items.list, nullptr, returnType, &module, at(2));
    }
    // Must stay declared before module: members are initialized in declaration order, and the
    // initializer of module calls session.context().
    ExprSession session;
    ParseAllocations allocations;
    ModuleStandIn module;
    const char* fname = nullptr;
};

} // namespace

TEST(AnalogFunctions, KindsOrderAndCallableFlag)
{
    FunctionFixture fx({{"mr", 10}, {"mp", 20}, {"ma", 30}});
    Items items(fx.session.context(), fx.allocations);
    fx.fname = items.name("f", 2);
    items.line("input", {"x", "b", "a"})
        .line("output", {"y"})
        .line("real", {"x", "y", "z"})
        .line("real", {"b"})
        .line("real", {"a"}, 1)
        .line("real", {"two"}, 2)
        .line("integer", {"k"});
    auto function = fx.make(items);
    // The function comes first, then the locals z, two and k as declared. The arguments follow as
    // a, b, x, y, not in the order x, b, a, y of their direction lines.
    EXPECT_EQ(function->declarationOrder(),
        (std::vector<std::string> {"f", "z", "two", "k", "a", "b", "x", "y"}));
    EXPECT_EQ(function->getSymbolKind("f"), 10);
    // Direction changes the kind of a scalar real: x is an input and gets 27, while the output y
    // gets 10, the same as a real function name.
    EXPECT_EQ(function->getSymbolKind("x"), 27);
    EXPECT_EQ(function->getSymbolKind("y"), 10);
    EXPECT_EQ(function->getSymbolKind("a"), 24);
    EXPECT_EQ(function->getSymbolKind("two"), 16);
    EXPECT_EQ(function->getSymbolKind("k"), 11);
    EXPECT_EQ(function->argumentKind(0), 27);
    // This function has an output, an array argument and an array local. The function g in the
    // next test has one scalar input and is callable.
    EXPECT_FALSE(function->isCallable());
    // The answer is the number of dimensions, not of elements: two has two [0:3] ranges and gives
    // 2, and the scalar z gives 0.
    EXPECT_EQ(function->arraySize("two"), 2);
    EXPECT_EQ(function->arraySize("a"), 1);
    EXPECT_EQ(function->arraySize("z"), 0);
    EXPECT_EQ(function->argumentDirection("y"), "output");
    EXPECT_EQ(function->argumentDirection("z"), "");
    // The array a is left out because it is an argument, not a local.
    EXPECT_EQ(function->arrayLocals(), (std::set<std::pair<std::string, bool>> {{"two", true}}));
    // Only the module's parameters and alias parameters show through.
    EXPECT_EQ(function->getSymbolKind("mr"), 0);
    EXPECT_EQ(function->getSymbolKind("mp"), 20);
    EXPECT_EQ(function->getSymbolKind("ma"), 30);
    EXPECT_EQ(function->getSymbolKind("m"), 0);
    // The same symbol object as the module's is expected, not a copy.
    EXPECT_EQ(function->findVariable("mp"), fx.module.findSymbol("mp"));
}

TEST(AnalogFunctions, CallableIntegerFunction)
{
    FunctionFixture fx;
    Items items(fx.session.context(), fx.allocations);
    fx.fname = items.name("g", 2);
    items.line("input", {"x"}).line("real", {"x"});
    auto function = fx.make(items, 1);
    EXPECT_TRUE(function->isCallable());
    EXPECT_EQ(function->getSymbolKind("g"), 11);
    EXPECT_EQ(function->declarationOrder(), (std::vector<std::string> {"g", "x"}));
    // A function whose only argument is an output has arguments.
    FunctionFixture out;
    Items outItems(out.session.context(), out.allocations);
    out.fname = outItems.name("h", 2);
    outItems.line("output", {"o"}).line("real", {"o"});
    // An empty string from errorOf means that nothing was raised, so the output o alone avoids the
    // zero-arguments message.
    EXPECT_EQ(errorOf([&] { out.make(outItems); }), "");
}

TEST(AnalogFunctions, DeclarationMessages)
{
    struct Case {
        const char* what;
        std::function<void(Items&)> lines;
        std::string message;
    };
    // Messages built with errorText carry a line: 3 for a declared name, 2 for the function. The
    // plain strings carry none. In "input twice" x also lacks a type, so the redeclaration has to
    // be reported ahead of that.
    const std::vector<Case> cases = {
        {"two locals",
            [](Items& i) {
                // Typing x keeps the missing-type message out of the way, so the clash between the
                // two declarations of l is the one reported.
                i.line("input", {"x"}).line("real", {"x", "l"}).line("integer", {"l"});
            },
            errorText("Symbol 'l' being redefined.", 3)},
        {"local named like the function",
            [](Items& i) {
                i.line("input", {"x"}).line("real", {"x", "f"});
            },
            errorText("Symbol 'f' being redefined.", 3)},
        {"input twice", [](Items& i) { i.line("input", {"x"}).line("input", {"x"}); },
            errorText("Redeclaration of param 'x' in function 'f'.", 3)},
        {"typed twice",
            [](Items& i) { i.line("input", {"x"}).line("real", {"x"}).line("integer", {"x"}); },
            errorText("Duplicate declaration of 'x' in function 'f'.", 3)},
        {"never typed", [](Items& i) { i.line("input", {"x"}); },
            "Error: Parameter 'x' in function 'f' has undefined type.\n"},
        {"no arguments", [](Items& i) { i.line("real", {"l"}); },
            errorText("Analog function 'f' has zero input arguments.", 2)},
        {"string array",
            [](Items& i) { i.line("input", {"x"}).line("real", {"x"}).line("string", {"s"}, 1); },
            "Error: String arrays are not currently supported.\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        FunctionFixture fx;
        Items items(fx.session.context(), fx.allocations);
        fx.fname = items.name("f", 2);
        test.lines(items);
        // The checks run while the spec is constructed, so calling make is enough to raise the
        // message. Each case gets its own fixture, and no names carry over.
        EXPECT_EQ(errorOf([&] { fx.make(items); }), test.message);
    }
}

} // namespace analog_function_test
