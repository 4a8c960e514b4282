// The C of exp and limexp: the protected, linearised and plain text of exp, the runtime-object
// text of limexp, the code of both with their derivative temporaries, and the call that creates
// limexp's runtime object.
#include <memory>
#include <string>
#include <utility>

#include "ast/expr/ExprPredicates.h"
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
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The limit of the linearised exp; 0 when unset (a negative limit counts as unset).
double softExpLimit(TreeHost* context)
{
    // Without a context there are no settings to read, so the limit counts as unset.
    if (context == nullptr) return 0.0;
    double limit = context->session().options().settings().maxSoftExpArg();
    return limit > 0.0 ? limit : 0.0;
}

// The limit as the generated C prints it; every digit is kept so that the value matches the
// module's exp of the full limit.
std::string limitText(double limit)
{
    // Seventeen significant digits are enough to read a double back unchanged; 0.1 prints as
    // 0.10000000000000001.
    return scratchFormat("%.17g", limit);
}

// One matching node is enough for ExpFunc::generateCode to give up the protected form; toCText
// does not ask this question.
bool containsAnalogOperator(GenericExpr* expression)
{
    ExprCollection found;
    expression->collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return node.asAnalogOperator() != nullptr;
    });
    return !found.empty();
}

// The line that sets temporary t to the value's expression and one line per unknown of V
// multiplying its derivative by the factor, all after the indent; the temporaries are declared
// and the result holds them.
CodeValue* emitScaledDerivatives(std::string& code, int t, const CodeValue& value,
    TempNameRegistry* temporaries, const std::string& valueText, const char* indent,
    const std::string& factor)
{
    const std::string number = std::to_string(t);
    CWriter out(code);
    // The value line must come before the derivative lines because their factor is a result of it:
    // _t itself for the library call, exp_deriv or the limexp cache for the other forms.
    out.line({indent, "_t", number, " = ", valueText, ";"});
    auto* result = new CodeValue(newTemp(temporaries, t), value.nextTemp());
    if (const DerivativeMap* derivatives = value.derivatives()) {
        for (const auto& entry : *derivatives) {
            // With t 4, unknown x, stored derivative g and factor _t4, this writes _t4_dx =
            // _t4*(g);
            out.line(
                {indent, "_t", number, "_d", entry.first, " = ", factor, "*(", entry.second, ");"});
            result->setDerivative(entry.first, newDerivativeTemp(temporaries, t, entry.first));
        }
    }
    return result;
}

// exp with the C library call: the value in a temporary, each derivative scaled by it.
CodeValue* emitLibraryExp(std::string& code, unsigned next, GenericExpr* argument,
    TempNameRegistry* temporaries, const char* function)
{
    bool dependent = argument->isBiasDependent();
    // A bias-dependent argument numbers its temporaries from next + 1, which leaves next for this
    // result: with next 5 the result is _t5 and the argument starts at _t6. Otherwise no temporary
    // is taken and the argument starts at next itself. The argument's own statements land in the
    // code before the line that uses them.
    std::unique_ptr<CodeValue> value(argument->generateCode(code, dependent ? next + 1 : next));
    int t = static_cast<int>(next);
    // An argument that is not bias dependent needs no statement: the call itself becomes the
    // value's text, without derivatives.
    if (!dependent)
        return new CodeValue(
            scratchFormat("%s(%s)", function, value->text().c_str()), value->nextTemp());
    return emitScaledDerivatives(code, t, *value, temporaries,
        scratchFormat("%s(%s)", function, value->text().c_str()), "", "_t" + std::to_string(t));
}

} // namespace

// ---- exp

std::string ExpFunc::toCText() const
{
    std::string x = argument(0)->toCText();
    double limit = softExpLimit(context());
    // Both conditions are needed for the linearised text; a protected exp without a limit and an
    // unprotected exp both read as VLX_exp_FP.
    if (isProtected_ && limit > 0.0)
        return "VLX_linExp(" + x + ", " + limitText(limit) + ", __sExpMax)";
    return "VLX_exp_FP(" + x + ")";
}

CodeValue* ExpFunc::generateCode(std::string& code, unsigned next)
{
    GenericExpr* x = argument(0);
    // Chooses among three forms. Protected with a positive limit is linearised, protected without
    // a limit uses VLX_exp_FP, and the rest call the C library's exp whatever the limit is. An
    // analog operator in the argument makes a protected exp count as unprotected here.
    bool protectedForm = isProtected_ && !containsAnalogOperator(x);
    double limit = softExpLimit(context());
    if (limit > 0.0 && protectedForm) return emitLinearized(code, next, limit);
    if (!protectedForm) return emitLibraryExp(code, next, x, temporaries(), "exp");
    bool dependent = x->isBiasDependent();
    std::unique_ptr<CodeValue> value(x->generateCode(code, dependent ? next + 1 : next));
    if (!dependent)
        return new CodeValue(
            scratchFormat("VLX_exp_FP(%s)", value->text().c_str()), value->nextTemp());
    int t = static_cast<int>(next);
    CWriter out(code);
    // The braces give exp_deriv a scope of its own, so several exps in one function can each
    // declare it. The argument's statements are already written, so they stay outside the block.
    out.openBrace({" /* exp with max limit protection */ "});
    out.line({"    double exp_deriv = 0.0; "});
    CodeValue* result = emitScaledDerivatives(code, t, *value, temporaries(),
        scratchFormat("VLX_exp_FP_deriv(%s, &%s)", value->text().c_str(), "exp_deriv"), "    ",
        "exp_deriv");
    out.close({" /* end of exp with max limit protection */ "});
    return result;
}

