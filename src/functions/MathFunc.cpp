// The built-in math functions of one argument and atan2: construction with the argument
// clamps, folding with the domain errors, plain C, C with derivative temporaries and
// derivative trees; also the logarithms and sqrt with their guards, call prefixes and checked
// forms.
#include "driver/TreeHost.h"
#include "functions/MathFunc.h"

#include <cmath>
#include <functional>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/WrapperExpr.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "deriv/ddx/StackValue.h"
#include "driver/CompilerError.h"
#include "driver/CompilerOptions.h"
#include "driver/CompilerSettings.h"
#include "driver/MessageCatalogue.h"
#include "driver/Session.h"
#include "functions/MinMaxFunc.h"

namespace VLX {

namespace {

// The largest double below 1.
constexpr double kAtanhBound = 0.99999999999999989;

bool mathFpProtectionOn(TreeHost* context)
{
    return context == nullptr || context->session().options().settings().fpProtection();
}

bool floatingPointChecksOn(TreeHost* context)
{
    return context != nullptr && context->floatingPointChecks();
}

// New nodes of a derivative tree, at the differentiated call's location and owner.
class TreeMaker {
public:
    explicit TreeMaker(const FunctionCall& call)
        : context_(call.context()), location_(call.location()), owner_(call.parent())
    {
    }
    TreeHost* context() const { return context_; }
    const SourceLocation& location() const { return location_; }
    TopItem* owner() const { return owner_; }

    GenericExpr* ref(const GenericExpr* referred) const
    {
        return WrapperExpr::reference(context_, owner_, referred);
    }
    GenericExpr* real(const char* text) const
    {
        return new RealConst(context_, text, location_, owner_);
    }
    GenericExpr* mult(GenericExpr* left, GenericExpr* right) const
    {
        return new MultExpr(context_, left, right, location_, owner_);
    }
    GenericExpr* div(GenericExpr* left, GenericExpr* right) const
    {
        return new DivExpr(context_, left, right, location_, owner_);
    }
    GenericExpr* add(GenericExpr* left, GenericExpr* right) const
    {
        return new AddExpr(context_, left, right, location_, owner_);
    }
    GenericExpr* sub(GenericExpr* left, GenericExpr* right) const
    {
        return new SubtractExpr(context_, left, right, location_, owner_);
    }
    GenericExpr* neg(GenericExpr* operand) const
    {
        return new UnaryNegation(context_, operand, location_, owner_);
    }
    GenericExpr* sqrt(GenericExpr* operand) const
    {
        return new SqrtFunc(context_, operand, location_, owner_);
    }
    // x*x over two references to the argument.
    GenericExpr* square(const GenericExpr* x) const { return mult(ref(x), ref(x)); }

private:
    TreeHost* context_;
    SourceLocation location_;
    TopItem* owner_;
};

// The shared part of every one-argument derivative tree: "1.0" by the call itself, null when
// the argument does not depend on `by`, else the tree built over the argument's derivative.
GenericExpr* chainRule(const FunctionCall& call, const GenericExpr* by,
    const std::function<GenericExpr*(const TreeMaker&, const GenericExpr*, GenericExpr*)>& build)
{
    TreeMaker make(call);
    if (by == &call) return make.real("1.0");
    GenericExpr* du = call.argument(0)->derivative(by);
    if (du == nullptr) return nullptr;
    return build(make, call.argument(0), du);
}

// An argument clamped to the domain of its function (floating-point protection): it holds still
// at a bound of the domain, where the derivative factor of acos, asin and acosh is infinite.
bool isClampedArgument(const GenericExpr* argument)
{
    const auto* clamp = dynamic_cast<const MinMaxFunc*>(argument);
    return clamp != nullptr && clamp->isClamp();
}

// The chain rule of the functions that clamp their argument to their domain (acos, asin, acosh,
// atanh): with a clamped argument the tree is 0 where the argument's derivative is 0, which is
// where the clamp holds (0 times the infinite factor at a bound of the domain would be NaN);
// elsewhere it is the analytic tree.
GenericExpr* clampRule(const FunctionCall& call, const GenericExpr* by,
    const std::function<GenericExpr*(const TreeMaker&, const GenericExpr*, GenericExpr*)>& build)
{
    if (!isClampedArgument(call.argument(0)) || by == &call) return chainRule(call, by, build);
    TreeMaker make(call);
    GenericExpr* du = call.argument(0)->derivative(by);
    if (du == nullptr) return nullptr;
    // The tree owns du; the condition refers to it.
    GenericExpr* tree = build(make, call.argument(0), du);
    auto* moves = new BooleanOperation(
        make.context(), make.ref(du), "!=", make.real("0.0"), make.location(), make.owner());
    return new QuestionColon(
        make.context(), moves, tree, make.real("0.0"), make.location(), make.owner());
}

// The derivative block of acos, asin, atan and the inverse hyperbolic functions: the value
// line, the local factor _k and one line per unknown dividing the argument's derivative by it.
// A clamped argument gives derivative 0 where its derivative is 0: where the clamp holds it at a
// bound of the domain, _k is 0 and the quotient would be NaN.
CodeValue* emitInverseBlock(std::string& code, unsigned next, GenericExpr* argument,
    TempNameRegistry* temporaries, const char* name,
    const std::function<std::string(const std::string& x, const std::string& self)>& opening)
{
    bool dependent = argument->isBiasDependent();
    std::unique_ptr<CodeValue> value(argument->generateCode(code, dependent ? next + 1 : next));
    const std::string& x = value->text();
    if (!dependent) return new CodeValue(std::string(name) + "(" + x + ")", value->nextTemp());
    code += scratchFormat("_t%d = %s(%s);\n", static_cast<int>(next), name, x.c_str());
    std::string self = newTemp(temporaries, static_cast<int>(next));
    code += opening(x, self);
    auto* result = new CodeValue(self, value->nextTemp());
    const bool clamped = isClampedArgument(argument);
    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& entry : *derivatives) {
            const char* d = entry.second.c_str();
            if (clamped)
                code += scratchFormat("    _t%d_d%s = ((%s) != 0.0) ? (%s)/_k : 0.0;\n",
                    static_cast<int>(next), entry.first.c_str(), d, d);
            else
                code += scratchFormat(
                    "    _t%d_d%s = (%s)/_k;\n", static_cast<int>(next), entry.first.c_str(), d);
            result->setDerivative(
                entry.first, newDerivativeTemp(temporaries, static_cast<int>(next), entry.first));
        }
    }
    code += "}\n";
    return result;
}

