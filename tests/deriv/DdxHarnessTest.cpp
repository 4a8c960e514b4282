// Numerical check of the ddx engine: each case's declarations and values are printed into a
// C function, compiled with gcc against the runtime headers and library, loaded, and the first
// derivative by Va and the second by Va then Vb are compared with central differences.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "DdxTestSupport.h"
#include "../support/ChildProcess.h"

namespace ddx_harness_test {

using namespace ddxtest;
namespace fs = std::filesystem;

namespace {

// Every case reads the probes Va (varying with a), Vb (varying with b), the integer k and the
// real p, and writes the value, its derivative by a and the derivative of that by b.
using CaseFunction = void (*)(double, double, int, double, double*);

struct Point {
    double va, vb;
};

// One row drives both halves of the check: the suite setup calls operand to print the C function,
// and the comparison test uses the name and ranges to find that function and choose its points.
struct HarnessCase {
    // Appended to "case_" to form the C function name, so it must be unique in the list and
    // contain only characters valid in a C identifier.
    std::string name;
    // Builds a fresh expression tree on each call; the caller takes ownership, as the setup does
    // with a unique_ptr.
    std::function<GenericExpr*()> operand;
    // Random points are drawn from [lo, hi] for both probes; the fixed points are added.
    double lo, hi;
    std::vector<Point> fixed;
};

GenericExpr* Va()
{
    return probe("Va", "a");
}
GenericExpr* Vb()
{
    return probe("Vb", "b");
}
// Makes the argument depend on both probes, so a function f of it exercises f' and f'' together:
// by Va the result is Vb * f'(Va*Vb), and by Vb after that it is f' + Va*Vb * f''.
GenericExpr* product()
{
    return call("*", {Va(), Vb()});
}
GenericExpr* unary(const char* name, GenericExpr* argument)
{
    return call(name, {argument});
}

// The ranges keep the operands inside each function's domain. With both probes in [-0.9, 0.9] the
// product stays within 0.81 in magnitude, which suits asin, acos and atanh; from 1.2 upwards it is
// at least 1.44, which suits acosh; from 0.2 upwards it is at least 0.04, which suits sqrt and the
// logarithms. Widening a range can produce non-finite values, which checkAt rejects.
std::vector<HarnessCase> cases()
{
    std::vector<HarnessCase> list = {
        {"add",
            [] {
                return call("+", {Va(), product()});
            },
            -3, 3, {{0, 0}, {-1, 2}}},
        {"subtract",
            [] {
                return call("-", {product(), Va()});
            },
            -3, 3, {{0, 0}}},
        {"mult",
            [] {
                return call("*", {product(), Va()});
            },
            -3, 3, {{0, 0}, {-2, -1}}},
        {"div",
            [] {
                // Vb lies in [-2, 2], so the divisor stays between 2 and 6 and never reaches zero.
                return call("/", {Va(), call("+", {Vb(), probe("4.0", "-")})});
            },
            -2, 2, {{0, 0}, {-1, -1}}},
        {"exp", [] { return unary("exp", product()); }, -2, 2, {{0, 0}, {-1, 1}}},
        {"sqrt", [] { return unary("sqrt", product()); }, 0.2, 3, {}},
        {"log", [] { return unary("log", product()); }, 0.2, 3, {}},
        {"log10", [] { return unary("log10", product()); }, 0.2, 3, {}},
        {"sin", [] { return unary("sin", product()); }, -2, 2, {{0, 0}, {-1, 1}}},
        {"cos", [] { return unary("cos", product()); }, -2, 2, {{0, 0}, {-1, 1}}},
        {"tan", [] { return unary("tan", product()); }, -1, 1, {{0, 0}, {-1, 1}}},
        {"sinh", [] { return unary("sinh", product()); }, -2, 2, {{0, 0}}},
        {"cosh", [] { return unary("cosh", product()); }, -2, 2, {{0, 0}}},
        {"tanh", [] { return unary("tanh", product()); }, -2, 2, {{0, 0}, {-1, 1}}},
        {"asin", [] { return unary("asin", product()); }, -0.9, 0.9, {{0, 0}, {-0.5, 0.5}}},
        {"acos", [] { return unary("acos", product()); }, -0.9, 0.9, {{0, 0}, {-0.5, 0.5}}},
        {"atan", [] { return unary("atan", product()); }, -2, 2, {{0, 0}, {-1, 1}}},
        {"atan2",
            [] {
                // The ratio of the two operands does not depend on Va, so on either side of Va = 0
                // the angle is constant in Va. The contributions of both operands must therefore
                // cancel to a zero derivative.
                return call("atan2", {Va(), call("*", {Vb(), Va()})});
            },
            0.2, 2, {{-1, 1}, {-1, -1}}},
        {"asinh", [] { return unary("asinh", product()); }, -2, 2, {{0, 0}, {-1, 1}}},
        {"acosh", [] { return unary("acosh", product()); }, 1.2, 2, {{-1.5, -1.5}}},
        {"atanh", [] { return unary("atanh", product()); }, -0.9, 0.9, {{0, 0}, {-0.5, 0.5}}},
        {"intPow",
            [] {
                // The exponent is the integer k, which checkAt leaves at evaluate's default of 3,
                // so the numeric check runs on the cube of the product.
                return call("VLX_intPow", {product(), probe("k", "-", ValueInteger)});
            },
            -2, 2, {{0, 0}, {-1, 1}}},
        {"limexp",
            [] {
                return call("VLX_LIMEXP", {product(), new IndexNode(0)});
            },
            -2, 2, {{0, 0}}},
        {"pow",
            [] {
                // Base and exponent both vary here. The derivative by Vb involves log(Va), hence
                // the strictly positive lower bound of 0.3.
                return call("pow", {Va(), Vb()});
            },
            0.3, 2, {}},
        {"abs",
            [] {
                // The extra factor Va gives the second derivative something to find. At (1, -1)
                // the value is 1*1 + 1 = 2, the derivative by Va is 2*Va - Vb = 3 and the mixed
                // one is -1; abs alone would give a mixed derivative of 0.
                return call("*", {unary("abs", call("-", {Va(), Vb()})), Va()});
            },
            -2, 2, {{-1, 1}, {1, -1}}},
        {"max",
            [] {
                // The two fixed points select different operands: at (2, 3) the product 6 beats 2,
                // giving derivatives 3 and 1, while at (-1, 2) Va beats the product -2, giving 1
                // and 0. The min case selects the opposite operand at each.
                return call("max", {product(), Va()});
            },
            -2, 2, {{2, 3}, {-1, 2}}},
        {"min",
            [] {
                return call("min", {product(), Va()});
            },
            -2, 2, {{2, 3}, {-1, 2}}},
        {"compare",
            [] {
                // Away from the tie the comparison is a constant factor of 0 or 1, so it must
                // contribute no derivative of its own and simply switch the product on or off.
                return call("*", {call("<", {Va(), Vb()}), product()});
            },
            -2, 2, {}},
        {"not",
            [] {
                return call("*", {unary("!", call(">", {Va(), Vb()})), product()});
            },
            -2, 2, {}},
        {"nested",
            [] {
                // Va occurs in both factors and again inside the exponent, so the product rule and
                // a nested chain rule have to combine.
                return call(
                    "*", {unary("sin", Va()), unary("exp", call("*", {Vb(), unary("cos", Va())}))});
            },
            -2, 2, {{0, 0}}},
    };
    return list;
}

// A ?: case: Va > Vb ? Va*Va*Vb : sin(Vb)*Va, with the condition lowered as a comparison.
class Choice : public GenericExpr {
public:
    Choice() : GenericExpr(nullptr, nullptr, exprtest::at(1)) { }
    StackValuePtr toStackValue(DdxContext& context) override
    {
        std::unique_ptr<GenericExpr> condition(call(">", {Va(), Vb()}));
        std::unique_ptr<GenericExpr> whenTrue(call("*", {call("*", {Va(), Va()}), Vb()}));
        std::unique_ptr<GenericExpr> whenFalse(call("*", {unary("sin", Vb()), Va()}));
        // The nodes must outlive the context: keep them.
        StackValuePtr c = condition->toStackValue(context);
        // Each branch is lowered between a push and a pop with the same polarity and the same
        // condition value. The pairs must stay balanced and must not overlap, or operations of one
        // branch would be lowered under the other's condition.
        context.pushCondition(true, c);
        StackValuePtr t = whenTrue->toStackValue(context);
        context.popCondition(true, c);
        context.pushCondition(false, c);
        StackValuePtr f = whenFalse->toStackValue(context);
        context.popCondition(false, c);
        kept_.push_back(std::move(condition));
        kept_.push_back(std::move(whenTrue));
        kept_.push_back(std::move(whenFalse));
        // The sum equals the selected branch only if the other one contributes 0. At (2, 1) the
        // expected value is 2*2*1 = 4, with nothing added from sin(1)*2.
        return context.pushOperation("+", t, f);
    }

private:
    // Owns the trees built by toStackValue until this object is destroyed. Each call appends three
    // more, so earlier nodes stay alive too.
    std::vector<std::unique_ptr<GenericExpr>> kept_;
};

// Prints one case as a C function.
std::string printCase(const std::string& function, GenericExpr& operand)
{
    // The names match the second argument given to probe() in Va() and Vb(). Both objects are
    // declared before the context, so they are destroyed after it.
    ProbeDiff a("a");
    ProbeDiff b("b");
    DdxContext context(operand);
    // The list names the probes to differentiate by, in order; an empty list asks for the plain
    // value.
    StackValuePtr value = context.derivative({});
    StackValuePtr byA = context.derivative({&a});
    StackValuePtr byAB = context.derivative({&a, &b});
    // Runs after the three results have been requested and before any text is produced, so that
    // the declarations and the result expressions are printed from the same folded state.
    context.foldZeros();
    // The parameter names must equal the texts given to probe(), because these are printed into
    // the body as they stand. The (void) casts mark the parameters as used, since a case may read
    // only some of them.
    return "void " + function + "(double Va, double Vb, int k, double p, double* out)\n{\n" +
        "(void)Va; (void)Vb; (void)k; (void)p;\n" + context.emitDeclarations() +
        "out[0] = " + value->toCText() + ";\nout[1] = " + byA->toCText() +
        ";\nout[2] = " + byAB->toCText() + ";\n}\n";
}

class DdxHarness : public ::testing::Test {
protected:
    // Runs once before the tests of the suite. It only records outcomes and asserts nothing; the
    // tests check the statuses and the handle themselves.
    static void SetUpTestSuite()
    {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("vlxc-ddx-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        std::string source = "#include <math.h>\n#include <stdlib.h>\n"
                             "#include \"VLX_Interface.h\"\n#include \"VLX_SupportLib.h\"\n";
        std::vector<std::string> names;
        for (const HarnessCase& c : cases()) {
            std::unique_ptr<GenericExpr> operand(c.operand());
            source += printCase("case_" + c.name, *operand);
        }
        Choice choice;
        source += printCase("case_choice", choice);
        // The cases from here on are printed separately because they are tested with exact
        // expectations at ties, zero bases or chosen k and p, where central differences over
        // random points would not serve.
        std::unique_ptr<GenericExpr> powParameter(call("pow", {Va(), probe("p", "-")}));
        source += printCase("case_pow_parameter", *powParameter);
        std::unique_ptr<GenericExpr> intPowVariable(
            call("VLX_intPow", {Va(), probe("k", "-", ValueInteger)}));
        source += printCase("case_intpow_variable", *intPowVariable);
        std::unique_ptr<GenericExpr> absKink(unary("abs", Va()));
        source += printCase("case_abs_kink", *absKink);
        std::unique_ptr<GenericExpr> maxTie(call("max", {Va(), Vb()}));
        source += printCase("case_max_tie", *maxTie);
        std::unique_ptr<GenericExpr> minTie(call("min", {Va(), Vb()}));
        source += printCase("case_min_tie", *minTie);
        // An integer quotient by a zero divisor is 0 instead of trapping.
        std::unique_ptr<GenericExpr> intDivision(call("+",
            {Va(),
                call("/",
                    {probe("k", "-", ValueInteger),
                        call("-",
                            {probe("k", "-", ValueInteger), probe("k", "-", ValueInteger)})})}));
        source += printCase("case_int_division", *intDivision);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before gcc reads the file.
        std::ofstream(dir_ / "cases.c") << source;
        // Declarations alone compile as an object.
        objectStatus_ = testsupport::runProgram(
            {"gcc", "-c", "-Wall", "-Werror", "-Wno-unused-variable", "-I" VLXC_RUNTIME_INCLUDE,
                (dir_ / "cases.c").string(), "-o", (dir_ / "cases.o").string()});
        // Built without -Werror and independently of the object file, so a mere warning fails
        // DeclarationsCompile but still leaves a library for the numeric tests.
        libraryStatus_ = testsupport::runProgram(
            {"gcc", "-shared", "-fPIC", "-I" VLXC_RUNTIME_INCLUDE, (dir_ / "cases.c").string(),
                VLXC_RUNTIME_LIBRARY, "-lm", "-o", (dir_ / "cases.so").string()});
        // RTLD_NOW resolves undefined functions at load time, so a missing runtime symbol shows up
        // as a null handle rather than as a failure in the middle of a test.
        if (libraryStatus_ == 0) handle_ = dlopen((dir_ / "cases.so").c_str(), RTLD_NOW);
    }
    static void TearDownTestSuite()
    {
        // Function pointers obtained from function() are invalid after this. The removal below
        // uses the error_code overload, so a failed cleanup does not throw.
        if (handle_) dlclose(handle_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static CaseFunction function(const std::string& name)
    {
        // Yields null if the library did not load or has no such symbol. The plain name is enough
        // because the source is compiled as C, without name mangling.
        return handle_ ? reinterpret_cast<CaseFunction>(dlsym(handle_, name.c_str())) : nullptr;
    }

    static fs::path dir_;
    static int objectStatus_;
    static int libraryStatus_;
    static void* handle_;
};

fs::path DdxHarness::dir_;
// The initial -1 differs from success, so a build step that never ran cannot be taken for one that
// passed.
int DdxHarness::objectStatus_ = -1;
int DdxHarness::libraryStatus_ = -1;
void* DdxHarness::handle_ = nullptr;

struct Values {
    double value, byA, byAB;
};

// The defaults for k and p apply to the checkAt calls; the tests of powers and integer division
// pass their own.
Values evaluate(CaseFunction f, double va, double vb, int k = 3, double p = 2.0)
{
    double out[3] = {0, 0, 0};
    f(va, vb, k, p, out);
    return {out[0], out[1], out[2]};
}

void expectNear(double engine, double numeric, const std::string& what)
{
    // Relative for large results and absolute for small ones: a numeric value of 200 allows an
    // error of 2e-3, while 0.01 allows 1e-5. Without the floor of 1.0, derivatives near zero would
    // demand more precision than the differences have.
    double tolerance = 1e-5 * std::max(1.0, std::fabs(numeric));
    EXPECT_NEAR(engine, numeric, tolerance) << what;
}

// First derivative by Va against the central difference of the value; the second by Vb
// against the central difference of the first.
void checkAt(CaseFunction f, const std::string& name, double va, double vb)
{
    // A compromise: a larger step increases the truncation error, which grows with h squared, and
    // a smaller one increases the rounding error from dividing by 2h.
    const double h = 1e-6;
    Values at = evaluate(f, va, vb);
    // A fatal failure returns from checkAt only, so the calling loop goes on to its next point.
    ASSERT_TRUE(std::isfinite(at.value) && std::isfinite(at.byA) && std::isfinite(at.byAB))
        << name << " at " << va << ", " << vb;
    double first = (evaluate(f, va + h, vb).value - evaluate(f, va - h, vb).value) / (2 * h);
    // Differences the engine's own first derivative rather than taking a second difference of the
    // value, which would divide rounding noise by h squared. It relies on byA being right, which
    // the first comparison covers.
    double second = (evaluate(f, va, vb + h).byA - evaluate(f, va, vb - h).byA) / (2 * h);
    std::string where = name + " at (" + std::to_string(va) + ", " + std::to_string(vb) + ")";
    expectNear(at.byA, first, "first derivative of " + where);
    expectNear(at.byAB, second, "second derivative of " + where);
}

} // namespace

TEST_F(DdxHarness, DeclarationsCompile)
{
    EXPECT_EQ(objectStatus_, 0) << "gcc -c failed on " << (dir_ / "cases.c").string();
    ASSERT_EQ(libraryStatus_, 0);
    ASSERT_NE(handle_, nullptr) << dlerror();
}

TEST_F(DdxHarness, DerivativesMatchCentralDifferences)
{
    ASSERT_NE(handle_, nullptr);
    // The fixed seed makes runs repeatable. The generator is shared by the cases, so inserting or
    // removing one changes the random points of those after it.
    std::mt19937 random(29);
    for (const HarnessCase& c : cases()) {
        CaseFunction f = function("case_" + c.name);
        ASSERT_NE(f, nullptr) << c.name;
        std::uniform_real_distribution<double> draw(c.lo, c.hi);
        std::vector<Point> points = c.fixed;
        // Elements of a braced list are evaluated left to right, so va is always drawn before vb.
        for (int i = 0; i < 6; ++i) points.push_back({draw(random), draw(random)});
        for (const Point& point : points) {
            // Stay away from the kinks of abs, min, max and the comparisons.
            if (std::fabs(point.va - point.vb) < 1e-3 ||
                std::fabs(point.va * point.vb - point.va) < 1e-3)
                continue;
            checkAt(f, c.name, point.va, point.vb);
        }
    }
}

TEST_F(DdxHarness, QuestionColonOnBothSides)
{
    ASSERT_NE(handle_, nullptr);
    CaseFunction f = function("case_choice");
    // The first two points have Va > Vb and the last two Va < Vb, so each branch is differentiated
    // twice.
    for (Point point : {Point {1.5, 0.5}, Point {2, -1}, Point {-1, 0.5}, Point {0.2, 1.7}})
        checkAt(f, "choice", point.va, point.vb);
    EXPECT_DOUBLE_EQ(evaluate(f, 2, 1).value, 4.0);
    EXPECT_DOUBLE_EQ(evaluate(f, 1, 2).value, std::sin(2.0));
}

TEST_F(DdxHarness, KinksKeepTheirConvention)
{
    ASSERT_NE(handle_, nullptr);
    // abs at 0 takes +1; max and min at a tie take the second operand's derivative.
    EXPECT_EQ(evaluate(function("case_abs_kink"), 0, 0).byA, 1.0);
    EXPECT_EQ(evaluate(function("case_abs_kink"), -2, 0).byA, -1.0);
    // At the tie the second operand, Vb, is chosen, and it does not depend on Va, hence 0. At (2,
    // 1) Va wins and the derivative is 1.
    EXPECT_EQ(evaluate(function("case_max_tie"), 1, 1).byA, 0.0);
    EXPECT_EQ(evaluate(function("case_max_tie"), 2, 1).byA, 1.0);
    EXPECT_EQ(evaluate(function("case_min_tie"), 1, 1).byA, 0.0);
    EXPECT_EQ(evaluate(function("case_min_tie"), 0, 1).byA, 1.0);
}

TEST_F(DdxHarness, PowersAtNonPositiveBases)
{
    ASSERT_NE(handle_, nullptr);
    CaseFunction power = function("case_pow_parameter");
    // With a constant exponent the derivative is p * Va^(p-1), here 2 * -1.5 = -3. A rule that
    // also evaluated log(Va) would yield NaN for this negative base.
    EXPECT_DOUBLE_EQ(evaluate(power, -1.5, 0, 3, 2.0).byA, -3.0);
    EXPECT_DOUBLE_EQ(evaluate(power, -1.5, 0, 3, 2.0).value, 2.25);
    // The zero base leaves 1 * 0^0, which must come out as 1.
    EXPECT_DOUBLE_EQ(evaluate(power, 0, 0, 3, 1.0).byA, 1.0);
    EXPECT_DOUBLE_EQ(evaluate(power, 2, 0, 3, 3.0).byA, 12.0);
    CaseFunction intPow = function("case_intpow_variable");
    // Exponent 0 at base 0 is the delicate case: k * Va^(k-1) taken literally is 0 times an
    // infinity, yet the derivative must be exactly 0 while the value is 1.
    Values zero = evaluate(intPow, 0, 0, 0);
    EXPECT_EQ(zero.byA, 0.0);
    EXPECT_EQ(zero.value, 1.0);
    EXPECT_DOUBLE_EQ(evaluate(intPow, -2, 0, 3).byA, 12.0);
}

TEST_F(DdxHarness, IntegerDivisionByZeroDoesNotTrap)
{
    ASSERT_NE(handle_, nullptr);
    // The quotient is 7 / (7 - 7) and must contribute 0, leaving the value at Va = 1.5. Since k
    // does not vary with a, the derivative is that of Va alone, 1.
    Values values = evaluate(function("case_int_division"), 1.5, 0, 7);
    EXPECT_EQ(values.value, 1.5);
    EXPECT_EQ(values.byA, 1.0);
}

} // namespace ddx_harness_test
