// Calls of analog functions: binding against the callee, the argument type check and copies.
#include "driver/ground/TreeHost.h"
#include "functions/UserFunctionCall.h"

#include <memory>

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// Calls are numbered across the whole run so that the temporaries of two expansions never meet,
// whichever modules they come from.
unsigned nextSerialNumber(TreeHost* context, const char* name, const SourceLocation& location)
{
    // The serial number comes from the session, which is reached through the context, so a call
    // built without one is refused here, while the constructor's initialisers still run.
    if (!context)
        raiseCompileError(location, VLX_MSG(InternalCallWithoutParseContext), name ? name : "");
    return context->session().nextFunctionCallSerial();
}

} // namespace

// The count handed to the base is the length of the list itself, with a null list counting as
// zero, so a wrong number of arguments shows only when bind or expand compares it with the callee.
// The written name is kept as a pointer and not copied: its text must outlive the call.
UserFunctionCall::UserFunctionCall(TreeHost* context, const char* name, ExprList* arguments,
    const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, name, arguments ? static_cast<int>(arguments->size()) : 0, arguments,
          location, owner),
      writtenName_(name ? name : ""), serialNumber_(nextSerialNumber(context, name, location))
{
}

// Serial number 7 gives "_ufnid7_". The closing underscore keeps it apart from the prefix of
// number 70, "_ufnid70_". The expansion uses the prefix alone for the result and appends the C
// text of a formal or local for the others.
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
    // This test comes before the replacement is asked: the result temporary knows nothing of the
    // callee, so a random or side-effecting function must be ruled out first. A call without
    // arguments that passes it is invariant.
    if (callee_ && (callee_->usesRandom() || callee_->hasSideEffects())) return false;
    if (replacement_) return replacement_->isInvariant();
    for (GenericExpr* argument : arguments())
        if (!argument->isInvariant()) return false;
    return true;
}

void UserFunctionCall::bindInModule(StatementRep* scope, TopItem* owner)
{
    // An owner that is not a module casts to null, which bind then reports as an undefined
    // function.
    bind(scope, owner, dynamic_cast<ModuleRep*>(owner), false);
}

void UserFunctionCall::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    // Functions are looked up in a module, so a call inside a function searches the one that
    // encloses it.
    bind(scope, owner, owner ? enclosingModule(owner) : nullptr, true);
}

void UserFunctionCall::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    raiseCompileError(location(), VLX_MSG(AnalogFunctionCallsNot));
}

// Binding resolves the callee again each time, also for a call that is already expanded. Such a
// call then binds its result temporary instead of its arguments. Both ways end by filing the call
// with the callee, and the count check precedes both.
void UserFunctionCall::bind(StatementRep* scope, TopItem* owner, ModuleRep* module, bool inFunction)
{
    // Only a fresh call becomes 2. An expanded one keeps 1, which the test of isCallable below
    // relies on.
    if (expansionState_ == 0) expansionState_ = 2;
    recordBinding(scope, owner);
    if (module) moduleCName_ = module->cName();
    callee_ = module ? module->findAnalogFunction(writtenName_) : nullptr;
    if (!callee_) raiseCompileError(location(), VLX_MSG(UndefinedAnalogFunction), writtenName_);
    int expected = static_cast<int>(callee_->argumentNames().size());
    int received = static_cast<int>(arguments().size());
    if (expected != received)
        raiseCompileError(location(), VLX_MSG(FunctionExpectedArgumentsReceived), writtenName_,
            expected, received);
    // A callee that is not callable can only be used through inline expansion; a call that was
    // expanded beforehand passes.
    if (!callee_->isCallable() && expansionState_ != 1)
        raiseCompileError(location(), VLX_MSG(UserDefinedFunctionOutput), writtenName_);
    // This is set ahead of the early return below because valueType and isBiasDependent read it
    // for expanded calls too.
    returnsInteger_ = callee_->returnType() == 1;
    if (replacement_) {
        // The arguments live on, bound, in the statements of the expansion.
        if (inFunction)
            replacement_->bindInAnalogFunction(scope, owner);
        else
            replacement_->bindInModule(scope, owner);
        callee_->addCallSite(this);
        return;
    }
    for (GenericExpr* argument : arguments()) {
        if (inFunction)
            argument->bindInAnalogFunction(scope, owner);
        else
            argument->bindInModule(scope, owner);
    }
    // The types are checked only after the arguments are bound. An expanded call has returned
    // above and does not come here.
    typeCheck();
    callee_->addCallSite(this);
}