// The C text "name(X)" of a one-argument call.
std::string callText(const char* name, const FunctionCall& call)
{
    return std::string(name) + "(" + call.argument(0)->toCText() + ")";
}

} // namespace

CodeValue* emitUnaryFunctionCode(std::string& code, unsigned next, GenericExpr* argument,
    TempNameRegistry* temporaries, const char* function, const char* derivativeFunction,
    bool quotientForm)
{
    bool dependent = argument->isBiasDependent();
    std::unique_ptr<CodeValue> value(argument->generateCode(code, dependent ? next + 1 : next));
    const std::string& v = value->text();
    if (!dependent)
        return new CodeValue(scratchFormat("%s(%s)", function, v.c_str()), static_cast<int>(next));
    int t = static_cast<int>(next);
    code += scratchFormat("_t%d = %s(%s);\n", t, function, v.c_str());
    auto* result = new CodeValue(newTemp(temporaries, t), value->nextTemp());
    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& entry : *derivatives) {
            const char* u = entry.first.c_str();
            const char* d = entry.second.c_str();
            if (quotientForm) {
                std::string q = std::string("(") + derivativeFunction + "(" + v + ")*" +
                    derivativeFunction + "(" + v + "))";
                code += scratchFormat("_t%d_d%s = %s/%s;\n", t, u, d, q.c_str());
            } else {
                code += scratchFormat(
                    "_t%d_d%s = %s(%s)*(%s);\n", t, u, derivativeFunction, v.c_str(), d);
            }
            result->setDerivative(entry.first, newDerivativeTemp(temporaries, t, entry.first));
        }
    }
    return result;
}

