// The C of the built-in math functions of one argument and atan2: the plain text, the code with
// derivative temporaries, and the guarded and checked forms of sqrt and the logarithms with the
// logarithms' call prefixes.
#include <functional>
#include <memory>
#include <string>

#include "codegen/CWriter.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "driver/ground/VerilogaItem.h"
#include "functions/MathFunc.h"
#include "functions/MinMaxFunc.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Whether the call is being written into its module's evaluation block, which has no instance
// or loader for the checked logarithms to report to.
bool inEvaluationBlock(const GenericExpr& call)
{
    // A call with no enclosing module counts as outside the evaluation block.
    const ModuleRep* module = enclosingModule(&call);
    return module != nullptr && module->isEmittingEvalBlock();
}

// Floating-point protection is on without a context as well.
bool mathFpProtectionOn(TreeHost* context)
{
    return context == nullptr || context->session().options().settings().fpProtection();
}

// The derivative block of acos, asin, atan and the inverse hyperbolic functions: the value
// line, then in a block the local factor _k (the text the factor function gives for the argument
// X and the value's temporary) and one line per unknown dividing the argument's derivative by it.
// A clamped argument gives derivative 0 where its derivative is 0: where the clamp holds it at a
// bound of the domain, _k is 0 and the quotient would be NaN.
CodeValue* emitInverseBlock(std::string& code, unsigned next, GenericExpr* argument,
    TempNameRegistry* temporaries, const char* name,
    const std::function<std::string(const std::string& x, const std::string& self)>& factor)
{
    // A dependent argument starts at next + 1 because next names the result's temporary. Otherwise
    // no result temporary is written, and the argument may use next itself.
    bool dependent = argument->isBiasDependent();
    std::unique_ptr<CodeValue> value(argument->generateCode(code, dependent ? next + 1 : next));
    const std::string& x = value->text();
    if (!dependent) return new CodeValue(std::string(name) + "(" + x + ")", value->nextTemp());
    const std::string number = std::to_string(static_cast<int>(next));
    CWriter out(code);
    out.line({"_t", number, " = ", name, "(", x, ");"});
    std::string self = newTemp(temporaries, static_cast<int>(next));
    // The braces keep _k local, so several such blocks can stand in one C function. The value line
    // has to come before them, because a factor may read the value's temporary, as the one for
    // acosh does.
    out.openBrace().line({"    double _k = ", factor(x, self), ";"});
    auto* result = new CodeValue(self, value->nextTemp());
    const bool clamped = isArgumentClamp(argument);
    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& entry : *derivatives) {
            const std::string& d = entry.second;
            // With next = 3, an unknown u and the argument derivative _t4_du, the clamped form is
            // _t3_du = ((_t4_du) != 0.0) ? (_t4_du)/_k : 0.0; so the division is skipped whenever
            // the argument does not move.
            if (clamped)
                out.line({"    _t", number, "_d", entry.first, " = ((", d, ") != 0.0) ? (", d,
                    ")/_k : 0.0;"});
            else
                out.line({"    _t", number, "_d", entry.first, " = (", d, ")/_k;"});
            result->setDerivative(
                entry.first, newDerivativeTemp(temporaries, static_cast<int>(next), entry.first));
        }
    }
    // The block may close only after the last derivative line, since _k is out of scope beyond it.
    out.close();
    return result;
}

// The C text "name(X)" of a one-argument call.
std::string callText(const char* name, const FunctionCall& call)
{
    return std::string(name) + "(" + call.argument(0)->toCText() + ")";
}

// C with derivatives of a logarithm: the value line over the prefix and, per unknown, the
// argument's derivative divided by the argument, the argument after the scale ("M_LN10*" for
// log10, empty for ln).
CodeValue* emitLogarithm(std::string& code, unsigned next, GenericExpr* x,
    TempNameRegistry* temporaries, const std::string& prefix, const char* scale)
{
    bool dependent = x->isBiasDependent();
    std::unique_ptr<CodeValue> value(x->generateCode(code, dependent ? next + 1 : next));
    int a = static_cast<int>(next);
    // The prefix already holds the opening parenthesis and any leading arguments, so only the
    // closing one is added. The same holds for the value line below.
    if (!dependent) return new CodeValue(prefix + value->text() + ")", a);
    const std::string number = std::to_string(a);
    CWriter out(code);
    out.line({"_t", number, " = ", prefix, value->text(), ");"});
    auto* result = new CodeValue(newTemp(temporaries, a), value->nextTemp());
    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& entry : *derivatives) {
            // For an argument held in _t1 and an unknown u, ln as _t0 gives _t0_du =
            // (_t1_du)/(_t1); and log10 gives (_t1_du)/(M_LN10*_t1). The parentheses round the
            // divisor keep the scale and the argument together.
            out.line({"_t", number, "_d", entry.first, " = (", entry.second, ")/(", scale,
                value->text(), ");"});
            result->setDerivative(entry.first, newDerivativeTemp(temporaries, a, entry.first));
        }
    }
    return result;
}

