// The analog operators: construction with the argument-count checks of the operator table,
// copies, the answers of the expression interface every operator shares, registration under a
// state name, and ddt. The other operators have their own files; their C texts and code with
// derivatives and the dependency answers live with the code generator and the data flow.
#include "driver/ground/TreeHost.h"
#include "functions/AnalogOperator.h"

#include <cstdio>

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprAction.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/TopStmntContainer.h"
#include "config/AmsConfig.h"
#include "driver/ground/AnalogOperatorTable.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "functions/ArrayOrId.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

// Implements what the analog operators share, then the places where ddt differs. Construction
// looks the name up in the operator table, and that row supplies the argument bounds, the runtime
// kind and the flag pattern used later. Binding in a module registers the operator for a state
// name and then binds its arguments, while paramsets and analog functions refuse it. Later walks
// mostly follow the role arguments given by the derived class, but binding and the context check
// cover the whole written list. Jacobian registration uses the state name, so it has to come after
// binding.
AnalogOperator::AnalogOperator(TreeHost* context, const char* name, ExprList* arguments,
    const SourceLocation& location, StatementRep* scope, bool referenced)
    : GenericExpr(context, nullptr, location), name_(name != nullptr ? name : ""),
      row_(analogOperatorRow(name_)), arguments_(arguments != nullptr ? arguments : new ExprList),
      referenced_(referenced)
{
    setScope(scope);
}

AnalogOperator::~AnalogOperator()
{
    deleteExprList(arguments_);
}

const AnalogOperatorRow& AnalogOperator::row() const
{
    // The constructor accepts a name without a row silently, so the error appears at the first use
    // of the row. For ddt that is the count check in its own constructor.
    if (row_ == nullptr) {
        const std::string what = "the analog operator '" + name_ + "'";
        raiseCompileError(location(), VLX_MSG(InternalNotAvailable), "the table row", what.c_str());
    }
    return *row_;
}

const char* AnalogOperator::countMessage() const
{
    const MessageEntry* message = row().countMessage;
    if (message == nullptr) {
        const std::string what = "the analog operator '" + name_ + "'";
        raiseCompileError(
            location(), VLX_MSG(InternalNotAvailable), "the count message", what.c_str());
    }
    return message->format;
}

void AnalogOperator::checkArgumentCount()
{
    int count = static_cast<int>(arguments_->size());
    // Both bounds are inclusive, and omitted arguments count because they hold a null entry: ddt(,
    // tol) has a count of 2.
    if (count >= row().fewest && count <= row().most) return;
    // The list goes with the half-built node.
    raiseCompileError(location(), "%s", countMessage());
}

ExprList* AnalogOperator::cloneArguments(const SubstitutionMap& map) const
{
    return cloneExprList(arguments_, map);
}

std::string AnalogOperator::operatorName() const
{
    return row().kind;
}

int AnalogOperator::checkEvalOptSupport(std::string& reason) const
{
    reason = "[line " + std::to_string(location().beginLine) + "] " + operatorName() +
        " is not supported.";
    return EvalOptNotSupported;
}

void AnalogOperator::applyPostOrder(ExprAction& action)
{
    // Arguments go first and the operator last, so the action sees nested operators before the one
    // around them. A written argument without a role, such as ddt's tolerance, is not visited.
    for (GenericExpr* argument : argumentExpressions())
        if (argument != nullptr) argument->applyPostOrder(action);
    action.apply(*this);
}

void AnalogOperator::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    raiseCompileError(location(), VLX_MSG(AnalogOperatorsForbiddenInside));
}

void AnalogOperator::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    raiseCompileError(location(), VLX_MSG(AnalogOperatorsForbiddenInsideFunctions));
}

void AnalogOperator::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    if (ModuleRep* module = enclosingModule(this)) {
        // Binding again discards the old index before the module assigns one. With kind ddt and
        // index 3 the state name is _opddt3.
        index_ = -1;
        stateName_ = module->addAnalogOperator(this, operatorName());
    }
    // Arguments are bound after registration, so in ddt(idt(x)) the outer ddt is registered before
    // the idt. Without an enclosing module they are still bound, but the operator gets no state
    // name from this call.
    bindArguments(scope, owner);
}

void AnalogOperator::bindArguments(StatementRep* scope, TopItem* owner)
{
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr) argument->bindInModule(scope, owner);
    // Checked after the loop, so that valueType() is asked of bound arguments.
    rejectStringValues(plainValueArguments());
}

void AnalogOperator::rejectStringValues(const ExprList& values)
{
    // The error is placed at the offending argument, not at the operator.
    for (GenericExpr* value : values)
        if (value != nullptr && value->valueType() == ValueString)
            raiseCompileError(value->location(), VLX_MSG(StringValuesNotAllowed));
}