std::string sqrtCallPrefix(TreeHost* context, const SourceLocation& location, bool derivativeForm)
{
    if (floatingPointChecksOn(context)) {
        return std::string(derivativeForm ? "VLX_CHKSQRTDRV" : "VLX_CHKSQRT") + "(pInst, ldr, " +
            std::to_string(location.beginLine) + ", ";
    }
    return mathFpProtectionOn(context) ? "VLX_WRAPSQRT(" : "sqrt(";
}

// Construction and copy of the one-argument functions, each with its clamp.
#define VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(Class, functionName, clamp)                              \
    Class::Class(                                                                                  \
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)    \
        : FunctionCall(context, functionName, 1, arguments, location, owner)                       \
    {                                                                                              \
        clamp;                                                                                     \
    }                                                                                              \
    Class::Class(                                                                                  \
        TreeHost* context, GenericExpr* argument, const SourceLocation& location, TopItem* owner)  \
        : FunctionCall(context, functionName, argument, location, owner)                           \
    {                                                                                              \
        clamp;                                                                                     \
    }                                                                                              \
    GenericExpr* Class::clone(const SubstitutionMap& map) const                                    \
    {                                                                                              \
        return new Class(context(), cloneArguments(map), location(), parent());                    \
    }

VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(AbsFunc, "abs", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(CeilFunc, "ceil", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(FloorFunc, "floor", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(CeilLog2_Func, "clog2", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(CosFunc, "cos", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(SinFunc, "sin", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(TanFunc, "tan", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(ArcCosFunc, "acos", clampArgument(-1.0, 1.0))
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(ArcSinFunc, "asin", clampArgument(-1.0, 1.0))
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(ArcTanFunc, "atan", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(CoshFunc, "cosh", clampArgument(-500.0, 500.0))
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(SinhFunc, "sinh", clampArgument(-500.0, 500.0))
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(ArcCoshFunc, "acosh", clampArgumentBelow(1.0))
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(ArcSinhFunc, "asinh", (void)0)
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(ArcTanhFunc, "atanh", clampArgument(-kAtanhBound, kAtanhBound))
VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC(SqrtFunc, "sqrt", (void)0)

#undef VLX_DEFINE_ONE_ARGUMENT_MATH_FUNC

// ---- abs, ceil, floor, clog2

ValueType AbsFunc::valueType() const
{
    return argument(0)->valueType();
}

double AbsFunc::evaluateConstant() const
{
    return std::fabs(argument(0)->evaluateConstant());
}

std::string AbsFunc::toCText() const
{
    return callText(argument(0)->valueType() == ValueReal ? "fabs" : "abs", *this);
}

CodeValue* AbsFunc::generateCode(std::string& code, unsigned next)
{
    GenericExpr* x = argument(0);
    bool dependent = x->isBiasDependent();
    bool real = x->valueType() == ValueReal;
    std::unique_ptr<CodeValue> value(x->generateCode(code, dependent ? next + 1 : next));
    std::string v = real ? value->text() : x->toCTextWithOperatorCode(code);
    const char* function = real ? "fabs" : "abs";
    int t = static_cast<int>(next);
    if (!dependent) return new CodeValue(scratchFormat("%s(%s)", function, v.c_str()), t);
    code += scratchFormat("_t%d = %s(%s);\n", t, function, v.c_str());
    auto* result = new CodeValue(newTemp(temporaries(), t), value->nextTemp());
    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& entry : *derivatives) {
            const char* d = entry.second.c_str();
            code += scratchFormat("_t%d_d%s = ((%s >= 0.0) ? (%s) : -(%s));\n", t,
                entry.first.c_str(), value->text().c_str(), d, d);
            result->setDerivative(entry.first, newDerivativeTemp(temporaries(), t, entry.first));
        }
    }
    return result;
}

GenericExpr* AbsFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* u, GenericExpr* du) {
        auto* negative = new BooleanOperation(
            make.context(), make.ref(u), "<", make.real("0"), make.location(), make.owner());
        // The negation owns du; the false branch refers to it.
        return new QuestionColon(
            make.context(), negative, make.neg(du), make.ref(du), make.location(), make.owner());
    });
}

double CeilFunc::evaluateConstant() const
{
    return std::ceil(argument(0)->evaluateConstant());
}

std::string CeilFunc::toCText() const
{
    return "((int)ceil(" + argument(0)->toCText() + "))";
}

CodeValue* CeilFunc::generateCode(std::string& code, unsigned next)
{
    return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
}

GenericExpr* CeilFunc::derivative(const GenericExpr* by) const
{
    return by == this ? TreeMaker(*this).real("1.0") : nullptr;
}

double FloorFunc::evaluateConstant() const
{
    return std::floor(argument(0)->evaluateConstant());
}

std::string FloorFunc::toCText() const
{
    return "((int)floor(" + argument(0)->toCText() + "))";
}

CodeValue* FloorFunc::generateCode(std::string& code, unsigned next)
{
    return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
}

GenericExpr* FloorFunc::derivative(const GenericExpr* by) const
{
    return by == this ? TreeMaker(*this).real("1.0") : nullptr;
}

double CeilLog2_Func::evaluateConstant() const
{
    double x = argument(0)->evaluateConstant();
    if (x <= 0.0) raiseCompileError(location(), VLX_MSG(NegativeZeroArgumentClog2), x);
    if (!std::isfinite(x)) return x;
    // The smallest n with 2^n >= x, exactly: x = m * 2^e with m in [0.5, 1).
    int exponent = 0;
    double mantissa = std::frexp(x, &exponent);
    return mantissa == 0.5 ? exponent - 1 : exponent;
}

std::string CeilLog2_Func::toCText() const
{
    std::string x = argument(0)->toCText();
    return "((" + x + " <= 0.0) ? 0 : (int)ceil(log2(" + x + ")))";
}

CodeValue* CeilLog2_Func::generateCode(std::string& code, unsigned next)
{
    return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
}

GenericExpr* CeilLog2_Func::derivative(const GenericExpr* by) const
{
    return by == this ? TreeMaker(*this).real("1.0") : nullptr;
}

// ceil, floor and clog2 are constant for differentiation: they lower into the zero constant.
StackValuePtr CeilFunc::toStackValue(DdxContext&)
{
    return std::make_shared<ExplicitStackValue>(0.0, "0");
}

StackValuePtr FloorFunc::toStackValue(DdxContext&)
{
    return std::make_shared<ExplicitStackValue>(0.0, "0");
}

StackValuePtr CeilLog2_Func::toStackValue(DdxContext&)
{
    return std::make_shared<ExplicitStackValue>(0.0, "0");
}

// ---- cos, sin, tan

double CosFunc::evaluateConstant() const
{
    return std::cos(argument(0)->evaluateConstant());
}

std::string CosFunc::toCText() const
{
    return callText("cos", *this);
}

CodeValue* CosFunc::generateCode(std::string& code, unsigned next)
{
    return emitUnaryFunctionCode(code, next, argument(0), temporaries(), "cos", "-sin", false);
}

GenericExpr* CosFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* u, GenericExpr* du) {
        return make.neg(
            make.mult(new SinFunc(make.context(), make.ref(u), make.location(), make.owner()), du));
    });
}

