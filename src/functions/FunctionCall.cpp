// Function calls: the argument checks every call makes at construction, and the argument
// clamps of the math functions whose C counterparts leave their safe range.
#include "driver/ground/TreeHost.h"
#include "functions/FunctionCall.h"

#include "ast/expr/ExprAction.h"
#include "driver/ground/MessageCatalogue.h"
#include <cstdio>

#include "ast/expr/ExprAcceptDispatch.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/session/Session.h"
#include "ast/expr/RealConst.h"
#include "functions/MinMaxFunc.h"

namespace VLX {

// Owns the argument list of a call and answers most questions about the call by asking its
// arguments. The constructor refuses a wrong count or a null entry, and binding passes the scope
// down to the arguments before type-checking them. Queries such as isNumericLiteral need every
// argument to agree, whereas bias dependence needs just one. The clamp and guard methods rewrite
// slot 0 of the same list, so later walks meet the wrapping node there, with the original argument
// inside it.
FunctionCall::FunctionCall(TreeHost* context, const char* name, int expectedCount,
    ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : GenericExpr(context, owner, location), name_(name ? name : ""), expectedCount_(expectedCount),
      arguments_(arguments ? arguments : new ExprList)
{
    int received = static_cast<int>(arguments_->size());
    if (received != expectedCount_) {
        // The destructor does not run for an object whose constructor throws, so the list is freed
        // by hand first. The count was saved beforehand because the message still needs it: a null
        // list where one argument is expected reports 0 received.
        deleteExprList(arguments_);
        raiseCompileError(
            location, VLX_MSG(ExpectedArgumentSFunction), expectedCount_, name_.c_str(), received);
    }
    for (GenericExpr* argument : *arguments_) {
        if (!argument) {
            deleteExprList(arguments_);
            raiseCompileError(location, VLX_MSG(NullArgumentsNotAllowed), name_.c_str());
        }
    }
    // If nesting an operand throws, unwinding destroys the members but not what the raw list
    // pointer refers to, so the list is deleted before the exception continues.
    try {
        for (GenericExpr* argument : *arguments_) nestOperand(argument);
    } catch (...) {
        deleteExprList(arguments_);
        throw;
    }
}

// Puts the argument into a new list of one and delegates. A null argument therefore passes the
// count check with size 1 and is refused by the null check.
FunctionCall::FunctionCall(TreeHost* context, const char* name, GenericExpr* argument,
    const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, name, 1, new ExprList {argument}, location, owner)
{
}

FunctionCall::~FunctionCall()
{
    deleteExprList(arguments_);
}

void FunctionCall::applyPostOrder(ExprAction& action)
{
    // For f(g(x)) the action sees x, then g, then f, so it can rely on the operands having been
    // handled before the call that uses them.
    for (GenericExpr* argument : *arguments_)
        if (argument) argument->applyPostOrder(action);
    action.apply(*this);
}

void FunctionCall::collectWrittenVariables(ExprCollection& written)
{
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr) argument->collectWrittenVariables(written);
}

bool FunctionCall::isNumericLiteral() const
{
    // A call without arguments answers true, as do the three similar queries below; a null entry
    // makes the answer false.
    for (GenericExpr* argument : *arguments_)
        if (argument == nullptr || !argument->isNumericLiteral()) return false;
    return true;
}

bool FunctionCall::isStaticUnder(StaticQuery query) const
{
    for (GenericExpr* argument : *arguments_)
        if (argument == nullptr || !argument->isStaticUnder(query)) return false;
    return true;
}

bool FunctionCall::isGenvarExpression() const
{
    for (GenericExpr* argument : *arguments_)
        if (argument == nullptr || !argument->isGenvarExpression()) return false;
    return true;
}

bool FunctionCall::isInvariant() const
{
    for (GenericExpr* argument : *arguments_)
        if (argument == nullptr || !argument->isInvariant()) return false;
    return true;
}

void FunctionCall::registerDependencies()
{
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr) argument->registerDependencies();
}

void FunctionCall::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr) argument->bindInParamset(scope, owner);
    // Comes last so that valueType is asked of arguments already bound in this scope; the other
    // two bind methods keep the same order.
    typeCheck();
}

void FunctionCall::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr) argument->bindInAnalogFunction(scope, owner);
    typeCheck();
}

void FunctionCall::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr) argument->bindInModule(scope, owner);
    typeCheck();
}

void FunctionCall::checkStatementContext(StatementRep* statement)
{
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr) argument->checkStatementContext(statement);
}

