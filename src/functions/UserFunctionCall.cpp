// Calls of analog functions: binding against the callee, the argument type check and copies.
#include "functions/UserFunctionCall.h"

#include <atomic>
#include <memory>

#include "ast/expr/ConstSymbol.h"
#include "ast/expr/RealConst.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"
#include "driver/CompilerError.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// Calls are numbered across the whole process so that the temporaries of two expansions never
// meet, whichever modules they come from.
unsigned nextSerialNumber()
{
    static std::atomic<unsigned> counter {0};
    return counter++;
}

} // namespace

UserFunctionCall::UserFunctionCall(ParseContext* context, const char* name, ExprList* arguments,
    const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, name, arguments ? static_cast<int>(arguments->size()) : 0, arguments,
          location, owner),
      writtenName_(name ? name : ""), serialNumber_(nextSerialNumber())
{
}

std::string UserFunctionCall::temporaryPrefix() const
{
    return "_ufnid" + std::to_string(serialNumber_) + "_";
}

std::string UserFunctionCall::name() const
{
    return callee_ && callee_->name() ? std::string(callee_->name()) : std::string();
}

bool UserFunctionCall::isInvariant() const
{
    if (callee_ && (callee_->usesRandom() || callee_->hasSideEffects())) return false;
    for (GenericExpr* argument : arguments())
        if (!argument->isInvariant()) return false;
    return true;
}

void UserFunctionCall::bindInModule(StatementRep* scope, TopItem* owner)
{
    bind(scope, owner, dynamic_cast<ModuleRep*>(owner), false);
}

void UserFunctionCall::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    bind(scope, owner, owner ? enclosingModule(owner) : nullptr, true);
}

void UserFunctionCall::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    raiseCompileError(location(), "Analog function calls are not allowed inside paramsets.");
}

void UserFunctionCall::bind(StatementRep* scope, TopItem* owner, ModuleRep* module, bool inFunction)
{
    if (expansionState_ == 0) expansionState_ = 2;
    recordBinding(scope, owner);
    if (module) moduleCName_ = module->cName();
    callee_ = module ? module->findAnalogFunction(writtenName_) : nullptr;
    if (!callee_) raiseCompileError(location(), "Undefined analog function '%s'.", writtenName_);
    int expected = static_cast<int>(callee_->argumentNames().size());
    int received = static_cast<int>(arguments().size());
    if (expected != received)
        raiseCompileError(location(), "Function '%s' expected %d arguments; received %d.",
            writtenName_, expected, received);
    if (!callee_->isCallable() && expansionState_ != 1)
        raiseCompileError(location(),
            "The user-defined function '%s' has output, inout, or array arguments.\n\tCalls to "
            "such functions are not yet supported from all contexts.",
            writtenName_);
    returnsInteger_ = callee_->returnType() == 1;
    // seam: an expanded call binds its replacement, which comes with inline expansion; the
    // arguments are bound as for a plain call until then.
    for (GenericExpr* argument : arguments()) {
        if (inFunction)
            argument->bindInAnalogFunction(scope, owner);
        else
            argument->bindInModule(scope, owner);
    }
    typeCheck();
    callee_->addCallSite(this);
}

void UserFunctionCall::typeCheck()
{
    if (!callee_) return;
    const ExprList& actuals = arguments();
    for (size_t i = 0; i < actuals.size() && i < callee_->argumentNames().size(); ++i) {
        int kind = callee_->argumentKind(i);
        bool wantsString = kind == SymbolStringFunctionArg || kind == SymbolStringParam;
        if (wantsString && !actuals[i]->isStringValued())
            raiseCompileError(actuals[i]->location(),
                "Expected string-valued expression for argument %d in call to '%s'.",
                static_cast<int>(i + 1), writtenName_);
        if (!wantsString && actuals[i]->isStringValued())
            raiseCompileError(actuals[i]->location(),
                "Expected numeric expression for argument %d in call to '%s'.",
                static_cast<int>(i + 1), writtenName_);
    }
}

GenericExpr* UserFunctionCall::clone(const SubstitutionMap& map) const
{
    return new UserFunctionCall(context(), writtenName_, cloneArguments(map), location(), parent());
}

bool UserFunctionCall::integerFormal(size_t position) const
{
    return callee_ && position < callee_->argumentNames().size() &&
        callee_->argumentKind(position) == SymbolIntegerFunctionArg;
}