double SinFunc::evaluateConstant() const
{
    return std::sin(argument(0)->evaluateConstant());
}

std::string SinFunc::toCText() const
{
    return callText("sin", *this);
}

CodeValue* SinFunc::generateCode(std::string& code, unsigned next)
{
    return emitUnaryFunctionCode(code, next, argument(0), temporaries(), "sin", "cos", false);
}

GenericExpr* SinFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* u, GenericExpr* du) {
        return make.mult(
            new CosFunc(make.context(), make.ref(u), make.location(), make.owner()), du);
    });
}

double TanFunc::evaluateConstant() const
{
    return std::tan(argument(0)->evaluateConstant());
}

std::string TanFunc::toCText() const
{
    return callText("tan", *this);
}

CodeValue* TanFunc::generateCode(std::string& code, unsigned next)
{
    return emitUnaryFunctionCode(code, next, argument(0), temporaries(), "tan", "cos", true);
}

GenericExpr* TanFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* u, GenericExpr* du) {
        auto cosOf = [&]() {
            return new CosFunc(make.context(), make.ref(u), make.location(), make.owner());
        };
        return make.div(du, make.mult(cosOf(), cosOf()));
    });
}

// ---- acos, asin, atan, atan2

double ArcCosFunc::evaluateConstant() const
{
    return std::acos(argument(0)->evaluateConstant());
}