// C with derivatives of a one-argument function f whose derivative is g(x)*dx (product form)
// or dx/(g(x)*g(x)) (quotient form); the value belongs to the caller.
CodeValue* emitUnaryFunctionCode(std::string& code, unsigned next, GenericExpr* argument,
    TempNameRegistry* temporaries, const char* function, const char* derivativeFunction,
    bool quotientForm)
{
    // As in the other emitters, next is reserved for the result only when the argument is bias
    // dependent; a constant argument yields the bare call as text, with no temporary and no
    // derivative.
    bool dependent = argument->isBiasDependent();
    std::unique_ptr<CodeValue> value(argument->generateCode(code, dependent ? next + 1 : next));
    const std::string& v = value->text();
    if (!dependent)
        return new CodeValue(scratchFormat("%s(%s)", function, v.c_str()), static_cast<int>(next));
    int t = static_cast<int>(next);
    const std::string number = std::to_string(t);
    CWriter out(code);
    out.line({"_t", number, " = ", function, "(", v, ");"});
    auto* result = new CodeValue(newTemp(temporaries, t), value->nextTemp());
    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& entry : *derivatives) {
            const std::string& u = entry.first;
            const std::string& d = entry.second;
            // The quotient form writes the squared function inside its own parentheses. Without
            // them, d/cos(v)*cos(v) would be read from left to right and give back d.
            if (quotientForm) {
                std::string q = std::string("(") + derivativeFunction + "(" + v + ")*" +
                    derivativeFunction + "(" + v + "))";
                out.line({"_t", number, "_d", u, " = ", d, "/", q, ";"});
            } else {
                out.line(
                    {"_t", number, "_d", u, " = ", derivativeFunction, "(", v, ")*(", d, ");"});
            }
            result->setDerivative(entry.first, newDerivativeTemp(temporaries, t, entry.first));
        }
    }
    return result;
}

// The C text of sqrt before its argument: checked under -f (the derivative form when asked),
// else the protected or the plain library call.
std::string sqrtCallPrefix(TreeHost* context, const SourceLocation& location, bool derivativeForm)
{
    // The checks take precedence over the protection, and only the checked call distinguishes the
    // derivative form. The source line number is written into the C text as an argument of that
    // call.
    if (context != nullptr && context->floatingPointChecks()) {
        return std::string(derivativeForm ? "VLX_CHKSQRTDRV" : "VLX_CHKSQRT") + "(pInst, ldr, " +
            std::to_string(location.beginLine) + ", ";
    }
    // Without a context the checks are skipped but the protection counts as on, so the result is
    // VLX_WRAPSQRT( and not the plain sqrt.
    return mathFpProtectionOn(context) ? "VLX_WRAPSQRT(" : "sqrt(";
}

} // namespace

// ---- abs, ceil, floor, clog2

std::string AbsFunc::toCText() const
{
    // The C function abs works on int and would cut off the fraction of a real argument, so the
    // value type picks the function.
    return callText(argument(0)->valueType() == ValueReal ? "fabs" : "abs", *this);
}

CodeValue* AbsFunc::generateCode(std::string& code, unsigned next)
{
    GenericExpr* x = argument(0);
    bool dependent = x->isBiasDependent();
    bool real = x->valueType() == ValueReal;
    std::unique_ptr<CodeValue> value(x->generateCode(code, dependent ? next + 1 : next));
    // A real argument uses the text of its generated value. Any other type is written anew as
    // plain text, with the code of its embedded operators put ahead of the code so far.
    std::string v = real ? value->text() : x->toCTextWithOperatorCode(code);
    const char* function = real ? "fabs" : "abs";
    int t = static_cast<int>(next);
    if (!dependent) return new CodeValue(scratchFormat("%s(%s)", function, v.c_str()), t);
    const std::string number = std::to_string(t);
    CWriter out(code);
    out.line({"_t", number, " = ", function, "(", v, ");"});
    auto* result = new CodeValue(newTemp(temporaries(), t), value->nextTemp());
    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& entry : *derivatives) {
            const std::string& d = entry.second;
            // The sign of the argument selects the sign of its derivative: at -2 with derivative 3
            // the result is -3. At exactly 0, where abs has no derivative, the test >= takes the
            // positive side.
            out.line({"_t", number, "_d", entry.first, " = ((", value->text(), " >= 0.0) ? (", d,
                ") : -(", d, "));"});
            result->setDerivative(entry.first, newDerivativeTemp(temporaries(), t, entry.first));
        }
    }
    return result;
}