void AnalogOperator::checkStaticContext(StatementRep* statement) const
{
    // A missing statement is refused in the same way as one outside a static context.
    if (statement == nullptr || !statement->inStaticContext())
        raiseCompileError(location(), VLX_MSG(AnalogOperatorsForbiddenContext));
}

void AnalogOperator::checkStatementContext(StatementRep* statement)
{
    checkStaticContext(statement);
    for (GenericExpr* argument : *arguments_)
        if (argument != nullptr) argument->checkStatementContext(statement);
}

void AnalogOperator::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    // The node is offered before its arguments, the reverse of applyPostOrder.
    collectNode(found, predicate);
    for (GenericExpr* argument : argumentExpressions())
        if (argument != nullptr) argument->collectMatching(found, predicate);
}

void AnalogOperator::propagateFlagsToArguments(const DefinitionTable& definitions)
{
    // Each time: the definitions the arguments read may have grown since (see
    // propagateDependencyFlags).
    GenericExpr* input = operand();
    propagateDependencyFlags(input, definitions, 2u, 64u);
    const OperatorArgumentFlags flags = row().flags;
    // A delay line reads its arguments by position from the written list. The size tests allow for
    // an omitted maximum: absdelay(x, td) stops after all[1].
    if (flags == OperatorArgumentFlags::DelayLine) {
        const ExprList& all = arguments();
        if (all.size() > 1) propagateDependencyFlags(all[1], definitions, 2u, 992u);
        if (all.size() > 2) propagateDependencyFlags(all[2], definitions, 2u, 0u);
        return;
    }
    // Rows with any other pattern are finished once the operand has its flags.
    if (flags != OperatorArgumentFlags::EveryArgument) return;
    // Every argument as written, and the role arguments binding settles (the time arguments
    // of the z-domain filters); one already widened takes nothing new.
    for (const ExprList& list : {arguments(), argumentExpressions()})
        for (GenericExpr* argument : list)
            if (argument != input) propagateDependencyFlags(argument, definitions, 2u, 0u);
    // Does nothing unless the operator overrides it, as the Laplace and z-domain filters do.
    propagateFlagsToCoefficients(definitions);
}

void AnalogOperator::propagateFlagsToArray(
    const ArrayOrId& array, const Symbol* symbol, const DefinitionTable& definitions) const
{
    // A named array passes the flag to its definitions only when the name resolved to a real array
    // variable; other symbols and unresolved names are skipped. An array written in place passes
    // it through its expression.
    if (array.name != nullptr) {
        if (symbol != nullptr && symbol->kind() == SymbolRealArray)
            propagateFlagsToDefinitions(symbol->key(), definitions, 2u, 0u, consoleOf(context()));
    } else {
        propagateDependencyFlags(array.expression.get(), definitions, 2u, 0u);
    }
    // The range bounds are expressions of their own, so they take the flag in both cases.
    propagateDependencyFlags(array.low.get(), definitions, 2u, 0u);
    propagateDependencyFlags(array.high.get(), definitions, 2u, 0u);
}

void AnalogOperator::collectWrittenVariables(ExprCollection& written)
{
    for (GenericExpr* argument : argumentExpressions())
        if (argument != nullptr) argument->collectWrittenVariables(written);
}

void AnalogOperator::markNestedOperators(ModuleRep& module)
{
    GenericExpr* inner = operand();
    if (inner == nullptr) return;
    // Nested operators are found by the temporary names among the operand's dependencies, not by
    // walking the tree. Operators in the other arguments are not marked here.
    for (const auto& entry : inner->dependencyLevels())
        if (isOperatorTempName(entry.first)) module.markOperatorReferenced(entry.first, true);
}

std::string AnalogOperator::formatG16(double value)
{
    // The first call only measures and the second writes. For 0.5 the length is 3, the buffer
    // holds 4 characters with the terminator, and the resize cuts it back to 3. A failed
    // measurement gives an empty string.
    int length = std::snprintf(nullptr, 0, "%.16g", value);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%.16g", value);
    text.resize(static_cast<size_t>(length));
    return text;
}

double AnalogOperator::unitDefaultTransition() const
{
    TreeHost* parse = context();
    return parse != nullptr ? parse->unit().defaultTransition() : 0.0;
}

void AnalogOperator::registerJacobianEntries(ModuleRep& module)
{
    // The flag is true only for a dependency level of exactly 1.
    for (const auto& entry : operandDependencies())
        module.noteOperatorBranch(stateName_, entry.first, entry.second == 1);
}

// ---- ddt