std::string ArcCosFunc::toCText() const
{
    return callText("acos", *this);
}

CodeValue* ArcCosFunc::generateCode(std::string& code, unsigned next)
{
    return emitInverseBlock(code, next, argument(0), temporaries(), "acos",
        [](const std::string& x, const std::string&) {
            return "{\n    double _k = -sqrt(1.0 - " + x + "*" + x + ");\n";
        });
}

GenericExpr* ArcCosFunc::derivative(const GenericExpr* by) const
{
    return clampRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        return make.neg(make.div(d, make.sqrt(make.sub(make.real("1.0"), make.square(x)))));
    });
}

double ArcSinFunc::evaluateConstant() const
{
    return std::asin(argument(0)->evaluateConstant());
}

std::string ArcSinFunc::toCText() const
{
    return callText("asin", *this);
}

CodeValue* ArcSinFunc::generateCode(std::string& code, unsigned next)
{
    return emitInverseBlock(code, next, argument(0), temporaries(), "asin",
        [](const std::string& x, const std::string&) {
            return "{\n    double _k = sqrt(1.0 - " + x + "*" + x + ");\n";
        });
}

GenericExpr* ArcSinFunc::derivative(const GenericExpr* by) const
{
    return clampRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        return make.div(d, make.sqrt(make.sub(make.real("1.0"), make.square(x))));
    });
}

double ArcTanFunc::evaluateConstant() const
{
    return std::atan(argument(0)->evaluateConstant());
}

std::string ArcTanFunc::toCText() const
{
    return callText("atan", *this);
}

CodeValue* ArcTanFunc::generateCode(std::string& code, unsigned next)
{
    return emitInverseBlock(code, next, argument(0), temporaries(), "atan",
        [](const std::string& x, const std::string&) {
            return "{\n    double _k = 1.0 + " + x + "*" + x + ";\n";
        });
}

GenericExpr* ArcTanFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        return make.div(d, make.add(make.real("1.0"), make.square(x)));
    });
}

ArcTan2_Func::ArcTan2_Func(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, "atan2", 2, arguments, location, owner)
{
}

GenericExpr* ArcTan2_Func::clone(const SubstitutionMap& map) const
{
    return new ArcTan2_Func(context(), cloneArguments(map), location(), parent());
}

double ArcTan2_Func::evaluateConstant() const
{
    double y = argument(0)->evaluateConstant();
    double x = argument(1)->evaluateConstant();
    return std::atan2(y, x);
}

std::string ArcTan2_Func::toCText() const
{
    return "atan2(" + argument(0)->toCText() + ", " + argument(1)->toCText() + ")";
}