// The copies are filled by expand, one slot per argument, and a slot stays null for an argument
// passed by reference. With one value and one output argument, position 0 gives the assigned copy,
// position 1 the argument as written and position 2 null. Before expansion the vector is empty and
// the written argument is returned.
GenericExpr* UserFunctionCall::effectiveArgument(size_t position) const
{
    if (position < argumentCopies_.size() && argumentCopies_[position])
        return argumentCopies_[position];
    return position < arguments().size() ? argument(position) : nullptr;
}

void UserFunctionCall::applyPostOrder(ExprAction& action)
{
    // An expanded call has been gathered once; actions now meet its result temporary.
    if (replacement_)
        replacement_->applyPostOrder(action);
    else
        FunctionCall::applyPostOrder(action);
}

void UserFunctionCall::checkStatementContext(StatementRep* statement)
{
    // The statement's check of the written arguments is left to the copies in the expansion's own
    // statements; here only the result temporary is met.
    if (replacement_)
        replacement_->checkStatementContext(statement);
    else
        FunctionCall::checkStatementContext(statement);
}

NoiseSourceSet UserFunctionCall::noiseSources() const
{
    return replacement_ ? replacement_->noiseSources() : FunctionCall::noiseSources();
}

void UserFunctionCall::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    if (replacement_)
        replacement_->collectMatching(found, predicate);
    else
        FunctionCall::collectMatching(found, predicate);
}

void UserFunctionCall::collectWrittenVariables(ExprCollection& written)
{
    if (replacement_)
        replacement_->collectWrittenVariables(written);
    else
        FunctionCall::collectWrittenVariables(written);
}

std::string UserFunctionCall::toSourceText() const
{
    return replacement_ ? replacement_->toSourceText() : FunctionCall::toSourceText();
}

// --- Inline expansion ------------------------------------------------------------------------

namespace {

bool isArrayKind(int kind)
{
    return kind == SymbolRealArray || kind == SymbolIntegerArray || kind == 23 || kind == 24;
}

// The kinds that expand copies into a temporary. All other formals have to pass the reference
// check, so adding a kind here changes how its argument is passed.
bool isInputArgumentKind(int kind)
{
    return kind == SymbolRealFunctionArg || kind == SymbolIntegerFunctionArg ||
        kind == SymbolStringFunctionArg;
}

const SymbolicIdentifier* asIdentifier(const GenericExpr* actual)
{
    return exprAs<const SymbolicIdentifier>(actual);
}

// Tells an element such as a[2] from the whole array a; a scalar formal takes the first and not
// the second.
bool writtenWithIndex(const SymbolicIdentifier& identifier)
{
    return identifier.indexList() != nullptr;
}

} // namespace

// Decides by the kind the name has in the calling function. An actual that is not a plain
// identifier, such as x+1, is refused at once because there is nothing to write to. The warning is
// set only together with a true result, and the caller has to report it.
bool checkReferenceArgument(GenericExpr* actual, AnalogFunctionSpec* function, int formalKind,
    const std::string& direction, std::string& warning)
{
    const SymbolicIdentifier* identifier = asIdentifier(actual);
    if (!identifier || !identifier->name() || !function) return false;
    std::string name = identifier->name();
    int kind = function->getSymbolKind(name.c_str());
    bool formalArray = isArrayKind(formalKind);
    switch (kind) {
    case 0:
    case SymbolReal:
    case SymbolInteger:
    case SymbolRealArray:
    case SymbolIntegerArray:
        if (formalArray) return isArrayKind(kind) && function->declaresArray(name);
        // For a scalar formal, a scalar variable passes, and so does an array element: with a real
        // array a, the actual a[1] is accepted and a alone is refused.
        return !isArrayKind(kind) || writtenWithIndex(*identifier);
    case 23:
    case 24:
        // These kinds are only passed on to an array formal. With direction "inout" or "output"
        // the call is still accepted, but the warning text is filled in.
        if (!formalArray || !function->declaresArray(name)) return false;
        if (direction != "input")
            warning = "The input array parameter '" + name + "' may be modified.";
        return true;
    case SymbolString:
    case SymbolRealFunctionArg:
    case SymbolIntegerFunctionArg:
        return true;
    default:
        return false;
    }
}

