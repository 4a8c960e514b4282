// The syntax-tree roots: kind answers and the lookups of the enclosing top-level item.
#include <gtest/gtest.h>

#include "ast/expr/IntegerConst.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/TopStmntContainer.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"

namespace syntax_item_test {

namespace {

using namespace VLX;

// Builds modules, analog functions, paramsets, expressions and statements by hand, without a parse
// context, and checks what kind each says it is and which top-level item encloses it. An item is
// given a pointer to its owner when it is built, and the lookups follow those pointers outwards.
// Owners are declared ahead of the items that point to them, so they are also destroyed after
// them.
TEST(SyntaxItems, EnclosingLookups)
{
    SourceLocation at;
    ModuleRep module(nullptr, "m", nullptr, at);
    AnalogFunctionSpec function(nullptr, "f", &module, at);
    // A function owned by another function makes the walk to the module two steps long: inner to
    // function, then function to module.
    AnalogFunctionSpec inner(nullptr, "g", &function, at);
    ParamsetRep paramset(nullptr, "p", nullptr, at);
    IntegerConst inFunction(nullptr, 0, at, &function);
    IntegerConst inInner(nullptr, 0, at, &inner);
    IntegerConst inParamset(nullptr, 0, at, &paramset);
    IntegerConst orphan(nullptr, 0, at, nullptr);
    TopStmntContainer inModule(nullptr, at, 1, &module);

    EXPECT_EQ(enclosingModule(&inFunction), &module);
    EXPECT_EQ(enclosingAnalogFunction(&inFunction), &function);
    // The owner is a function in a module, so there is no paramset to find.
    EXPECT_EQ(enclosingParamset(&inFunction), nullptr);
    EXPECT_EQ(enclosingModule(&inInner), &module);
    // The nearest function is the answer, not the outermost one; only the module lookup passes on
    // through both.
    EXPECT_EQ(enclosingAnalogFunction(&inInner), &inner);
    EXPECT_EQ(enclosingModule(&inParamset), nullptr);
    EXPECT_EQ(enclosingParamset(&inParamset), &paramset);
    // An item without an owner gives null from the lookup.
    EXPECT_EQ(enclosingModule(&orphan), nullptr);
    // Statements go through the same lookups as expressions; here the owner is the module itself,
    // so the function lookup below finds nothing.
    EXPECT_EQ(enclosingModule(&inModule), &module);
    EXPECT_EQ(enclosingAnalogFunction(&inModule), nullptr);
}

// Each top-level item answers as its own kind only, and the walk up through analog functions ends
// at a parent that is no module: a function of a paramset has no enclosing module.
TEST(SyntaxItems, TopItemKindsAndTheWalkThroughFunctions)
{
    SourceLocation at;
    ModuleRep module(nullptr, "m", nullptr, at);
    AnalogFunctionSpec function(nullptr, "f", &module, at);
    ParamsetRep paramset(nullptr, "p", nullptr, at);
    EXPECT_EQ(module.asModule(), &module);
    EXPECT_EQ(function.asAnalogFunction(), &function);
    EXPECT_EQ(paramset.asParamset(), &paramset);
    TopItem* items[] = {&module, &function, &paramset};
    // One digit for each question, in the order module, analog function, paramset. "010" means
    // that only asAnalogFunction gave a pointer, so a second kind answering by mistake would show
    // as an extra 1.
    const char* expected[] = {"100", "010", "001"};
    for (int i = 0; i < 3; ++i) {
        TopItem* item = items[i];
        std::string kinds;
        for (bool b : {item->asModule() != nullptr, item->asAnalogFunction() != nullptr,
                 item->asParamset() != nullptr})
            kinds += b ? '1' : '0';
        EXPECT_EQ(kinds, expected[i]) << item->name();
    }

    AnalogFunctionSpec inParamset(nullptr, "h", &paramset, at);
    AnalogFunctionSpec unowned(nullptr, "u", nullptr, at);
    IntegerConst underParamset(nullptr, 0, at, &inParamset);
    IntegerConst underUnowned(nullptr, 0, at, &unowned);
    EXPECT_EQ(enclosingModule(&underParamset), nullptr);
    EXPECT_EQ(enclosingAnalogFunction(&underParamset), &inParamset);
    // Unlike the module lookup, the paramset lookup does not pass through a function: the owner of
    // the expression is h, and the paramset that owns h is not reported. An expression placed
    // directly in the paramset does find it, as the first test shows.
    EXPECT_EQ(enclosingParamset(&underParamset), nullptr);
    EXPECT_EQ(enclosingModule(&underUnowned), nullptr);
    // The walk may also start at a function itself; its parent is a paramset, so the answer is
    // again null.
    EXPECT_EQ(enclosingModule(&inParamset), nullptr);
}

TEST(SyntaxItems, KindSlots)
{
    SourceLocation at;
    // A line number set by hand, so that the loop below can tell that each of the five
    // constructors keeps the location it is given.
    at.beginLine = 9;
    ModuleRep module(nullptr, "m", nullptr, at);
    AnalogFunctionSpec function(nullptr, "f", &module, at);
    ParamsetRep paramset(nullptr, "p", nullptr, at);
    IntegerConst expr(nullptr, 0, at, &module);
    TopStmntContainer stmt(nullptr, at, 1, &module);
    const VerilogaItem* items[] = {&module, &function, &paramset, &expr, &stmt};
    // The digits stand for module, analog function, paramset, expression and statement, in the
    // order of the calls in the loop. Each item must set its own digit and no other.
    const char* expected[] = {"10000", "01000", "00100", "00010", "00001"};
    for (int i = 0; i < 5; ++i) {
        const VerilogaItem* item = items[i];
        std::string kinds;
        for (bool b : {item->isModule(), item->isAnalogFunction(), item->isParamset(),
                 item->isExpression(), item->isStatement()})
            kinds += b ? '1' : '0';
        EXPECT_EQ(kinds, expected[i]);
        EXPECT_EQ(item->location().beginLine, 9);
    }
    EXPECT_STREQ(module.name(), "m");
    // A name that was never defined has symbol kind 0, and its array size in a function is 0 as
    // well.
    EXPECT_EQ(module.getSymbolKind("x"), 0);
    EXPECT_EQ(function.arraySize("x"), 0);
    // A module owns the registry of the temporaries its functions declare.
    EXPECT_NE(module.scopeNameSets(), nullptr);
    // Items ask their owner for symbol storage names.
    module.defineSymbol("v", VLX::SymbolInternalNode);
    EXPECT_EQ(expr.getMangledSymbolName("v", nullptr), module.getMangledSymbolName("v", nullptr));
}

} // namespace

} // namespace syntax_item_test