std::string CeilFunc::toCText() const
{
    // The cast makes the C result an int, so 2.1 becomes the integer 3.
    return "((int)ceil(" + argument(0)->toCText() + "))";
}

// A step function is flat between its jumps, so the value carries no derivatives even when the
// argument is bias dependent. No temporary is taken, and next is passed on as it came.
CodeValue* CeilFunc::generateCode(std::string& code, unsigned next)
{
    return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
}

std::string FloorFunc::toCText() const
{
    // The cast is applied to a number that is already whole. A cast alone would round toward zero
    // and turn -2.5 into -2, where floor gives -3.
    return "((int)floor(" + argument(0)->toCText() + "))";
}

CodeValue* FloorFunc::generateCode(std::string& code, unsigned next)
{
    return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
}

// Zero and negative arguments give 0 and never reach log2, which has no finite value there. For 5,
// log2 is about 2.32 and the result 3; for 8 it is exactly 3. The argument's text appears twice in
// the C.
std::string CeilLog2_Func::toCText() const
{
    std::string x = argument(0)->toCText();
    return "((" + x + " <= 0.0) ? 0 : (int)ceil(log2(" + x + ")))";
}

// Like ceil and floor, this is a step function: it has no derivatives and uses up no temporary
// number.
CodeValue* CeilLog2_Func::generateCode(std::string& code, unsigned next)
{
    return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
}

// ---- cos, sin, tan

std::string CosFunc::toCText() const
{
    return callText("cos", *this);
}

CodeValue* CosFunc::generateCode(std::string& code, unsigned next)
{
    // The minus sign travels with the function name, so the derivative line reads -sin(v)*(d) and
    // the emitter needs no sign parameter.
    return emitUnaryFunctionCode(code, next, argument(0), temporaries(), "cos", "-sin", false);
}

std::string SinFunc::toCText() const
{
    return callText("sin", *this);
}

CodeValue* SinFunc::generateCode(std::string& code, unsigned next)
{
    return emitUnaryFunctionCode(code, next, argument(0), temporaries(), "sin", "cos", false);
}

std::string TanFunc::toCText() const
{
    return callText("tan", *this);
}

CodeValue* TanFunc::generateCode(std::string& code, unsigned next)
{
    // The derivative of tan is dx/(cos(x)*cos(x)), hence cos in the quotient form.
    return emitUnaryFunctionCode(code, next, argument(0), temporaries(), "tan", "cos", true);
}

// ---- acos, asin, atan, atan2

std::string ArcCosFunc::toCText() const
{
    return callText("acos", *this);
}

CodeValue* ArcCosFunc::generateCode(std::string& code, unsigned next)
{
    // The factor is a divisor, the reciprocal of the function's derivative. For acos it is
    // negative: at x = 0.6 it is -0.8, so an argument derivative of 1 gives -1.25.
    return emitInverseBlock(code, next, argument(0), temporaries(), "acos",
        [](const std::string& x, const std::string&) {
            return "-sqrt(1.0 - " + x + "*" + x + ")";
        });
}

std::string ArcSinFunc::toCText() const
{
    return callText("asin", *this);
}

CodeValue* ArcSinFunc::generateCode(std::string& code, unsigned next)
{
    // This is the acos divisor without the minus sign. It shrinks to 0 as x reaches 1 or -1, the
    // case the clamp test in emitInverseBlock covers.
    return emitInverseBlock(code, next, argument(0), temporaries(), "asin",
        [](const std::string& x, const std::string&) { return "sqrt(1.0 - " + x + "*" + x + ")"; });
}

std::string ArcTanFunc::toCText() const
{
    return callText("atan", *this);
}

CodeValue* ArcTanFunc::generateCode(std::string& code, unsigned next)
{
    // This divisor is at least 1 for every real x, so atan has no point where the division fails.
    return emitInverseBlock(code, next, argument(0), temporaries(), "atan",
        [](const std::string& x, const std::string&) { return "1.0 + " + x + "*" + x; });
}