// The module's counterpart of the check above. It has no warning to give: where the function
// version accepts with a warning, this one refuses.
bool checkReferenceArgumentInModule(
    GenericExpr* actual, ModuleRep* module, int formalKind, const std::string& direction)
{
    const SymbolicIdentifier* identifier = asIdentifier(actual);
    if (!identifier || !identifier->name() || !module) return false;
    int kind = module->getSymbolKind(identifier->name());
    bool formalArray = isArrayKind(formalKind);
    switch (kind) {
    case 0:
    case SymbolReal:
    case SymbolInteger:
    case SymbolRealArray:
    case SymbolIntegerArray:
        // An array formal needs the whole array, so an indexed actual is refused here, while the
        // scalar case on the next line demands the index.
        if (formalArray) return isArrayKind(kind) && !writtenWithIndex(*identifier);
        return !isArrayKind(kind) || writtenWithIndex(*identifier);
    case 23:
    case 24:
        // Read-only passing is the one form allowed for these kinds: the direction must be "input"
        // and the array must be named without an index.
        return formalArray && direction == "input" && !writtenWithIndex(*identifier);
    case SymbolString:
        return true;
    default:
        return false;
    }
}

// Where an expansion declares its temporaries: the calling function or the module.
struct UserFunctionCall::ExpansionScope {
    // Null when the call stands in the module's blocks. When it is set it takes precedence over
    // the module, which is then the enclosing one and serves for lookups.
    AnalogFunctionSpec* function = nullptr;
    ModuleRep* module = nullptr;

    TopItem* owner() const
    {
        return function ? static_cast<TopItem*>(function) : static_cast<TopItem*>(module);
    }
    // A scalar temporary; real and integer ones carry the expansion mark. In the module they
    // are named in C as written: the expanded block declares them as locals of the code it
    // stands in (under MINIMIZE_MEMORY; otherwise they have instance storage like any
    // variable).
    void declare(const char* name, int kind) const
    {
        // Strings are declared without the mark, so declaresNameBeginning still counts them as
        // ordinary names.
        bool marked = kind == SymbolReal || kind == SymbolInteger;
        if (function) {
            function->declareSymbol(name, kind, marked ? 1 : 0);
        } else if (marked) {
            defineModuleTemporary(name, kind);
        } else {
            module->addScalarVar(name, kind, AttributeList(), nullptr, nullptr);
        }
    }
    // A marked temporary that an expansion inside the callee left there, declared once.
    void declareCarried(const char* name, int kind) const
    {
        // The same callee may be expanded several times in one place, each time bringing the same
        // carried names; the lookup keeps the second from declaring them again.
        if (function) {
            if (!function->findVariable(name)) function->declareSymbol(name, kind, 1);
        } else if (!module->findSymbol(name)) {
            defineModuleTemporary(name, kind);
        }
    }
    // True when the calling function or the module declares a name that begins with the
    // prefix, other than the temporaries of expansions.
    bool declaresNameBeginning(const std::string& prefix) const
    {
        // Compares only the leading characters, so the prefix itself counts as a match as well as
        // any longer name.
        auto beginsWith = [&prefix](const std::string& name) {
            return name.compare(0, prefix.size(), prefix) == 0;
        };
        if (function) {
            const auto& variables = function->variables();
            // The names are sorted, so those with the prefix stand together: the walk starts at
            // the first possible one and stops at the first that does not match.
            for (auto entry = variables.lower_bound(prefix);
                 entry != variables.end() && beginsWith(entry->first); ++entry)
                if (!entry->second->isExpansionTemp()) return true;
        }
        // For a call inside a function, the symbols of the enclosing module are searched as well
        // as the function's own variables.
        if (ModuleRep* in = function ? enclosingModule(function) : module) {
            const SymbolTable& symbols = in->symbols();
            for (auto entry = symbols.lowerBound(prefix);
                 entry != symbols.end() && beginsWith(entry->first); ++entry)
                if (!entry->second->isExpansionTemp()) return true;
        }
        return false;
    }
    void defineModuleTemporary(const char* name, int kind) const
    {
        // The definition may yield no symbol, in which case there is nothing to mark. The mark is
        // what lets later prefix searches pass over the name.
        if (Symbol* symbol = module->defineSymbol(name, kind, nullptr, nullptr, 1))
            symbol->markExpansionTemp();
    }
    void declareArray(const char* name, int kind, RangeList* ranges) const
    {
        // Any kind other than SymbolRealArray is declared as an integer array, so callers must
        // pass one of the two array kinds.
        bool real = kind == SymbolRealArray;
        if (function) {
            if (real)
                function->declareRealArrayLocal(name, ranges);
            else
                function->declareIntArrayLocal(name, ranges);
        } else if (real) {
            module->addRealVar(name, ranges, nullptr, AttributeList(), nullptr);
        } else {
            module->addIntegerVar(name, ranges, nullptr, AttributeList(), nullptr);
        }
    }
    bool acceptsReference(GenericExpr* actual, int formalKind, const std::string& direction,
        std::string& warning) const
    {
        // Only this branch can fill the warning; in the module it stays empty.
        if (function)
            return checkReferenceArgument(actual, function, formalKind, direction, warning);
        return checkReferenceArgumentInModule(actual, module, formalKind, direction);
    }
};