ddtCall::ddtCall(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, StatementRep* scope)
    : AnalogOperator(context, "ddt", arguments, location, scope, false)
{
    // The count check has to come first, because front() needs a list that is not empty. The
    // parameter hides the arguments() method, hence the this-> below.
    checkArgumentCount();
    // An empty first position, ddt(, tol), is no operand.
    if (this->arguments().front() == nullptr)
        raiseCompileError(location, VLX_MSG(DdtOperatorCalledOne));
}

int ddtCall::checkEvalOptSupport(std::string&) const
{
    return EvalOptSupported;
}

void ddtCall::checkStatementContext(StatementRep* statement)
{
    // A ddt starts unreferenced, which makes it a charge ddt. Noise in the operand ends that, and
    // from here on it is treated as having a state of its own.
    if (!operand()->noiseSources().empty()) setReferenced();
    checkStaticContext(statement);
    for (GenericExpr* argument : arguments())
        if (argument != nullptr) argument->checkStatementContext(statement);
    TreeHost* parse = context();
    // The remaining steps matter only for compiled topology: they find out whether the ddt sits
    // under nothing but genvar conditions and sequence blocks.
    if (parse == nullptr || !parse->session().options().settings().compiledTopology()) return;
    if (scope() == nullptr) return;
    const StatementRep* top = scope()->topContainer();
    std::vector<GenericExpr*> conditions;
    // Climbs from the parent of the scope towards the top container. Conditions are held locally
    // until the top is reached, so a path that meets a loop or an ordinary condition registers
    // nothing, even if genvar conditions were found below it.
    for (StatementRep* at = scope()->parentStatement(); at != nullptr; at = at->parentStatement()) {
        if (at == top) {
            ModuleRep* module = enclosingModule(this);
            for (GenericExpr* condition : conditions)
                if (module != nullptr) module->addStructuralExpression(condition);
            // A ddt reached through sequence blocks alone has no conditions and is left unmarked.
            if (!conditions.empty()) setConditionallyStructural();
            return;
        }
        if (auto* branch = dynamic_cast<CondStmnt*>(at)) {
            if (branch->condition() == nullptr || !branch->condition()->isGenvarExpression())
                return;
            conditions.push_back(branch->condition());
        } else if (!at->isSequenceBlock()) {
            return;
        }
    }
}

GenericExpr* ddtCall::clone(const SubstitutionMap& map) const
{
    // For a charge ddt the map may supply a replacement for the whole node, which is then copied
    // in its place. A referenced ddt never takes this route.
    if (isChargeDdt()) {
        auto found = map.find(" _Q");
        if (found != map.end()) return cloneExpr(found->second);
    }
    // The copy keeps the scope but starts unreferenced, with no state name or index, until it is
    // bound and checked itself.
    return new ddtCall(context(), cloneArguments(map), location(), scope());
}

bool ddtCall::inOperatorEvalBlock() const
{
    ModuleRep* module = enclosingModule(this);
    return module != nullptr && module->isEmittingEvalBlock();
}

std::string ddtCall::ownStateDerivativeText() const
{
    // A charge ddt's value is the charge's own unknown.
    if (!referenced()) return "1.0";
    // For state _opddt3 this gives VLX_IBR_ddt_scale(pPrivateInfo->__opddt3), with two underscores
    // because the prefix and the name each bring one. In the evaluation block the text reads an
    // argData entry instead and keeps the call as a C comment.
    const std::string scale = "VLX_IBR_ddt_scale(" + stateReference() + ")";
    return inOperatorEvalBlock() ? "argData[_one_div_by_ddt_scale] /* " + scale + " */" : scale;
}

bool ddtCall::isNoiseBranchDdt() const
{
    ModuleRep* module = enclosingModule(this);
    // The order matters: the module and context pointers are tested before anything is read
    // through them.
    return module != nullptr && module->evalOptimisation() && context() != nullptr &&
        context()->session().config().noStateVarForDdtNoise && !operand()->noiseSources().empty() &&
        operand()->dependencyLevels().empty();
}

void ddtCall::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    // No null test is needed, unlike in the base class, because the constructor refuses a ddt
    // without an operand.
    operand()->collectMatching(found, predicate);
}

void ddtCall::registerJacobianEntries(ModuleRep& module)
{
    // A charge ddt has no operator state to register entries for.
    if (!referenced()) return;
    for (const auto& entry : operandDependencies())
        module.noteDdtOperatorBranch(stateName(), entry.first, entry.second == 1);
}

// Analog operators enter as values.
bool AnalogOperator::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

bool ddtCall::accept(ExprVisitor& visitor)
{
    // Same body as the base, but *this is passed with the static type ddtCall.
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