std::string ArcTan2_Func::toCText() const
{
    return "atan2(" + argument(0)->toCText() + ", " + argument(1)->toCText() + ")";
}

CodeValue* ArcTan2_Func::generateCode(std::string& code, unsigned next)
{
    GenericExpr* yExpr = argument(0);
    GenericExpr* xExpr = argument(1);
    // With both arguments constant, the plain call is enough and no derivative block is written.
    if (!yExpr->isBiasDependent() && !xExpr->isBiasDependent())
        return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
    std::unique_ptr<CodeValue> y(yExpr->generateCode(code, next + 1));
    // The code of x continues at the number where y stopped, and the result hands on the number
    // where x stopped.
    std::unique_ptr<CodeValue> x(xExpr->generateCode(code, static_cast<unsigned>(y->nextTemp())));
    const std::string& ys = y->text();
    const std::string& xs = x->text();
    int n = static_cast<int>(next);
    const std::string number = std::to_string(n);
    CWriter out(code);
    out.line({"_t", number, " = atan2(", ys, ", ", xs, ");"});
    auto* result = new CodeValue(newTemp(temporaries(), n), x->nextTemp());
    out.openBrace().line({"    double _k = ", ys, "*", ys, " + ", xs, "*", xs, ";"});
    // _k first holds y*y + x*x and is then replaced by its reciprocal, so the lines below multiply
    // by it. At the origin it becomes 0, which makes the derivatives 0 instead of dividing by
    // zero.
    out.line({"    _k = _k > 0.0 ? 1.0/_k : 0.0;"});
    auto line = [&](const std::string& unknown, const std::string& term) {
        out.line({"    _t", number, "_d", unknown, " = (", term, ")*_k;"});
        result->setDerivative(unknown, newDerivativeTemp(temporaries(), n, unknown));
    };
    static const DerivativeMap none;
    const DerivativeMap& dy = y->derivatives() ? *y->derivatives() : none;
    const DerivativeMap& dx = x->derivatives() ? *x->derivatives() : none;
    // The derivative is (x*dy - y*dx)*_k. With y = 3, x = 4, dy = 1 and dx = 0, _k is 1/25 and the
    // result is 0.16.
    for (const auto& entry : dy) {
        std::string term = xs + "*" + entry.second;
        auto other = dx.find(entry.first);
        if (other != dx.end()) term += " - " + ys + "*" + other->second;
        line(entry.first, term);
    }
    // Unknowns that y also has were finished above together with their x part. A second line for
    // them would replace that sum, so only those of x alone are written, with the minus sign.
    for (const auto& entry : dx)
        if (dy.count(entry.first) == 0) line(entry.first, "-" + ys + "*" + entry.second);
    out.close();
    return result;
}

// ---- cosh, sinh, acosh, asinh, atanh

std::string CoshFunc::toCText() const
{
    return callText("cosh", *this);
}

CodeValue* CoshFunc::generateCode(std::string& code, unsigned next)
{
    // Unlike cos, the derivative of cosh is sinh with no sign change.
    return emitUnaryFunctionCode(code, next, argument(0), temporaries(), "cosh", "sinh", false);
}

std::string SinhFunc::toCText() const
{
    return callText("sinh", *this);
}

CodeValue* SinhFunc::generateCode(std::string& code, unsigned next)
{
    return emitUnaryFunctionCode(code, next, argument(0), temporaries(), "sinh", "cosh", false);
}

std::string ArcCoshFunc::toCText() const
{
    return callText("acosh", *this);
}

CodeValue* ArcCoshFunc::generateCode(std::string& code, unsigned next)
{
    // The library's acosh is never negative, so the sign factor is 1 for x above 1; at x = 1 the
    // value and the root are both 0. At x = 2 the divisor is the root of 3, about 1.732.
    return emitInverseBlock(code, next, argument(0), temporaries(), "acosh",
        [](const std::string& x, const std::string& self) {
            return "((" + self + " > 0.0) ? 1.0 : -1.0)*sqrt(" + x + "*" + x + "-1.0)";
        });
}

std::string ArcSinhFunc::toCText() const
{
    return callText("asinh", *this);
}