// The state is set before the callee is known, so that a later bind accepts a function that can
// only be expanded. The callee found here is kept local: callee_ is set when the expanded call is
// bound.
void UserFunctionCall::expandInFunction(ExpandedSequenceBlock& block, AnalogFunctionSpec* function)
{
    expansionState_ = 1;
    ExpansionScope scope;
    scope.function = function;
    scope.module = function ? enclosingModule(function) : nullptr;
    AnalogFunctionSpec* callee =
        scope.module ? scope.module->findAnalogFunction(writtenName_) : nullptr;
    if (!callee) raiseCompileError(location(), VLX_MSG(UndefinedAnalogFunction), writtenName_);
    expand(block, *callee, scope);
}

void UserFunctionCall::expandInModule(ExpandedSequenceBlock& block, ModuleRep* module)
{
    expansionState_ = 1;
    ExpansionScope scope;
    scope.module = module;
    // Without a module the lookup is skipped and the call is reported as undefined, so expand can
    // rely on a callee and on a scope with a module.
    callee_ = module ? module->findAnalogFunction(writtenName_) : nullptr;
    if (!callee_) raiseCompileError(location(), VLX_MSG(UndefinedAnalogFunction), writtenName_);
    expand(block, *callee_, scope);
}

// Appends to the block, in this order, the copies of the value arguments, the initial values of
// the callee's locals and a copy of its body. The body is written in the callee's names; the
// substitution maps each to a temporary or to the actual. For f(x, y) with serial number 7, x by
// value and y an output, x becomes a temporary beginning with "_ufnid7_", y becomes the caller's
// variable and f becomes "_ufnid7_" itself.
void UserFunctionCall::expand(
    ExpandedSequenceBlock& block, AnalogFunctionSpec& callee, ExpansionScope& scope)
{
    TreeHost* parse = context();
    TopItem* owner = scope.owner();
    const char* calleeName = callee.name() ? callee.name() : "";
    // This is asked for before the callee's variables are walked below, since expansions inside
    // the callee leave their temporaries among them. It may be null, and then no body is appended.
    StatementRep* inlineBody = callee.expandInline();
    // A declared name that begins with the prefix could be the name of a temporary: the prefix
    // takes one more underscore until no such name is left.
    std::string prefix = temporaryPrefix();
    while (scope.declaresNameBeginning(prefix)) prefix += "_";
    // The names travel on as plain character pointers into symbols and statements, while the
    // strings built here are local; the interned text is what remains after this method returns.
    auto intern = [parse](const std::string& text) {
        return parse ? parse->internText(text) : nullptr;
    };
    // The substitution owns its expressions until the copy of the body is made.
    SubstitutionMap substitution;
    std::vector<std::unique_ptr<GenericExpr>> substitutes;
    auto substitute = [&](const std::string& name, GenericExpr* expression) {
        // The map holds bare pointers and the vector owns them, so every entry must go in through
        // this helper.
        substitutes.emplace_back(expression);
        substitution[name] = expression;
    };

    const char* resultName = intern(prefix);
    int resultKind = callee.returnType() == 1 ? SymbolInteger : SymbolReal;
    scope.declare(resultName, resultKind);
    // From here on the call answers for its result temporary in applyPostOrder, clone,
    // toSourceText and the other methods that test replacement_.
    replacement_.reset(block.addTempVar(resultName, resultKind, location()));
    // A function returns its value by assigning to its own name, so that name is mapped to the
    // result temporary. The map gets its own copy because replacement_ owns the original.
    substitute(writtenName_, cloneExpr(replacement_.get()));

    const std::vector<std::string>& formals = callee.argumentNames();
    const ExprList& actuals = arguments();
    // Expansion does not depend on an earlier bind, so the count is checked here too. The loop
    // below indexes the actuals by the formals' positions and needs equal lengths.
    if (formals.size() != actuals.size())
        raiseCompileError(location(), VLX_MSG(FunctionCalledIncorrectNumber), calleeName);
    // One null slot per argument; byValue fills its own, and effectiveArgument reads the remaining
    // nulls as passed by reference.
    argumentCopies_.assign(actuals.size(), nullptr);

    // Gives the formal a temporary of its own, so that assignments to it in the body do not reach
    // the caller's expression, and the argument is evaluated once however often the body reads it.
    auto byValue = [&](size_t position, int kind) {
        const std::string& formal = formals[position];
        const char* temporary = intern(prefix + callee.cNameTextOf(formal));
        // The assignment may put a constant in place of a copy that is zero: the argument as
        // the expansion passes it is the assignment's value.
        auto* assignment =
            new AssignStmnt(parse, temporary, cloneExpr(actuals[position]), nullptr, location(), 1);
        argumentCopies_[position] = assignment->value();
        block.appendStatement(assignment);
        scope.declare(temporary, kind);
        substitute(formal, block.addTempVar(temporary, kind, location()));
    };
    for (size_t position = 0; position < formals.size(); ++position) {
        const std::string& formal = formals[position];
        int kind = callee.ownSymbolKind(formal.c_str());
        std::string direction = callee.argumentDirection(formal);
        GenericExpr* actual = actuals[position];
        if (isInputArgumentKind(kind)) {
            // The temporary gets the plain variable kind that matches the formal's argument kind;
            // what is neither real nor integer can only be the string kind here.
            byValue(position,
                kind == SymbolRealFunctionArg          ? SymbolReal
                    : kind == SymbolIntegerFunctionArg ? SymbolInteger
                                                       : SymbolString);
            continue;
        }
        // An output or inout argument writes its actual, which must therefore be a variable.
        std::string warning;
        if (!scope.acceptsReference(actual, kind, direction, warning))
            raiseCompileError(actual->location(), VLX_MSG(AttemptPassInvalidExpression),
                direction.c_str(), formal.c_str(), calleeName);
        // The warning is placed at the call, whereas the error above points at the argument
        // itself.
        if (!warning.empty()) warnAtLocation(parse, location(), "%s", warning.c_str());
        // No temporary is made: the actual itself takes the formal's place in the copied body, so
        // that assignments to the formal write the caller's variable directly.
        substitute(formal, cloneExpr(actual));
    }

    for (const auto& entry : callee.variables()) {
        const std::string& name = entry.first;
        int kind = entry.second->kind();
        // A temporary from an expansion inside the callee keeps its name without this call's
        // prefix and gets no substitution, so the copied body goes on using it as it is. It must
        // therefore be declared where the body now stands.
        if (entry.second->isExpansionTemp()) {
            if (kind == SymbolReal || kind == SymbolInteger) {
                const char* carried = intern(name);
                scope.declareCarried(carried, kind);
                // In the module the block declares it with its own temporaries.
                if (!scope.function) block.addCarriedTemp(carried, kind);
            }
            continue;
        }
        // Input formals already have their temporaries, and the function's name is mapped to the
        // result; a second entry would replace that mapping.
        if (isInputArgumentKind(kind) || kind == 23 || kind == 24 || name == calleeName) continue;
        // A name with a direction is a formal and was dealt with in the loop over the arguments,
        // so only true locals go on.
        if (!callee.argumentDirection(name).empty()) continue;
        const char* temporary = intern(prefix + callee.cNameTextOf(name));
        // The initial value is assigned by a statement in the block and not in the declaration, so
        // a local starts afresh each time the block runs and keeps nothing from the run before.
        GenericExpr* initial = nullptr;
        switch (kind) {
        case SymbolReal:
            initial = new RealConst(parse, "0.0", location(), owner);
            break;
        case SymbolInteger:
            initial = new IntegerConst(parse, 0, location(), owner);
            break;
        case SymbolString:
            initial = new StringConst(parse, intern("\"\""), location(), owner);
            break;
        case SymbolRealArray:
        case SymbolIntegerArray:
            // An array takes over the ranges declared in the callee. It gets no initial
            // assignment, hence the jump past the statement below.
            scope.declareArray(temporary, kind, callee.findLocal(name));
            substitute(name, block.addTempVar(temporary, kind, location()));
            continue;
        default:
            // Other kinds get neither a temporary nor a substitution, so their names would stand
            // unchanged in the copy.
            continue;
        }
        block.appendStatement(new AssignStmnt(parse, temporary, initial, nullptr, location(), 1));
        scope.declare(temporary, kind);
        substitute(name, block.addTempVar(temporary, kind, location()));
    }

    // This comes last: the copied body reads the temporaries that the statements above have set,
    // and the map must be complete and its expressions alive while the copy is made.
    if (inlineBody) block.appendStatement(inlineBody->cloneSubstituted(substitution));
}