CodeValue* ArcTan2_Func::generateCode(std::string& code, unsigned next)
{
    GenericExpr* yExpr = argument(0);
    GenericExpr* xExpr = argument(1);
    if (!yExpr->isBiasDependent() && !xExpr->isBiasDependent())
        return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
    std::unique_ptr<CodeValue> y(yExpr->generateCode(code, next + 1));
    std::unique_ptr<CodeValue> x(xExpr->generateCode(code, static_cast<unsigned>(y->nextTemp())));
    const std::string& ys = y->text();
    const std::string& xs = x->text();
    int n = static_cast<int>(next);
    code += scratchFormat("_t%d = atan2(%s, %s);\n", n, ys.c_str(), xs.c_str());
    auto* result = new CodeValue(newTemp(temporaries(), n), x->nextTemp());
    code += "{\n    double _k = " + ys + "*" + ys + " + " + xs + "*" + xs + ";\n";
    code += "    _k = _k > 0.0 ? 1.0/_k : 0.0;\n";
    auto line = [&](const std::string& unknown, const std::string& term) {
        code += scratchFormat("    _t%d_d%s = (%s)*_k;\n", n, unknown.c_str(), term.c_str());
        result->setDerivative(unknown, newDerivativeTemp(temporaries(), n, unknown));
    };
    static const DerivativeMap none;
    const DerivativeMap& dy = y->derivatives() ? *y->derivatives() : none;
    const DerivativeMap& dx = x->derivatives() ? *x->derivatives() : none;
    for (const auto& entry : dy) {
        std::string term = xs + "*" + entry.second;
        auto other = dx.find(entry.first);
        if (other != dx.end()) term += " - " + ys + "*" + other->second;
        line(entry.first, term);
    }
    for (const auto& entry : dx)
        if (dy.count(entry.first) == 0) line(entry.first, "-" + ys + "*" + entry.second);
    code += "}\n";
    return result;
}

GenericExpr* ArcTan2_Func::derivative(const GenericExpr* by) const
{
    TreeMaker make(*this);
    if (by == this) return make.real("1.0");
    const GenericExpr* y = argument(0);
    const GenericExpr* x = argument(1);
    GenericExpr* dy = y->derivative(by);
    GenericExpr* dx = x->derivative(by);
    if (dy == nullptr && dx == nullptr) return nullptr;
    GenericExpr* numerator = nullptr;
    if (dy != nullptr && dx != nullptr)
        numerator = make.sub(make.mult(make.ref(x), dy), make.mult(make.ref(y), dx));
    else if (dy != nullptr)
        numerator = make.mult(make.ref(x), dy);
    else
        numerator = make.neg(make.mult(make.ref(y), dx));
    return make.div(numerator, make.add(make.square(y), make.square(x)));
}

// ---- cosh, sinh, acosh, asinh, atanh

double CoshFunc::evaluateConstant() const
{
    return std::cosh(argument(0)->evaluateConstant());
}

std::string CoshFunc::toCText() const
{
    return callText("cosh", *this);
}

CodeValue* CoshFunc::generateCode(std::string& code, unsigned next)
{
    return emitUnaryFunctionCode(code, next, argument(0), temporaries(), "cosh", "sinh", false);
}

GenericExpr* CoshFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        return make.mult(
            new SinhFunc(make.context(), make.ref(x), make.location(), make.owner()), d);
    });
}

double SinhFunc::evaluateConstant() const
{
    return std::sinh(argument(0)->evaluateConstant());
}

std::string SinhFunc::toCText() const
{
    return callText("sinh", *this);
}

CodeValue* SinhFunc::generateCode(std::string& code, unsigned next)
{
    return emitUnaryFunctionCode(code, next, argument(0), temporaries(), "sinh", "cosh", false);
}

GenericExpr* SinhFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        return make.mult(
            new CoshFunc(make.context(), make.ref(x), make.location(), make.owner()), d);
    });
}

double ArcCoshFunc::evaluateConstant() const
{
    double x = argument(0)->evaluateConstant();
    if (x < 1.0) raiseCompileError(location(), VLX_MSG(InvalidArgumentAcosh), x);
    return std::log(std::sqrt(x * x - 1.0) + x);
}

std::string ArcCoshFunc::toCText() const
{
    return callText("acosh", *this);
}

CodeValue* ArcCoshFunc::generateCode(std::string& code, unsigned next)
{
    return emitInverseBlock(code, next, argument(0), temporaries(), "acosh",
        [](const std::string& x, const std::string& self) {
            return "{\n    double _k = ((" + self + " > 0.0) ? 1.0 : -1.0)*sqrt(" + x + "*" + x +
                "-1.0);\n";
        });
}

