// The analog operators' shared answers and ddt, exp and limexp, hypot and last_crossing: binding
// and numbering in a module, context checks, plain C, C with derivative temporaries over
// stand-in operands, set-up texts, derivative trees, and the emitted code compiled with gcc -c
// against the runtime headers.
#include "OperatorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/RealConst.h"
#include "ast/stmt/StatementRep.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/expr/CodeValue.h"
#include "deriv/ddx/DdxContext.h"
#include "functions/AnalogOperator.h"
#include "functions/MathFunc.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"
#include "parser/GramAttribute.h"

namespace analog_operator_test {

using scannertest::TempDir;
using namespace optest;
using namespace VLX;

namespace {

// ---- the shared answers of every operator

TEST(AnalogOperatorTest, AnswersTheExpressionInterface)
{
    Fixture f;
    auto* ddt = f.keep(new ddtCall(f.context(), f.list({f.operand("Q", {{"u", "dQ"}})}), {}));
    EXPECT_FALSE(ddt->isNumericLiteral());
    // The 0.0 is no statement that the operator is zero: isZero() and isNumericLiteral() are both
    // false, so a caller has to ask those before using this value.
    EXPECT_EQ(ddt->evaluateConstant(), 0.0);
    EXPECT_FALSE(ddt->isStatic());
    EXPECT_FALSE(ddt->isGenvarExpression());
    EXPECT_FALSE(ddt->isInvariant());
    EXPECT_FALSE(ddt->isZero());
    EXPECT_FALSE(ddt->isZeroAtZeroBias());
    EXPECT_TRUE(ddt->isBiasDependent());
    EXPECT_EQ(ddt->valueType(), ValueReal);
    EXPECT_EQ(ddt->toStructureText(), "(_)");
    EXPECT_EQ(ddt->displayName(), "ddt");
    // Its class family, as the walks ask it.
    EXPECT_EQ(ddt->asAnalogOperator(), ddt);
    EXPECT_TRUE(ddt->handsFlagsToArguments());
    EXPECT_EQ(ddt->asIdentifier(), nullptr);
    EXPECT_EQ(ddt->asSystemCall(), nullptr);
    EXPECT_FALSE(ddt->isBranchAccess());
    std::string reason;
    EXPECT_EQ(ddt->checkEvalOptSupport(reason), EvalOptSupported);
    // The derivative with respect to the operator itself is a new constant 1.0 that the caller
    // owns. With respect to an unrelated operand the result is null, not a constant zero, so
    // callers must test for it.
    std::unique_ptr<GenericExpr> one(ddt->derivative(ddt));
    EXPECT_STREQ(dynamic_cast<RealConst*>(one.get())->text(), "1.0");
    EXPECT_EQ(ddt->derivative(f.keep(f.operand("X"))), nullptr);
    std::unique_ptr<GenericExpr> copy(ddt->clone({}));
    EXPECT_NE(dynamic_cast<ddtCall*>(copy.get()), nullptr);
}

TEST(AnalogOperatorTest, StatesAreNumberedAcrossKindsInBindingOrder)
{
    Fixture f;
    auto* ddt = f.keep(new ddtCall(f.context(), f.list({f.operand("Q")}), {}));
    auto* delay = f.keep(new DelayCall(f.context(), f.list({f.operand("X"), f.operand("T")}), {}));
    ddt->bindInModule(nullptr, f.module());
    delay->bindInModule(nullptr, f.module());
    // The ddt and the delay draw from one counter, so the delay gets 1 although it is the first of
    // its kind. The name is made of "_op", the kind and the number.
    EXPECT_EQ(ddt->stateName(), "_opddt0");
    EXPECT_EQ(delay->stateName(), "_opdelay1");
    // The member in the C text carries one more underscore than stateName(): "_opdelay1" becomes
    // "__opdelay1".
    EXPECT_EQ(delay->toCText(), "VLX_IBR_delay(pPrivateInfo->__opdelay1, ldr)");
    // The operator counts as an unknown of its own, at level 0; the operands' unknowns do not show
    // through.
    EXPECT_EQ(delay->dependencyLevels(), (DependencyLevelMap {{"_opdelay1", 0}}));
    std::string reason;
    EXPECT_EQ(delay->checkEvalOptSupport(reason), EvalOptNotSupported);
    EXPECT_EQ(reason, "[line 1] delay is not supported.");
    EXPECT_EQ(f.module()->findAnalogOperator("_opddt0"), ddt);
    // A bound ddt that nothing refers to counts as a charge ddt; the marking below takes this away
    // again.
    EXPECT_TRUE(f.module()->isChargeDdtOperator("_opddt0"));
    // A ddt inside another operator's operand is referenced.
    auto* outer = f.keep(new DelayCall(
        f.context(), f.list({f.operand("Y", {}, {{"_opddt0", 0}}), f.operand("T")}), {}));
    // The operand Y names _opddt0 among its dependencies, and that is how the delay finds the ddt
    // to mark. The delay itself need not be bound for this.
    outer->markNestedOperators(*f.module());
    EXPECT_FALSE(f.module()->isChargeDdtOperator("_opddt0"));
}

struct ContextCase {
    // The text both selects the action in Refuses and labels a failure, so it must match one of
    // the strings compared there. A misspelt one would trigger no action and fail with an empty
    // error.
    const char* what;
    std::string message;
};

class OperatorContextTest : public ::testing::TestWithParam<ContextCase> { };

TEST_P(OperatorContextTest, Refuses)
{
    Fixture f;
    // Copying into a std::string makes the comparisons below compare characters; on two const char
    // pointers == would compare addresses.
    std::string what = GetParam().what;
    // The first three cases are refused by the constructor itself, so the rest of the lambda is
    // not reached. The other four need the well-formed ddt built after them.
    std::string error = errorOf([&] {
        if (what == "three arguments")
            f.keep(new ddtCall(
                f.context(), f.list({f.operand("a"), f.operand("b"), f.operand("c")}), {}));
        else if (what == "no arguments")
            f.keep(new ddtCall(f.context(), f.list({}), {}));
        else if (what == "empty operand")
            f.keep(new ddtCall(f.context(), f.list({nullptr, f.operand("t")}), {}));
        auto* ddt = f.keep(new ddtCall(f.context(), f.list({f.operand("Q")}), {}));
        auto* statement = new Statement(f.context(), false);
        // The statement is held through its base class and freed when the lambda is left, also
        // when the check raises an error.
        std::unique_ptr<StatementRep> owned(statement);
        if (what == "dynamic statement") ddt->checkStatementContext(statement);
        if (what == "no statement") ddt->checkStatementContext(nullptr);
        if (what == "analog function") ddt->bindInAnalogFunction(nullptr, nullptr);
        if (what == "paramset") ddt->bindInParamset(nullptr, nullptr);
    });
    EXPECT_EQ(error, "Error: " + GetParam().message) << what;
}

INSTANTIATE_TEST_SUITE_P(Ddt, OperatorContextTest,
    ::testing::Values(ContextCase {"three arguments",
                          "The ddt operator must be called with one or two arguments."},
        ContextCase {"no arguments", "The ddt operator must be called with one or two arguments."},
        ContextCase {"empty operand", "The ddt operator must be called with one or two arguments."},
        ContextCase {"dynamic statement", "Analog operators are forbidden in this context."},
        ContextCase {"no statement", "Analog operators are forbidden in this context."},
        ContextCase {"analog function", "Analog operators are forbidden inside functions."},
        ContextCase {"paramset", "Analog operators are forbidden inside paramsets."}));

TEST(DdtTest, StaticStatementAcceptsAndTheToleranceIsKept)
{
    Fixture f;
    auto* ddt = f.keep(new ddtCall(f.context(), f.list({f.operand("Q"), f.operand("1e-6")}), {}));
    Statement statement(f.context(), true);
    EXPECT_EQ(errorOf([&] { ddt->checkStatementContext(&statement); }), "");
    // Both operands are kept as arguments, but argumentExpressions() lists just one of them,
    // leaving the tolerance out.
    EXPECT_EQ(ddt->arguments().size(), 2u);
    EXPECT_EQ(ddt->argumentExpressions().size(), 1u);
}

// ---- ddt code

TEST(DdtTest, ChargeDdtWritesTheChargeTemporaries)
{
    Fixture f;
    auto* ddt = f.keep(new ddtCall(
        f.context(), f.list({f.operand("(C*V)", {{"a_b", "C"}, {"c_d", "(-C)"}})}), {}));
    ddt->bindInModule(nullptr, f.module());
    EXPECT_TRUE(ddt->isChargeDdt());
    // The plain value is 0 because the charge does not flow through the expression: generateCode
    // writes it and its derivatives to the _Q temporaries instead.
    EXPECT_EQ(ddt->toCText(), "0");
    std::string code;
    // The second argument is the number of the next free temporary. A charge ddt uses none of
    // them, so the value reports 3 again.
    std::unique_ptr<CodeValue> value(ddt->generateCode(code, 3));
    // A derivative temporary is named after the charge, then "_d" and the unknown: "_Q_opddt0"
    // with unknown "a_b" gives "_Q_opddt0_da_b".
    EXPECT_EQ(code, "_Q_opddt0 = (C*V);\n_Q_opddt0_da_b = C;\n_Q_opddt0_dc_d = (-C);\n");
    // The description reads as the value's text, the next free temporary, then each unknown with
    // its derivative. The sole unknown here is the operator's own state, with derivative 1.0.
    EXPECT_EQ(describe(*value), "0 next 3 _opddt0:1.0");
    EXPECT_EQ(ddt->emitSetArg(), "_Q_opddt0 = (C*V);\n");
    ddt->registerJacobianEntries(*f.module());
    EXPECT_TRUE(f.module()->ddtOperatorBranches().empty());
}

TEST(DdtTest, ReferencedDdtHandsItsChargeToTheState)
{
    Fixture f;
    auto* ddt = f.keep(new ddtCall(f.context(),
        f.list({f.operand("q", {{"a_b", "dq_ab"}, {"c", "dq_c"}}, {{"a_b", 0}, {"c", 1}})}), {}));
    ddt->bindInModule(nullptr, f.module());
    // Registering the dependencies marks the ddt as referenced. Before this step it would still be
    // a charge ddt and write the _Q temporaries.
    ddt->registerDependencies();
    EXPECT_FALSE(ddt->isChargeDdt());
    EXPECT_EQ(ddt->toCText(), "VLX_IBR_ddt(pPrivateInfo->__opddt0, ldr)");
    std::string code;
    std::unique_ptr<CodeValue> value(ddt->generateCode(code, 0));
    // One call hands over the charge, then one call per unknown hands over a derivative. Each
    // derivative goes to its own slot, named from "_dbtJ_", the state name, "_d_" and the unknown.
    EXPECT_EQ(code,
        "VLX_OpBranch_ddt_setArg(pPrivateInfo->__opddt0, q, ldr);\n"
        "VLX_OpBranch_ddt_setArg_dwrt(pPrivateInfo->__opddt0, pPrivateInfo->_dbtJ__opddt0_d_a_b, "
        "dq_ab, ldr);\n"
        "VLX_OpBranch_ddt_setArg_dwrt(pPrivateInfo->__opddt0, pPrivateInfo->_dbtJ__opddt0_d_c, "
        "dq_c, ldr);\n");
    // The derivative for the operator's own state is now the runtime scale, where a charge ddt has
    // the constant 1.0.
    EXPECT_EQ(describe(*value),
        "VLX_IBR_ddt(pPrivateInfo->__opddt0, ldr) next 0 "
        "_opddt0:VLX_IBR_ddt_scale(pPrivateInfo->__opddt0)");
    EXPECT_EQ(ddt->emitSetArg(), "VLX_OpBranch_ddt_setArg(pPrivateInfo->__opddt0, q, ldr);\n");
    ddt->registerJacobianEntries(*f.module());
    // The table is keyed by state and unknown. The flag follows the dependency level in these two
    // cases: a_b at level 0 gives false, c at level 1 gives true.
    EXPECT_EQ(f.module()->ddtOperatorBranches(),
        (ModuleRep::OperatorBranchTable {{{"_opddt0", "a_b"}, false}, {{"_opddt0", "c"}, true}}));
}

TEST(DdtTest, ConstantOperandHasNoDerivativeCalls)
{
    Fixture f;
    auto* ddt = f.keep(new ddtCall(f.context(), f.list({f.operand("P")}), {}));
    ddt->bindInModule(nullptr, f.module());
    ddt->registerDependencies();
    std::string code;
    std::unique_ptr<CodeValue> value(ddt->generateCode(code, 0));
    // Without unknowns the charge is still handed over, but there is no derivative call and,
    // below, no Jacobian entry, even though the ddt is referenced.
    EXPECT_EQ(code, "VLX_OpBranch_ddt_setArg(pPrivateInfo->__opddt0, P, ldr);\n");
    ddt->registerJacobianEntries(*f.module());
    EXPECT_TRUE(f.module()->ddtOperatorBranches().empty());
}

// The argument-data enumeration lists the charge and derivative slots of referenced ddts only;
// a module whose ddts all load their charge as branches has only the counter.
TEST(DdtTest, ArgumentDataSlotsOfReferencedDdts)
{
    struct Case {
        bool referenceSecond;
        const char* expected;
    };
    // The first case leaves both ddts as charge ddts, the second makes the second one referenced.
    // In neither does _opddt0 appear, since it is never referenced.
    for (const Case& c : {Case {false, "\nenum _argData_M_E {\n_CNT_argData_M\n};\n\n"},
             Case {true,
                 "\nenum _argData_M_E {\n_opddt1_Q,\n_dbtJ__opddt1_d_a_b,\n_dbtJ__opddt1_d_c,\n"
                 "_one_div_by_ddt_scale,\n_CNT_argData_M\n};\n\n"}}) {
        Fixture f;
        f.module()->setCName("M");
        auto* charge = f.keep(new ddtCall(f.context(), f.list({f.operand("(C*V)")}), {}));
        // The derivatives are given with c first, yet the expected enumeration has a_b first: the
        // slot order does not follow the order written here.
        auto* read = f.keep(new ddtCall(
            f.context(), f.list({f.operand("q", {{"c", "dq_c"}, {"a_b", "dq_ab"}})}), {}));
        charge->bindInModule(nullptr, f.module());
        read->bindInModule(nullptr, f.module());
        if (c.referenceSecond) read->setReferenced();
        std::string code;
        // The returned value is of no interest here, so the temporary unique_ptr frees it at the
        // end of the statement.
        std::unique_ptr<CodeValue>(read->generateCode(code, 0));
        std::string out;
        ModuleCodeGen generator(*f.module());
        generator.genArgDataEnum(out);
        EXPECT_EQ(out, c.expected);
        // The generator notes the use of the scale exactly when it also lists
        // _one_div_by_ddt_scale.
        EXPECT_EQ(generator.state().ddtScale, c.referenceSecond);
    }
}

// ---- exp and limexp

struct ExpCase {
    std::string config;
    bool dependent;
    bool overOperator;
    std::string code;
    std::string value;
    std::string plain;
};

class ExpCodeTest : public ::testing::TestWithParam<ExpCase> { };

TEST_P(ExpCodeTest, Emits)
{
    const ExpCase& c = GetParam();
    Fixture f(c.config);
    GenericExpr* x = c.dependent ? f.operand("V", {{"a", "dV"}}) : f.operand("P");
    if (c.overOperator) {
        auto* ddt = new ddtCall(f.context(), f.list({f.operand("Q", {{"a", "dQ"}})}), {});
        // The ddt has to be bound before its state has a name, and registered so that it reads as
        // a runtime call and not as the constant 0 of a charge ddt.
        ddt->bindInModule(nullptr, f.module());
        ddt->registerDependencies();
        delete x;
        x = ddt;
    }
    auto* exp = f.keep(new ExpFunc(f.context(), f.list({x}), {}, true));
    std::string code;
    std::unique_ptr<CodeValue> value(exp->generateCode(code, 4));
    // Over a ddt, the emitted code starts with the call that sets the charge. That first statement
    // is cut off by skipping past its closing ");\n", three characters long; other code is
    // compared from its start.
    EXPECT_EQ(
        code.substr(code.find("VLX_IBR") == std::string::npos ? 0 : code.find(");\n") + 3), c.code);
    EXPECT_EQ(describe(*value), c.value);
    EXPECT_EQ(exp->toCText(), c.plain);
}

// A positive MAX_SOFT_EXP_ARG selects the linearized form, while -3 behaves like no setting. A
// constant argument emits no code and leaves the next temporary at 4. Over an operator the emitted
// code uses plain exp, although toCText() still gives the linearized call. The limit is printed
// with 17 digits, so 34.56789 becomes 34.567889999999998.
INSTANTIATE_TEST_SUITE_P(Forms, ExpCodeTest,
    ::testing::Values(
        ExpCase {"", true, false,
            "{ /* exp with max limit protection */ \n    double exp_deriv = 0.0; \n"
            "    _t4 = VLX_exp_FP_deriv(V, &exp_deriv);\n    _t4_da = exp_deriv*(dV);\n"
            "} /* end of exp with max limit protection */ \n",
            "_t4 next 5 a:_t4_da", "VLX_exp_FP(V)"},
        ExpCase {"", false, false, "", "VLX_exp_FP(P) next 4", "VLX_exp_FP(P)"},
        ExpCase {"MAX_SOFT_EXP_ARG = 40\n", true, false,
            "{ /* linearized exp */ \n    double exp_deriv = 0.0; \n"
            "    _t4 = VLX_linExp_deriv(V, &exp_deriv, 40, __sExpMax);\n"
            "    _t4_da = exp_deriv*(dV);\n} /* end of linearized exp */ \n",
            "_t4 next 5 a:_t4_da", "VLX_linExp(V, 40, __sExpMax)"},
        ExpCase {"MAX_SOFT_EXP_ARG = 34.56789\n", false, false, "",
            "VLX_linExp(P, 34.567889999999998, __sExpMax) next 4",
            "VLX_linExp(P, 34.567889999999998, __sExpMax)"},
        ExpCase {
            "MAX_SOFT_EXP_ARG = -3\n", false, false, "", "VLX_exp_FP(P) next 4", "VLX_exp_FP(P)"},
        ExpCase {"MAX_SOFT_EXP_ARG = 40\n", true, true,
            "VLX_OpBranch_ddt_setArg_dwrt(pPrivateInfo->__opddt0, "
            "pPrivateInfo->_dbtJ__opddt0_d_a, dQ, ldr);\n"
            "_t4 = exp(VLX_IBR_ddt(pPrivateInfo->__opddt0, ldr));\n"
            "_t4_d_opddt0 = _t4*(VLX_IBR_ddt_scale(pPrivateInfo->__opddt0));\n",
            "_t4 next 5 _opddt0:_t4_d_opddt0",
            "VLX_linExp(VLX_IBR_ddt(pPrivateInfo->__opddt0, ldr), 40, __sExpMax)"}));

TEST(ExpTest, FoldsWithoutMessage)
{
    Fixture f;
    auto* small = f.keep(new ExpFunc(
        f.context(), f.list({new RealConst(f.context(), "1.0", {}, nullptr)}), {}, true));
    EXPECT_NEAR(small->evaluateConstant(), 2.718281828459045, 1e-15);
    auto* large = f.keep(new ExpFunc(
        f.context(), f.list({new RealConst(f.context(), "1000.0", {}, nullptr)}), {}, true));
    // exp(1000) is beyond the range of a double, which ends near exp(709.78), so folding yields
    // infinity instead of an error.
    EXPECT_TRUE(std::isinf(large->evaluateConstant()));
}

TEST(LimexpTest, NumberedCallsReadTheirRuntimeObjects)
{
    Fixture f;
    // The set-up call names the unknown's two nodes by their storage.
    f.module()->defineSymbol("a", SymbolInternalNode);
    f.module()->defineSymbol("b", SymbolInternalNode);
    // The name of the unknown is asked from the module and not spelled out, so the operand's maps
    // use the same key the module knows for this pair of nodes.
    std::string unknown = f.module()->dependencyVarName("a", "b");
    auto* first = f.keep(new LimexpFunc(
        f.context(), f.list({f.operand("V", {{unknown, "dV"}}, {{unknown, 0}})}), {}, nullptr));
    // Here the argument is the sine of the voltage and not the voltage itself, which changes the
    // set-up call checked below.
    auto* second = f.keep(new LimexpFunc(f.context(),
        f.list({new SinFunc(
            f.context(), f.operand("V", {{unknown, "dV"}}, {{unknown, 0}}), {}, nullptr)}),
        {}, nullptr));
    auto* constant = f.keep(new LimexpFunc(f.context(), f.list({f.operand("P")}), {}, nullptr));
    Statement dynamic(f.context(), false);
    first->bindInModule(nullptr, f.module());
    second->bindInModule(nullptr, f.module());
    constant->bindInModule(nullptr, f.module());
    EXPECT_EQ(first->limexpIndex(), 0);
    EXPECT_EQ(second->limexpIndex(), 1);
    // The constant call is entered in the module's list as well, although its set-up text is "0"
    // and its value is a plain exponential.
    EXPECT_EQ(f.module()->limexps().size(), 3u);
    EXPECT_FALSE(first->isNumericLiteral());
    // An argument that is the bare unknown gets 1 and the storage of its two nodes. For the sine
    // the same call has three zeros: the object is still created, but without nodes.
    EXPECT_EQ(first->setupCallText(),
        "VLX_createLimexp(pInst, 1, " + f.module()->getMangledSymbolName("a", nullptr) + ", " +
            f.module()->getMangledSymbolName("b", nullptr) + ")");
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the name
    // starts with this prefix.
    EXPECT_EQ(f.module()->getMangledSymbolName("a", nullptr).rfind("pInst->pStateVars[", 0), 0u);
    EXPECT_EQ(second->setupCallText(), "VLX_createLimexp(pInst, 0, 0, 0)");
    EXPECT_EQ(constant->setupCallText(), "0");
    EXPECT_EQ(constant->toCText(), "exp(P)");
    EXPECT_EQ(first->toCText(), "(pInst->pLimexps[0]->pEvalFunc)(V, pInst->pLimexps[0])");
    std::string code;
    std::unique_ptr<CodeValue> value(first->generateCode(code, 2));
    // The value comes from the runtime object's evaluation function, and the derivative line then
    // reads _cacheDeriv of the same object. The call has to stay ahead of the read for the two to
    // belong to the same argument.
    EXPECT_EQ(code,
        "_t2 = (pInst->pLimexps[0]->pEvalFunc)(V, pInst->pLimexps[0]);\n_t2_d" + unknown +
            " = (pInst->pLimexps[0]->_cacheDeriv)*(dV);\n");
    EXPECT_EQ(describe(*value), "_t2 next 3 " + unknown + ":_t2_d" + unknown);
    // The derivative tree is the plain exponential times the argument's derivative.
    std::unique_ptr<GenericExpr> tree(first->derivative(f.keep(f.operand("by"))));
    auto* product = dynamic_cast<MultExpr*>(tree.get());
    ASSERT_NE(product, nullptr);
    auto* exp = dynamic_cast<ExpFunc*>(product->right());
    ASSERT_NE(exp, nullptr);
    EXPECT_FALSE(exp->isProtected());
    // Outside a static context the call is warned about, not refused.
    EXPECT_EQ(errorOf([&] { first->checkStatementContext(&dynamic); }), "");
    std::unique_ptr<GenericExpr> copy(first->clone({}));
    // A copy does not take over the index; it stays at -1 until the copy is bound itself.
    EXPECT_EQ(dynamic_cast<LimexpFunc*>(copy.get())->limexpIndex(), -1);
}

TEST(LimexpTest, InsideAnAnalogFunctionItIsAnExponential)
{
    Fixture f;
    auto* call =
        f.keep(new LimexpFunc(f.context(), f.list({f.operand("V", {{"a", "dV"}})}), {}, nullptr));
    EXPECT_EQ(errorOf([&] { call->bindInAnalogFunction(nullptr, nullptr); }), "");
    // Without a module there is no runtime object to number, so the index stays at -1 and both
    // code paths fall back to exp. The derivative then reuses the result: _t0*(dV).
    EXPECT_EQ(call->limexpIndex(), -1);
    EXPECT_EQ(call->toCText(), "exp(V)");
    std::string code;
    std::unique_ptr<CodeValue> value(call->generateCode(code, 0));
    EXPECT_EQ(code, "_t0 = exp(V);\n_t0_da = _t0*(dV);\n");

    // In a paramset the argument is bound as in any call, and without an index the value is
    // the plain exponential.
    auto* inParamset = f.keep(new LimexpFunc(
        f.context(), f.list({new RealConst(f.context(), "2.0", {}, nullptr)}), {}, nullptr));
    EXPECT_EQ(errorOf([&] { inParamset->bindInParamset(nullptr, nullptr); }), "");
    EXPECT_EQ(inParamset->limexpIndex(), -1);
    EXPECT_EQ(inParamset->toCText(), "exp(2.0)");
}

// ---- hypot

TEST(HypotTest, FoldsAndMergesDerivativesByUnknown)
{
    Fixture f;
    auto* folded = f.keep(new HypotFunc(f.context(),
        f.list({new RealConst(f.context(), "3.0", {}, nullptr),
            new RealConst(f.context(), "4.0", {}, nullptr)}),
        {}, nullptr));
    EXPECT_TRUE(folded->isNumericLiteral());
    EXPECT_EQ(folded->evaluateConstant(), 5.0);

    struct Case {
        // The derivatives of the first and second operand, keyed by unknown; an empty map makes
        // that operand constant.
        DerivativeMap x, y;
        std::string code;
    } cases[] = {
        {{{"a", "dX"}}, {}, "_t1 = sqrt(X*X + Y*Y);\n_t1_da = VLX_hypotDeriv(X*dX, _t1);\n"},
        {{}, {{"a", "dY"}}, "_t1 = sqrt(X*X + Y*Y);\n_t1_da = VLX_hypotDeriv(Y*dY, _t1);\n"},
        {{{"a", "dXa"}, {"c", "dXc"}}, {{"a", "dYa"}, {"b", "dYb"}},
            "_t1 = sqrt(X*X + Y*Y);\n_t1_da = VLX_hypotDeriv(X*dXa + Y*dYa, _t1);\n"
            "_t1_dc = VLX_hypotDeriv(X*dXc, _t1);\n_t1_db = VLX_hypotDeriv(Y*dYb, _t1);\n"},
    };
    // In the third case both operands depend on a, so the two products are summed in one call.
    // Unknown c occurs in the first operand alone and b in the second alone, and the first
    // operand's unknowns are written before those left over from the second.
    for (const Case& c : cases) {
        auto* call = f.keep(new HypotFunc(
            f.context(), f.list({f.operand("X", c.x), f.operand("Y", c.y)}), {}, nullptr));
        std::string code;
        std::unique_ptr<CodeValue> value(call->generateCode(code, 1));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(value->text(), "_t1");
    }
    // The count is checked when the call is built, so no binding is needed to get the error.
    EXPECT_EQ(
        errorOf([&] { f.keep(new HypotFunc(f.context(), f.list({f.operand("X")}), {}, nullptr)); }),
        "Error: Expected 2 argument(s) for function hypot; received 1 arguments.");
}

// ---- last_crossing

TEST(LastCrossingTest, NumberedAndRefusedOutsideStaticContexts)
{
    Fixture f;
    // Each use makes a fresh, unbound call, so the refusals at the end do not depend on the two
    // numbered ones.
    auto make = [&] {
        return f.keep(new LastCrossingFunc(
            f.context(), f.list({f.operand("V", {{"a", "dV"}}), f.operand("1")}), {}));
    };
    auto* first = make();
    auto* second = make();
    first->bindInModule(nullptr, f.module());
    second->bindInModule(nullptr, f.module());
    EXPECT_EQ(second->crossingIndex(), 1);
    EXPECT_EQ(second->toCText(), "VLX_LastCrossingVal(pPrivateInfo->_lastcross_1, V, 1, ldr)");
    // The operand has a derivative for a, yet the result counts as independent of bias: the value
    // below carries no derivatives, and derivative() gives null.
    EXPECT_FALSE(second->isBiasDependent());
    EXPECT_FALSE(second->isNumericLiteral());
    std::string code;
    std::unique_ptr<CodeValue> value(second->generateCode(code, 7));
    // The value is the runtime call itself; no temporary is taken, so 7 stays the next free
    // number.
    EXPECT_EQ(describe(*value), second->toCText() + " next 7");
    EXPECT_EQ(second->derivative(f.keep(f.operand("by"))), nullptr);
    Statement dynamic(f.context(), false), fixed(f.context(), true);
    EXPECT_EQ(errorOf([&] { first->checkStatementContext(&fixed); }), "");
    EXPECT_EQ(errorOf([&] { first->checkStatementContext(&dynamic); }),
        "Error: The last_crossing function is forbidden in this context.");
    EXPECT_EQ(errorOf([&] { make()->bindInAnalogFunction(nullptr, nullptr); }),
        "Error: The last_crossing function is not allowed inside analog functions.");
    EXPECT_EQ(errorOf([&] { make()->bindInParamset(nullptr, nullptr); }),
        "Error: The last_crossing function is not allowed inside paramsets.");
}

// ---- the emitted code compiles against the runtime headers

TEST(OperatorCodeTest, CompilesWithGcc)
{
    // The setting makes the protected exponential use the linearized form, which is why the source
    // below defines __sExpMax.
    Fixture f("MAX_SOFT_EXP_ARG = 34.56789\n");
    std::string body;
    // Each node is emitted twice: as code with temporaries, whose value is added to r, and as
    // plain C text. Numbering restarts at 0 for each node, so the function can declare _t0 and
    // _t0_da once for all of them.
    auto emit = [&](GenericExpr* node) {
        std::string code;
        std::unique_ptr<CodeValue> value(node->generateCode(code, 0));
        body += "    {\n" + code + "    r += " + value->text() + ";\n    }\n";
        body += "    r += " + node->toCText() + ";\n";
    };
    // Binding order fixes the names in the source below: this ddt is state 0 and writes _Q_opddt0,
    // and the next one is state 1 and needs __opddt1 and its derivative slot in Private.
    auto* charge = f.keep(new ddtCall(f.context(), f.list({f.operand("V", {{"a", "dV"}})}), {}));
    charge->bindInModule(nullptr, f.module());
    emit(charge);
    auto* ddt = f.keep(new ddtCall(f.context(), f.list({f.operand("V", {{"a", "dV"}})}), {}));
    ddt->bindInModule(nullptr, f.module());
    ddt->registerDependencies();
    emit(ddt);
    body += "    " + ddt->emitSetArg();
    emit(f.keep(new ExpFunc(f.context(), f.list({f.operand("V", {{"a", "dV"}})}), {}, true)));
    emit(f.keep(new ExpFunc(f.context(), f.list({f.operand("V", {{"a", "dV"}})}), {}, false)));
    auto* limexp =
        f.keep(new LimexpFunc(f.context(), f.list({f.operand("V", {{"a", "dV"}})}), {}, nullptr));
    limexp->bindInModule(nullptr, f.module());
    emit(limexp);
    emit(f.keep(new HypotFunc(
        f.context(), f.list({f.operand("V", {{"a", "dV"}}), f.operand("P")}), {}, nullptr)));
    // This is the first last_crossing call bound in the module, so it reads the member
    // _lastcross_0.
    auto* crossing = f.keep(new LastCrossingFunc(
        f.context(), f.list({f.operand("V", {{"a", "dV"}}), f.operand("1")}), {}));
    crossing->bindInModule(nullptr, f.module());
    emit(crossing);
    // With -Wall and -Werror an unused variable stops the compilation, so _t1 is cast to void and
    // the charge and derivative temporaries are added to the return value.
    std::string source =
        "#include <math.h>\n#include <stddef.h>\n#include \"VLX_Interface.h\"\n"
        "#include \"VLX_SupportLib.h\"\n"
        "static double __sExpMax = 1e15;\n"
        "typedef struct { VLX_OpBranch_ddt *__opddt0; VLX_OpBranch_ddt *__opddt1;\n"
        "    void *_dbtJ__opddt1_d_a; VLX_LastCrossing *_lastcross_0; } Private;\n"
        "double f(VLX_DeviceInst *pInst, Private *pPrivateInfo, "
        "VLX_ContribLoader *ldr, double V, double P, double dV)\n{\n"
        "    double r = 0.0, _t0 = 0.0, _t0_da = 0.0, _t1 = 0.0;\n"
        "    double _Q_opddt0 = 0.0, _Q_opddt0_da = 0.0;\n"
        "    (void)_t1; (void)P;\n" +
        body + "    return r + _Q_opddt0 + _Q_opddt0_da + _t0_da;\n}\n";
    TempDir dir;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before gcc opens it.
    std::ofstream(dir.file("emitted.c")) << source;
    // With -c nothing is linked, so the runtime functions need their declarations from the headers
    // but no definitions.
    int status = testsupport::runProgram({"gcc", "-c", "-Wall", "-Werror", "-I",
        VLXC_RUNTIME_INCLUDE, dir.file("emitted.c"), "-o", dir.file("emitted.o")});
    EXPECT_EQ(status, 0) << source;
}

} // namespace

} // namespace analog_operator_test