void UserFunctionCall::typeCheck()
{
    // An unbound call has no formals to compare with, so nothing is checked.
    if (!callee_) return;
    const ExprList& actuals = arguments();
    // The bound on both lengths keeps the method usable where the counts have not been compared.
    // Messages count from one: the argument at i = 0 is reported as 1.
    for (size_t i = 0; i < actuals.size() && i < callee_->argumentNames().size(); ++i) {
        int kind = callee_->argumentKind(i);
        bool wantsString = kind == SymbolStringFunctionArg || kind == SymbolStringParam;
        if (wantsString && !actuals[i]->isStringValued())
            raiseCompileError(actuals[i]->location(),
                VLX_MSG(ExpectedStringValuedExpressionArgument), static_cast<int>(i + 1),
                writtenName_);
        if (!wantsString && actuals[i]->isStringValued())
            raiseCompileError(actuals[i]->location(), VLX_MSG(ExpectedNumericExpressionArgument),
                static_cast<int>(i + 1), writtenName_);
    }
}

GenericExpr* UserFunctionCall::clone(const SubstitutionMap& map) const
{
    // A copy of an expanded call is only a copy of its result temporary, so the body is not run a
    // second time for it.
    if (replacement_) return replacement_->clone(map);
    // The new call draws its own serial number and starts unbound, with expansion state 0; it must
    // be bound before its callee can be asked for.
    return new UserFunctionCall(context(), writtenName_, cloneArguments(map), location(), parent());
}