CodeValue* ArcSinhFunc::generateCode(std::string& code, unsigned next)
{
    // The root is at least 1 for every real x, so this divisor cannot vanish.
    return emitInverseBlock(code, next, argument(0), temporaries(), "asinh",
        [](const std::string& x, const std::string&) { return "sqrt(1.0 + " + x + "*" + x + ")"; });
}

std::string ArcTanhFunc::toCText() const
{
    return callText("atanh", *this);
}

CodeValue* ArcTanhFunc::generateCode(std::string& code, unsigned next)
{
    // At x = 0.5 the divisor is 0.75. It reaches 0 at 1 and -1, the ends of the domain of atanh.
    return emitInverseBlock(code, next, argument(0), temporaries(), "atanh",
        [](const std::string& x, const std::string&) { return "1.0 - " + x + "*" + x; });
}

// ---- sqrt

std::string SqrtFunc::toCText() const
{
    return sqrtCallPrefix(context(), location(), false) + argument(0)->toCText() + ")";
}

CodeValue* SqrtFunc::generateCode(std::string& code, unsigned next)
{
    GenericExpr* x = argument(0);
    bool dependent = x->isBiasDependent();
    std::unique_ptr<CodeValue> value(x->generateCode(code, dependent ? next + 1 : next));
    // With no derivative to compute, the ordinary checked form is used, and the call stays part of
    // the expression text instead of getting a temporary.
    if (!dependent) {
        return new CodeValue(
            sqrtCallPrefix(context(), location(), false) + value->text() + ")", value->nextTemp());
    }
    int a = static_cast<int>(next);
    const std::string number = std::to_string(a);
    std::string prefix = sqrtCallPrefix(context(), location(), true);
    CWriter out(code);
    out.line({"_t", number, " = ", prefix, value->text(), ");"});
    std::string self = newTemp(temporaries(), a);
    auto* result = new CodeValue(self, value->nextTemp());
    // The derivative is dx/(2*sqrt(x)): for x = 9 the root is 3 and the divisor 6. A root of 0
    // selects VLX_INF_EXPR_VAL as divisor, so there is no division by zero. The text is a bare
    // conditional and relies on the parentheses the lines below put round it; without them the
    // quotient would become part of the condition.
    std::string denominator = "(" + self + ">0) ? 2*" + self + " : VLX_INF_EXPR_VAL";
    if (const DerivativeMap* derivatives = value->derivatives()) {
        for (const auto& entry : *derivatives) {
            out.line(
                {"_t", number, "_d", entry.first, " = (", entry.second, ")/(", denominator, ");"});
            result->setDerivative(entry.first, newDerivativeTemp(temporaries(), a, entry.first));
        }
    }
    return result;
}

// ---- ln and log10

const std::string& LogFunc::callPrefix() const
{
    // The method returns a reference, so the fixed prefix has to be static to outlive the call. It
    // replaces the stored prefix inside a paramset as well as in the evaluation block.
    static const std::string unchecked = "log10(";
    return enclosingParamset(this) || inEvaluationBlock(*this) ? unchecked : callPrefix_;
}

std::string LogFunc::toCText() const
{
    return callPrefix() + argument(0)->toCText() + ")";
}

CodeValue* LogFunc::generateCode(std::string& code, unsigned next)
{
    // The derivative of log10 is dx/(ln(10)*x), and M_LN10 is the C constant for ln(10).
    return emitLogarithm(code, next, argument(0), temporaries(), callPrefix(), "M_LN10*");
}

const std::string& LnFunc::callPrefixText() const
{
    static const std::string unchecked = "log(";
    // This test must stay ahead of the stored prefix. The same node can be written both inside and
    // outside the evaluation block, and a prefix stored earlier may carry pInst and ldr.
    if (inEvaluationBlock(*this)) return unchecked;
    // The prefix is built on first use and then kept, so a later change of the check setting does
    // not reach this node. Without a context the plain log is chosen.
    if (callPrefix_.empty()) {
        callPrefix_ = context() != nullptr && context()->floatingPointChecks()
            ? "VLX_CHKLOG(pInst, ldr, " + std::to_string(location().beginLine) + ", "
            : std::string("log(");
    }
    return callPrefix_;
}

std::string LnFunc::toCText() const
{
    return callPrefixText() + argument(0)->toCText() + ")";
}

CodeValue* LnFunc::generateCode(std::string& code, unsigned next)
{
    // The empty scale leaves dx/(x), the derivative of the natural logarithm.
    return emitLogarithm(code, next, argument(0), temporaries(), callPrefixText(), "");
}

} // namespace VLX
