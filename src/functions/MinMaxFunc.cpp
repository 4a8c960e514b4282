// min and max calls: construction and copy (a copy of a clamp is a clamp), folding, plain C, the
// if/else block of C with derivatives and the derivative tree.
#include "functions/MinMaxFunc.h"

#include <cstring>
#include <memory>
#include <set>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/WrapperExpr.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"

namespace VLX {

MinMaxFunc::MinMaxFunc(TreeHost* context, ExprList* arguments, const char* name,
    const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, name, 2, arguments, location, owner),
      comparison_(name != nullptr && std::strcmp(name, "max") == 0 ? '>' : '<')
{
}

GenericExpr* MinMaxFunc::clone(const SubstitutionMap& map) const
{
    auto* copy = new MinMaxFunc(
        context(), cloneArguments(map), comparison_ == '>' ? "max" : "min", location(), parent());
    copy->isClamp_ = isClamp_;
    return copy;
}

ValueType MinMaxFunc::valueType() const
{
    ValueType a = argument(0)->valueType();
    ValueType b = argument(1)->valueType();
    return a > b ? a : b;
}

double MinMaxFunc::evaluateConstant() const
{
    double a = argument(0)->evaluateConstant();
    double b = argument(1)->evaluateConstant();
    bool first = comparison_ == '>' ? a > b : a < b;
    return first ? a : b;
}

std::string MinMaxFunc::toCText() const
{
    std::string a = argument(0)->toCText();
    std::string b = argument(1)->toCText();
    return "((" + a + " " + comparison_ + " " + b + ") ? (" + a + ") : (" + b + "))";
}

CodeValue* MinMaxFunc::generateCode(std::string& code, unsigned next)
{
    if (!argument(0)->isBiasDependent() && !argument(1)->isBiasDependent())
        return new CodeValue(toCTextWithOperatorCode(code), static_cast<int>(next));
    std::string firstCode;
    std::string secondCode;
    std::unique_ptr<CodeValue> a(argument(0)->generateCode(firstCode, next + 1));
    std::unique_ptr<CodeValue> b(
        argument(1)->generateCode(secondCode, static_cast<unsigned>(a->nextTemp()) + 1));
    code += firstCode;
    code += secondCode;
    std::set<std::string> unknowns;
    for (const CodeValue* value : {a.get(), b.get()})
        if (value->derivatives())
            for (const auto& entry : *value->derivatives()) unknowns.insert(entry.first);
    int n = static_cast<int>(next);
    auto branch = [&](const CodeValue& value) {
        code += scratchFormat("_t%d = %s;\n", n, value.text().c_str());
        for (const std::string& u : unknowns) {
            if (value.hasDerivative(u))
                code += scratchFormat(
                    "_t%d_d%s = (%s);\n", n, u.c_str(), value.derivatives()->at(u).c_str());
            else
                code += scratchFormat("_t%d_d%s = 0.0;\n", n, u.c_str());
        }
    };
    code += "if(" + a->text() + comparison_ + b->text() + ")\n{\n";
    branch(*a);
    code += "}\nelse\n{\n";
    branch(*b);
    code += "}\n";
    auto* result = new CodeValue(newTemp(temporaries(), n), n + 1);
    for (const std::string& u : unknowns)
        result->setDerivative(u, newDerivativeTemp(temporaries(), n, u));
    return result;
}

GenericExpr* MinMaxFunc::derivative(const GenericExpr* by) const
{
    std::unique_ptr<GenericExpr> da(argument(0)->derivative(by));
    std::unique_ptr<GenericExpr> db(argument(1)->derivative(by));
    if (!da && !db) return nullptr;
    if (!da) da.reset(new RealConst(context(), "0", location(), parent()));
    if (!db) db.reset(new RealConst(context(), "0", location(), parent()));
    const char* op = comparison_ == '>' ? ">" : "<";
    auto* condition =
        new BooleanOperation(context(), WrapperExpr::reference(context(), parent(), argument(0)),
            op, WrapperExpr::reference(context(), parent(), argument(1)), location(), parent());
    return new QuestionColon(
        context(), condition, da.release(), db.release(), location(), parent());
}

} // namespace VLX