// Answers false for an unbound call and for a position past the last formal.
bool UserFunctionCall::integerFormal(size_t position) const
{
    return callee_ && position < callee_->argumentNames().size() &&
        callee_->argumentKind(position) == SymbolIntegerFunctionArg;
}

bool UserFunctionCall::isBiasDependent() const
{
    // An integer result counts as independent of bias even when its arguments are not, and this
    // holds for expanded calls as well because the test comes first.
    if (returnsInteger_) return false;
    if (replacement_) return replacement_->isBiasDependent();
    for (GenericExpr* argument : arguments())
        if (argument->isBiasDependent()) return true;
    return false;
}

int UserFunctionCall::checkEvalOptSupport(std::string& reason) const
{
    if (replacement_) return EvalOptSupported;
    // The text is appended, so reasons gathered from other expressions before this one are kept.
    reason += "[line " + std::to_string(location().beginLine) + "] Call of the analog function '" +
        std::string(writtenName_ ? writtenName_ : "") +
        "' that is not expanded inline is not supported.";
    return EvalOptNotSupported;
}

std::string UserFunctionCall::calleeCName(const char* prefix) const
{
    // While unbound, the name is put together from the parts: prefix "_fn_", module "m" and
    // function "f" give "_fn_m_f". The module part is empty until bind has met a module.
    if (callee_) return callee_->cFunctionName(prefix);
    return prefix + moduleCName_ + "_" + writtenName_;
}

bool UserFunctionCall::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

} // namespace VLX
