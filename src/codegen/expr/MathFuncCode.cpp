// The C of the built-in math functions of one argument and atan2: the plain text, the code with
// derivative temporaries, and the guarded and checked forms of sqrt and the logarithms.
#include <functional>
#include <memory>
#include <string>

#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "driver/CompilerOptions.h"
#include "driver/CompilerSettings.h"
#include "driver/Session.h"
#include "driver/TreeHost.h"
#include "functions/MathFunc.h"
#include "functions/MinMaxFunc.h"

namespace VLX {

namespace {

// Floating-point protection is on without a context as well.
bool mathFpProtectionOn(TreeHost* context)
{
    return context == nullptr || context->session().options().settings().fpProtection();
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
    const bool clamped = isArgumentClamp(argument);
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

// C with derivatives of a one-argument function f whose derivative is g(x)*dx (product form)
// or dx/(g(x)*g(x)) (quotient form); the value belongs to the caller.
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

// The C text of sqrt before its argument: checked under -f (the derivative form when asked),
// else the protected or the plain library call.
std::string sqrtCallPrefix(TreeHost* context, const SourceLocation& location, bool derivativeForm)
{
    if (context != nullptr && context->floatingPointChecks()) {
        return std::string(derivativeForm ? "VLX_CHKSQRTDRV" : "VLX_CHKSQRT") + "(pInst, ldr, " +
            std::to_string(location.beginLine) + ", ";
    }
    return mathFpProtectionOn(context) ? "VLX_WRAPSQRT(" : "sqrt(";
}

} // namespace

// ---- abs, ceil, floor, clog2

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

std::string CeilFunc::toCText() const
{
    return "((int)ceil(" + argument(0)->toCText() + "))";
}

CodeValue* CeilFunc::generateCode(std::string& code, unsigned next)
{
    return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
}

std::string FloorFunc::toCText() const
{
    return "((int)floor(" + argument(0)->toCText() + "))";
}

CodeValue* FloorFunc::generateCode(std::string& code, unsigned next)
{
    return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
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

// ---- cos, sin, tan

std::string CosFunc::toCText() const
{
    return callText("cos", *this);
}

CodeValue* CosFunc::generateCode(std::string& code, unsigned next)
{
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
    return emitUnaryFunctionCode(code, next, argument(0), temporaries(), "tan", "cos", true);
}

// ---- acos, asin, atan, atan2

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

// ---- cosh, sinh, acosh, asinh, atanh

std::string CoshFunc::toCText() const
{
    return callText("cosh", *this);
}

CodeValue* CoshFunc::generateCode(std::string& code, unsigned next)
{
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
    return emitInverseBlock(code, next, argument(0), temporaries(), "acosh",
        [](const std::string& x, const std::string& self) {
            return "{\n    double _k = ((" + self + " > 0.0) ? 1.0 : -1.0)*sqrt(" + x + "*" + x +
                "-1.0);\n";
        });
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

// ---- ln and log10

std::string LogFunc::toCText() const
{
    return callPrefix() + argument(0)->toCText() + ")";
}

CodeValue* LogFunc::generateCode(std::string& code, unsigned next)
{
    return emitLogarithm(
        code, next, argument(0), temporaries(), callPrefix(), "_t%d_d%s = (%s)/(M_LN10*%s);\n");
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

} // namespace VLX