std::string UserFunctionCall::argumentText(
    size_t position, const std::string& text, bool real) const
{
    if (integerFormal(position) && real) return "VLX_doubleToInt(" + text + ")";
    return text;
}

DependencyLevelMap UserFunctionCall::dependencyLevels() const
{
    DependencyLevelMap levels;
    for (GenericExpr* argument : arguments())
        for (const auto& entry : argument->dependencyLevels()) levels[entry.first] = 1;
    return levels;
}

bool UserFunctionCall::isBiasDependent() const
{
    if (returnsInteger_) return false;
    for (GenericExpr* argument : arguments())
        if (argument->isBiasDependent()) return true;
    return false;
}

std::string UserFunctionCall::toCText() const
{
    std::string text = "_fnRHS_" + moduleCName_ + "_" + writtenName_ + "(";
    const ExprList& actuals = arguments();
    for (size_t i = 0; i < actuals.size(); ++i) {
        if (i > 0) text += ", ";
        text += integerFormal(i) ? intContextText(*actuals[i]) : actuals[i]->toCText();
    }
    return text + ", ldr, pInst, 0)";
}

CodeValue* UserFunctionCall::generateCode(std::string& code, unsigned next)
{
    int t = static_cast<int>(next);
    if (returnsInteger_) return new CodeValue(toCTextWithOperatorCode(code), t);
    bool dependent = isBiasDependent();
    const ExprList& actuals = arguments();
    std::vector<std::unique_ptr<CodeValue>> values;
    unsigned running = dependent ? next + 1 : next;
    for (GenericExpr* argument : actuals) {
        values.emplace_back(argument->generateCode(code, running));
        running = static_cast<unsigned>(values.back()->nextTemp());
    }
    std::string list;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) list += ", ";
        list += argumentText(i, values[i]->text(), actuals[i]->valueType() == ValueReal);
    }
    std::string function = scratchFormat("_fn_%s_%s(", moduleCName_.c_str(), writtenName_);
    if (!dependent)
        return new CodeValue(function + list + ", 0, ldr, pInst)", static_cast<int>(running));
    code += scratchFormat("{\n    double _drv[%d];\n", static_cast<int>(values.size()));
    code += scratchFormat("    _t%d = ", t) + function + list + ", _drv, ldr, pInst);\n";
    auto* result = new CodeValue(newTemp(temporaries(), t), static_cast<int>(running));
    DependencyLevelMap unknowns = dependencyLevels();
    for (const auto& entry : unknowns) {
        const char* unknown = entry.first.c_str();
        code += scratchFormat("    _t%d_d%s = 0.0;\n", t, unknown);
        result->setDerivative(entry.first, newDerivativeTemp(temporaries(), t, entry.first));
    }
    for (size_t i = 0; i < values.size(); ++i)
        for (const auto& entry : unknowns) {
            const DerivativeMap* derivatives = values[i]->derivatives();
            if (!derivatives) continue;
            auto found = derivatives->find(entry.first);
            if (found == derivatives->end()) continue;
            code += scratchFormat("    _t%d_d%s += _drv[%d]*(%s);\n", t, entry.first.c_str(),
                static_cast<int>(i), found->second.c_str());
        }
    code += "}\n";
    return result;
}

GenericExpr* UserFunctionCall::derivative(const GenericExpr* by) const
{
    if (by == this) return new RealConst(context(), "1.0", location(), parent());
    std::string text = "_fnScalarDeriv_" + moduleCName_ + "_" + writtenName_ + "(";
    const ExprList& actuals = arguments();
    for (size_t i = 0; i < actuals.size(); ++i) {
        if (i > 0) text += ", ";
        if (integerFormal(i)) {
            text += intContextText(*actuals[i]) + ", 0";
            continue;
        }
        text += actuals[i]->toCText();
        std::unique_ptr<GenericExpr> partial(actuals[i]->derivative(by));
        text += partial ? ", " + partial->toCText() : std::string(", 0");
    }
    text += ", ldr, pInst)";
    return new TextualSymbol(context(), text, location(), parent());
}

StackValuePtr UserFunctionCall::toStackValue(DdxContext&)
{
    raiseCompileError(location(),
        "The ddx operator applied to user-defined functions is not yet supported\n\tin this "
        "context.");
}

} // namespace VLX