// Reached only with a limit above zero. Numbering follows the same scheme as the other forms, with
// next reserved for the result when the argument is bias dependent. The limit text goes into the
// call either way, but only the dependent form also passes the address of exp_deriv, which then
// scales each derivative.
CodeValue* ExpFunc::emitLinearized(std::string& code, unsigned next, double limit)
{
    GenericExpr* x = argument(0);
    bool dependent = x->isBiasDependent();
    std::unique_ptr<CodeValue> value(x->generateCode(code, dependent ? next + 1 : next));
    std::string l = limitText(limit);
    if (!dependent)
        return new CodeValue(
            "VLX_linExp(" + value->text() + ", " + l + ", __sExpMax)", value->nextTemp());
    int t = static_cast<int>(next);
    CWriter out(code);
    out.openBrace({" /* linearized exp */ "});
    out.line({"    double exp_deriv = 0.0; "});
    CodeValue* result = emitScaledDerivatives(code, t, *value, temporaries(),
        scratchFormat("VLX_linExp_deriv(%s, &%s, %s, __sExpMax)", value->text().c_str(),
            "exp_deriv", l.c_str()),
        "    ", "exp_deriv");
    out.close({" /* end of linearized exp */ "});
    return result;
}

// ---- limexp

std::string LimexpFunc::toCText() const
{
    std::string x = argument(0)->toCText();
    // Plain exp serves when the argument is not bias dependent or no index was assigned, so a
    // negative index never reaches a subscript.
    if (!argument(0)->isBiasDependent() || limexpIndex_ < 0) return "exp(" + x + ")";
    std::string n = std::to_string(limexpIndex_);
    if (usesEvaluationOptimization(*this))
        return "VLX_softExp(" + x + ", &realVars[_LIMEXP_CACHE_" + n + "])";
    // The same object supplies the function and is passed to it as the last argument.
    return "(pInst->pLimexps[" + n + "]->pEvalFunc)(" + x + ", pInst->pLimexps[" + n + "])";
}

CodeValue* LimexpFunc::generateCode(std::string& code, unsigned next)
{
    GenericExpr* x = argument(0);
    // Without an index there is no cache or runtime object to take the derivative from, so limexp
    // falls back to the library exp, whose value is its own derivative.
    if (limexpIndex_ < 0) return emitLibraryExp(code, next, x, temporaries(), "exp");
    bool dependent = x->isBiasDependent();
    std::unique_ptr<CodeValue> value(x->generateCode(code, dependent ? next + 1 : next));
    if (!dependent)
        return new CodeValue(scratchFormat("exp(%s)", value->text().c_str()), value->nextTemp());
    int t = static_cast<int>(next);
    int n = limexpIndex_;
    // Points into the text held by value, so value must stay alive and its text unchanged until
    // the calls below are formatted.
    const char* v = value->text().c_str();
    // The slot handed to VLX_softExp is also the derivative factor: with index 2, each derivative
    // line multiplies by realVars[_LIMEXP_CACHE_2] after the value line has made the call.
    if (usesEvaluationOptimization(*this)) {
        return emitScaledDerivatives(code, t, *value, temporaries(),
            scratchFormat("VLX_softExp(%s, &realVars[_LIMEXP_CACHE_%d])", v, n), "",
            scratchFormat("realVars[_LIMEXP_CACHE_%d]", n));
    }
    // Here the factor is _cacheDeriv of the very object passed to the call, so again the value
    // line has to run first.
    return emitScaledDerivatives(code, t, *value, temporaries(),
        scratchFormat("(pInst->pLimexps[%d]->pEvalFunc)(%s, pInst->pLimexps[%d])", n, v, n), "",
        scratchFormat("(pInst->pLimexps[%d]->_cacheDeriv)", n));
}

std::string LimexpFunc::setupCallText() const
{
    DependencyLevelMap levels = argument(0)->dependencyLevels();
    // An argument without dependencies gets the text 0 in place of a creating call.
    if (levels.empty()) return "0";
    ModuleRep* module = enclosingModule(this);
    // Only a single dependency at level 0 that is not an operator temporary can be given as a pair
    // of nodes, and the module is needed to look up and mangle their names. Any other argument
    // gets the call with zeros for the flag and both nodes.
    if (levels.size() == 1 && levels.begin()->second == 0 &&
        !isOperatorTempName(levels.begin()->first) && module != nullptr) {
        std::pair<std::string, std::string> nodes = module->dependencyName(levels.begin()->first);
        return "VLX_createLimexp(pInst, 1, " +
            module->getMangledSymbolName(nodes.first.c_str(), nullptr) + ", " +
            module->getMangledSymbolName(nodes.second.c_str(), nullptr) + ")";
    }
    return "VLX_createLimexp(pInst, 0, 0, 0)";
}

} // namespace VLX