GenericExpr* ArcCoshFunc::derivative(const GenericExpr* by) const
{
    return clampRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        auto* value = new ArcCoshFunc(make.context(), make.ref(x), make.location(), make.owner());
        auto* positive = new BooleanOperation(
            make.context(), value, ">", make.real("0.0"), make.location(), make.owner());
        auto* sign = new QuestionColon(make.context(), positive, make.real("1.0"),
            make.real("-1.0"), make.location(), make.owner());
        return make.div(make.mult(sign, d), make.sqrt(make.sub(make.square(x), make.real("1.0"))));
    });
}

double ArcSinhFunc::evaluateConstant() const
{
    double x = argument(0)->evaluateConstant();
    return std::log(std::sqrt(x * x + 1.0) + x);
}

std::string ArcSinhFunc::toCText() const
{
    return callText("asinh", *this);
}

CodeValue* ArcSinhFunc::generateCode(std::string& code, unsigned next)
{
    return emitInverseBlock(code, next, argument(0), temporaries(), "asinh",
        [](const std::string& x, const std::string&) {
            return "{\n    double _k = sqrt(1.0 + " + x + "*" + x + ");\n";
        });
}

GenericExpr* ArcSinhFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        return make.div(d, make.sqrt(make.add(make.real("1.0"), make.square(x))));
    });
}

double ArcTanhFunc::evaluateConstant() const
{
    double x = argument(0)->evaluateConstant();
    if (x >= 1.0 || x <= -1.0) raiseCompileError(location(), VLX_MSG(InvalidArgumentAtanh), x);
    return std::log((x + 1.0) / (1.0 - x)) * 0.5;
}

std::string ArcTanhFunc::toCText() const
{
    return callText("atanh", *this);
}

CodeValue* ArcTanhFunc::generateCode(std::string& code, unsigned next)
{
    return emitInverseBlock(code, next, argument(0), temporaries(), "atanh",
        [](const std::string& x, const std::string&) {
            return "{\n    double _k = 1.0 - " + x + "*" + x + ";\n";
        });
}

GenericExpr* ArcTanhFunc::derivative(const GenericExpr* by) const
{
    return clampRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        return make.div(d, make.sub(make.real("1.0"), make.square(x)));
    });
}

// ---- sqrt

double SqrtFunc::evaluateConstant() const
{
    return std::sqrt(argument(0)->evaluateConstant());
}

std::string SqrtFunc::toCText() const
{
    return sqrtCallPrefix(context(), location(), false) + argument(0)->toCText() + ")";
}

CodeValue* SqrtFunc::generateCode(std::string& code, unsigned next)
{
    GenericExpr* x = argument(0);
    bool dependent = x->isBiasDependent();
    std::unique_ptr<CodeValue> value(x->generateCode(code, dependent ? next + 1 : next));
    if (!dependent) {
        return new CodeValue(
            sqrtCallPrefix(context(), location(), false) + value->text() + ")", value->nextTemp());
    }
    int a = static_cast<int>(next);
    std::string prefix = sqrtCallPrefix(context(), location(), true);
    code += scratchFormat("_t%d = %s%s);\n", a, prefix.c_str(), value->text().c_str());
    std::string self = newTemp(temporaries(), a);
    auto* result = new CodeValue(self, value->nextTemp());
    std::string denominator = "(" + self + ">0) ? 2*" + self + " : VLX_INF_EXPR_VAL";
    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& entry : *derivatives) {
            code += scratchFormat("_t%d_d%s = (%s)/(%s);\n", a, entry.first.c_str(),
                entry.second.c_str(), denominator.c_str());
            result->setDerivative(entry.first, newDerivativeTemp(temporaries(), a, entry.first));
        }
    }
    return result;
}

GenericExpr* SqrtFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        return make.div(d, make.mult(make.real("2.0"), make.sqrt(make.ref(x))));
    });
}

// ---- ln and log10