DependencyLevelMap FunctionCall::dependencyLevels() const
{
    // Every unknown of an argument is a nonlinear one of the call; the argument's entries move
    // over without copying their names.
    DependencyLevelMap levels;
    for (GenericExpr* argument : *arguments_) {
        if (argument == nullptr) continue;
        DependencyLevelMap own = argument->dependencyLevels();
        // A name already in levels stays behind in own, and its level there is lost. That does no
        // harm because the loop below overwrites them all: {a:0} merged with {a:1, b:0} ends as
        // {a:1, b:1}.
        levels.merge(own);
    }
    for (auto& entry : levels) entry.second = 1;
    return levels;
}

NoiseSourceSet FunctionCall::noiseSources() const
{
    NoiseSourceSet sources;
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr) mergeNoiseSources(sources, argument->noiseSources());
    return sources;
}

bool FunctionCall::isBiasDependent() const
{
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr && argument->isBiasDependent()) return true;
    return false;
}

std::string FunctionCall::toSourceText() const
{
    // Uses the stored name, not the virtual name(), so an override of name() does not change the
    // source text.
    std::string text = name_ + "(";
    for (size_t i = 0; i < arguments_->size(); ++i) {
        if (i > 0) text += " ,";
        if ((*arguments_)[i] != nullptr) text += (*arguments_)[i]->toSourceText();
    }
    return text + ")";
}

void FunctionCall::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    // The call is offered before its arguments, so outer matches precede inner ones, the reverse
    // of applyPostOrder.
    collectNode(found, predicate);
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr) argument->collectMatching(found, predicate);
}

void FunctionCall::typeCheck()
{
    for (GenericExpr* argument : *arguments_) {
        if (argument != nullptr && argument->valueType() == ValueString)
            raiseCompileError(
                argument->location(), VLX_MSG(FunctionReceivedStringArgument), name_.c_str());
    }
}

ExprList* FunctionCall::cloneArguments(const SubstitutionMap& map) const
{
    // The new list belongs to the caller, normally to be handed to the constructor of the copy,
    // which takes it over.
    return cloneExprList(arguments_, map);
}

namespace {

bool fpProtectionOn(TreeHost* context)
{
    return context == nullptr || context->session().options().settings().fpProtection();
}

} // namespace

void FunctionCall::clampArgument(double low, double high)
{
    // Without this test a repeated call would nest one clamp inside another. It also means that
    // the bounds of the first clamp stay and later ones are ignored.
    if (arguments_->empty() || isArgumentClamp(arguments_->front())) return;
    // The second wrap encloses the node made by the first, giving min(max(x, low), high). With low
    // -100 and high 80, x = 900 passes the max unchanged and the min returns 80.
    wrapFirstArgument(low, nullptr, "max", true);
    wrapFirstArgument(high, nullptr, "min", true);
}

void FunctionCall::clampArgumentBelow(double low)
{
    if (arguments_->empty() || isArgumentClamp(arguments_->front())) return;
    wrapFirstArgument(low, nullptr, "max", true);
}

void FunctionCall::guardArgument()
{
    // Zero and negative values become 1e-300, while x = 2 stays 2. The bound is given as text so
    // that it is not printed with all its digits.
    wrapFirstArgument(1e-300, "1e-300", "max", false);
}

void FunctionCall::wrapFirstArgument(
    double bound, const char* boundText, const char* name, bool clamp)
{
    if (!fpProtectionOn(context()) || arguments_->empty()) return;
    GenericExpr* first = arguments_->front();
    std::string text;
    if (boundText != nullptr) {
        text = boundText;
    } else {
        // The first snprintf only measures. For 80 the text is 8.0000000000000000e+01, 22
        // characters, so 23 are reserved for the terminating null, which the resize then drops.
        // Seventeen significant digits are enough to read the same double back.
        text.assign(std::snprintf(nullptr, 0, "%.16e", bound) + 1, '\0');
        std::snprintf(&text[0], text.size(), "%.16e", bound);
        text.resize(text.size() - 1);
    }
    // A clamp stands where its argument stands; the guard where the call stands.
    SourceLocation at = clamp ? first->location() : location();
    TopItem* owner = clamp ? nullptr : parent();
    // The old argument moves into the new list, so slot 0 must be overwritten below or two lists
    // would hold it. The bound's text is interned because the local string ends with this method.
    auto* list =
        new ExprList {first, new RealConst(context(), context()->internText(text), at, owner)};
    auto* node = new MinMaxFunc(context(), list, name, at, owner);
    if (clamp) node->markClamp();
    (*arguments_)[0] = node;
}

// Function calls, the limiter and user function calls enter as operations.
bool FunctionCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

std::string FunctionCall::toStructureText() const
{
    std::string text = "(" + name();
    for (const GenericExpr* argument : *arguments_) {
        text += " ";
        if (argument) text += argument->toStructureText();
    }
    return text + ")";
}

} // namespace VLX