namespace {

// C with derivatives of a logarithm: the value line over the prefix and, per unknown, the
// argument's derivative divided by the argument (times ln 10 for log10).
CodeValue* emitLogarithm(std::string& code, unsigned next, GenericExpr* x,
    TempNameRegistry* temporaries, const std::string& prefix, const char* derivativeFormat)
{
    bool dependent = x->isBiasDependent();
    std::unique_ptr<CodeValue> value(x->generateCode(code, dependent ? next + 1 : next));
    int a = static_cast<int>(next);
    if (!dependent) return new CodeValue(prefix + value->text() + ")", a);
    code += scratchFormat("_t%d = %s%s);\n", a, prefix.c_str(), value->text().c_str());
    auto* result = new CodeValue(newTemp(temporaries, a), value->nextTemp());
    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& entry : *derivatives) {
            code += scratchFormat(derivativeFormat, a, entry.first.c_str(), entry.second.c_str(),
                value->text().c_str());
            result->setDerivative(entry.first, newDerivativeTemp(temporaries, a, entry.first));
        }
    }
    return result;
}

} // namespace

LogFunc::LogFunc(TreeHost* context, ExprList* arguments, const SourceLocation& location, bool flag,
    TopItem* owner)
    : FunctionCall(context, "log10", 1, arguments, location, owner), flag_(flag)
{
    if (flag) guardArgument();
    callPrefix_ = floatingPointChecksOn(context)
        ? "VLX_CHKLOG10(pInst, ldr, " + std::to_string(location.beginLine) + ", "
        : std::string("log10(");
}

const std::string& LogFunc::callPrefix() const
{
    static const std::string unchecked = "log10(";
    return enclosingParamset(this) ? unchecked : callPrefix_;
}

GenericExpr* LogFunc::clone(const SubstitutionMap& map) const
{
    // The copied argument already holds the guard.
    return new LogFunc(context(), cloneArguments(map), location(), false, parent());
}

double LogFunc::evaluateConstant() const
{
    double x = argument(0)->evaluateConstant();
    if (x <= 0.0) raiseCompileError(location(), VLX_MSG(NegativeArgumentLog10), x);
    return std::log10(x);
}

std::string LogFunc::toCText() const
{
    return callPrefix() + argument(0)->toCText() + ")";
}

CodeValue* LogFunc::generateCode(std::string& code, unsigned next)
{
    return emitLogarithm(
        code, next, argument(0), temporaries(), callPrefix(), "_t%d_d%s = (%s)/(M_LN10*%s);\n");
}

GenericExpr* LogFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        return make.div(d, make.mult(make.ref(x), make.real("2.30258509299404568402")));
    });
}

LnFunc::LnFunc(TreeHost* context, ExprList* arguments, const SourceLocation& location, bool flag,
    TopItem* owner)
    : FunctionCall(context, "log", 1, arguments, location, owner), flag_(flag)
{
    if (flag) guardArgument();
}

LnFunc::LnFunc(
    TreeHost* context, GenericExpr* argument, const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, "ln", argument, location, owner)
{
}

GenericExpr* LnFunc::clone(const SubstitutionMap& map) const
{
    return new LnFunc(context(), cloneArguments(map), location(), false, parent());
}

const std::string& LnFunc::callPrefixText() const
{
    if (callPrefix_.empty()) {
        callPrefix_ = floatingPointChecksOn(context())
            ? "VLX_CHKLOG(pInst, ldr, " + std::to_string(location().beginLine) + ", "
            : std::string("log(");
    }
    return callPrefix_;
}

double LnFunc::evaluateConstant() const
{
    double x = argument(0)->evaluateConstant();
    if (x <= 0.0) raiseCompileError(location(), VLX_MSG(NegativeArgumentLn), x);
    return std::log(x);
}

std::string LnFunc::toCText() const
{
    return callPrefixText() + argument(0)->toCText() + ")";
}

CodeValue* LnFunc::generateCode(std::string& code, unsigned next)
{
    return emitLogarithm(
        code, next, argument(0), temporaries(), callPrefixText(), "_t%d_d%s = (%s)/(%s);\n");
}

GenericExpr* LnFunc::derivative(const GenericExpr* by) const
{
    return chainRule(*this, by, [](const TreeMaker& make, const GenericExpr* x, GenericExpr* d) {
        return make.div(d, make.ref(x));
    });
}

} // namespace VLX
