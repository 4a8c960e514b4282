// Random-number calls: the type string, the seed checks and descriptor numbering; their C texts
// are written by the code generator.
#include "functions/RandomCall.h"

#include <cstring>

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// The distributions and the count of their parameters after the seed.
struct Distribution {
    const char* name;
    // Excludes the seed, so "uniform" with 2 stands for three written arguments.
    int parameters;
};

// Names are stored without the $rdist_ or $dist_ prefix, because both families of calls look
// themselves up here. A new row is accepted by both constructors at once.
const Distribution kDistributions[] = {{"uniform", 2}, {"normal", 2}, {"erlang", 2},
    {"exponential", 1}, {"poisson", 1}, {"chi_square", 1}, {"t", 1}};

// The argument count of the distribution (seed included); 0 for an unknown name.
int distributionArity(const std::string& name)
{
    // The match is exact, and the seed is added here: "uniform" gives 3 and "poisson" gives 2.
    // Each row has at least one parameter, so a known name never yields the 0 that means unknown.
    for (const Distribution& row : kDistributions)
        if (name == row.name) return row.parameters + 1;
    return 0;
}

// Raises the message after freeing the list the half-built node still owns.
[[noreturn]] void refuse(ExprList*& arguments, const SourceLocation& location, const char* format,
    const std::string& name)
{
    // The list has to go before the raise, since control does not come back here. The caller's
    // checks rely on that too: the statement after a refuse() call runs only when the check
    // passed.
    deleteExprList(arguments);
    raiseCompileError(location, format, name.c_str());
}

} // namespace

RandomCallBase::RandomCallBase(TreeHost* context, const char* name, ExprList* arguments,
    const SourceLocation& location, TopItem* owner, ValueType valueType)
    : SystemCall(context, name, arguments, location, owner, valueType)
{
}

// Works on the C text of the last argument. On a match the argument is removed and the count drops
// by one, which is why the constructors call this before their final count check. On false the
// list and the type code are unchanged.
bool RandomCallBase::takeTypeString()
{
    GenericExpr* last = argumentCount() > 0 ? argument(argumentCount() - 1) : nullptr;
    if (last == nullptr) return false;
    std::string text = last->toCText();
    // The quotes belong to the compared text, so a variable called global does not match.
    if (text == "\"global\"")
        typeCode_ = 1;
    else if (text == "\"instance\"")
        typeCode_ = 2;
    else
        return false;
    // dropLastArgument only detaches the node from the list; deleting it is left to this method.
    delete dropLastArgument();
    return true;
}

bool RandomCallBase::seedIsVariable() const
{
    // A seed that is an expression, such as a sum, is not a SymbolicIdentifier and so counts as no
    // variable. allocateDescriptor asks this after the seed has been bound.
    auto* name = exprAs<const SymbolicIdentifier>(seed());
    return name != nullptr && name->symbolKind() == 11;
}

// One argument that is not static decides the answer. Null arguments are skipped, and an empty
// list, as in $random(), gives true.
bool RandomCallBase::isStaticUnder(StaticQuery query) const
{
    for (int i = 0; i < argumentCount(); ++i) {
        const GenericExpr* value = argument(i);
        if (value != nullptr && !value->isStaticUnder(query)) return false;
    }
    return true;
}

// Only the seed is looked at, not the distribution parameters. A plain name is itself the written
// variable; for any other seed expression, the variables written inside it are collected instead.
void RandomCallBase::collectWrittenVariables(ExprCollection& written)
{
    GenericExpr* value = seed();
    if (value == nullptr) return;
    if (exprAs<SymbolicIdentifier>(value) != nullptr)
        written.push_back(value);
    else
        value->collectWrittenVariables(written);
}

// Refused whatever the arguments are, so nothing is bound and no descriptor is taken.
void RandomCallBase::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(RandomNumberGenerationNot));
}

// The binding methods call this last: the seed must be bound before seedIsVariable is asked, and a
// call refused by their checks takes no index.
void RandomCallBase::allocateDescriptor(TopItem* owner, bool inFunction)
{
    if (inFunction) {
        auto* function = dynamic_cast<AnalogFunctionSpec*>(owner);
        // An owner that is not an analog function falls through to the module's own numbering
        // below.
        if (function != nullptr) {
            randDescIndex_ = allocateRandomSeedIndex(function, seedIsVariable());
            return;
        }
    }
    randDescIndex_ = requireModule()->allocateRandomSeedIndex(seedIsVariable());
}

// ---- $random, $arandom

SysCall_random::SysCall_random(TreeHost* context, ExprList* arguments,
    const SourceLocation& location, TopItem* owner, int typeCode, const char* name)
    : RandomCallBase(context, name, arguments, location, owner, ValueInteger)
{
    // Set before the type string is read, so that a written "global" or "instance" replaces the
    // code passed in.
    typeCode_ = typeCode;
    // With (seed, "instance") the count falls from 2 to 1 and the code becomes 2. With any other
    // second argument the count stays 2 and the next line refuses the call, as it does for three
    // or more.
    if (argumentCount() == 2) takeTypeString();
    if (argumentCount() >= 2) refuse(arguments_, location, "%s", VLX_MSG(RandomTakesMostOne));
}

// The type string has already left the list, so its meaning travels as typeCode_. The descriptor
// index is not copied: the clone starts at -1 and gets its own index when it is bound.
GenericExpr* SysCall_random::clone(const SubstitutionMap& map) const
{
    return new SysCall_random(
        context(), cloneArguments(map), location(), parent(), typeCode_, name().c_str());
}

// Shared by both binding contexts, which differ only in the bind callable and in where the index
// comes from. The seed is optional, but a descriptor is allocated either way.
template <typename Bind>
void SysCall_random::bindSeed(Bind bind, TopItem* owner, bool inFunction)
{
    if (seed() != nullptr) {
        bind(seed());
        // Asked after binding, so that the check sees the type of the bound seed.
        if (seed()->valueType() != ValueInteger)
            raiseCompileError(location(), VLX_MSG(ArgumentRandomIntegerValued));
    }
    allocateDescriptor(owner, inFunction);
}

void SysCall_random::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    bindSeed([&](GenericExpr* e) { e->bindInModule(scope, owner); }, owner, false);
}

void SysCall_random::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    bindSeed([&](GenericExpr* e) { e->bindInAnalogFunction(scope, owner); }, owner, true);
}

std::string SysCall_random::toStructureText() const
{
    // Without a seed its place stays empty, so type code 0 gives "(random  i{0})" with two spaces.
    return "(random " + (seed() != nullptr ? seed()->toStructureText() : std::string()) + " i{" +
        intToString(typeCode_) + "})";
}

// ---- distributions

SysCall_rdist::SysCall_rdist(TreeHost* context, const char* distName, ExprList* arguments,
    const SourceLocation& location, TopItem* owner, int typeCode)
    : RandomCallBase(context,
          ("$rdist_" + std::string(distName != nullptr ? distName : "")).c_str(), arguments,
          location, owner, ValueReal),
      distName_(distName != nullptr ? distName : "")
{
    typeCode_ = typeCode;
    // A null distName was turned into an empty name above; it matches no row and is refused as
    // unknown.
    int arity = distributionArity(distName_);
    if (arity == 0) refuse(arguments_, location, VLX_MSG(UnknownDistributionType), distName_);
    // Exactly one argument too many is allowed if it is a type string. For "normal" the arity is
    // 3: a fourth argument "global" is taken off and leaves 3, while any other fourth argument
    // gets its own message.
    if (argumentCount() == arity + 1 && !takeTypeString())
        refuse(arguments_, location, VLX_MSG(RdistTypeStringNeither), distName_);
    // Catches the remaining counts, for "normal" for example 2 or 5.
    if (argumentCount() != arity) {
        // Does the work of refuse() in place, because this message also takes the arity.
        deleteExprList(arguments_);
        raiseCompileError(location, VLX_MSG(RdistRequiresArguments), distName_.c_str(), arity);
    }
}

// Passes the bare distribution name, since the constructor adds the prefix again. The copied list
// holds no type string, so its length equals the arity and passes the check.
GenericExpr* SysCall_rdist::clone(const SubstitutionMap& map) const
{
    return new SysCall_rdist(
        context(), distName_.c_str(), cloneArguments(map), location(), parent(), typeCode_);
}

void SysCall_rdist::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    for (int i = 0; i < argumentCount(); ++i) {
        argument(i)->bindInModule(scope, owner);
        // Runs on each argument after it is bound, as the check reads its value type.
        rejectStringArgument(argument(i));
    }
    allocateDescriptor(owner, false);
}

void SysCall_rdist::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    for (int i = 0; i < argumentCount(); ++i) {
        argument(i)->bindInAnalogFunction(scope, owner);
        rejectStringArgument(argument(i));
    }
    allocateDescriptor(owner, true);
}

// The seed and the parameters are numbers the runtime call takes; a string has no such value.
void SysCall_rdist::rejectStringArgument(const GenericExpr* bound) const
{
    // Integer and real arguments both pass here, unlike in $dist_ calls, which demand integers.
    if (bound != nullptr && bound->valueType() == ValueString)
        raiseCompileError(bound->location(), VLX_MSG(RdistDoesNotAccept), distName_.c_str());
}

std::string SysCall_rdist::toStructureText() const
{
    std::string text = "(" + distName_ + " ";
    if (seed() != nullptr) text += seed()->toStructureText();
    text += " " + argument(1)->toStructureText();
    // Distributions with one parameter, such as "exponential", have only arguments 0 and 1, so
    // this part is left out for them.
    if (argument(2) != nullptr) text += " " + argument(2)->toStructureText();
    return text + " i{" + intToString(typeCode_) + "})";
}

SysCall_IntegerDist::SysCall_IntegerDist(TreeHost* context, const char* distName,
    ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : RandomCallBase(context, ("$dist_" + std::string(distName != nullptr ? distName : "")).c_str(),
          arguments, location, owner, ValueInteger),
      distName_(distName != nullptr ? distName : "")
{
    int arity = distributionArity(distName_);
    if (arity == 0) refuse(arguments_, location, VLX_MSG(UnknownDistributionType), distName_);
    // No type string is taken here, so a trailing "global" counts as an ordinary argument: with
    // "normal" it makes 4 instead of 3 and is refused. The type code stays 0.
    if (argumentCount() != arity) {
        deleteExprList(arguments_);
        raiseCompileError(location, VLX_MSG(DistRequiresArguments), distName_.c_str(), arity);
    }
}

GenericExpr* SysCall_IntegerDist::clone(const SubstitutionMap& map) const
{
    return new SysCall_IntegerDist(
        context(), distName_.c_str(), cloneArguments(map), location(), parent());
}

void SysCall_IntegerDist::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    for (int i = 0; i < argumentCount(); ++i) {
        argument(i)->bindInModule(scope, owner);
        // Applies to the seed and the parameters alike; a real parameter is refused rather than
        // converted.
        if (argument(i)->valueType() != ValueInteger)
            raiseCompileError(
                location(), VLX_MSG(DistArgumentsIntegerVariables), distName_.c_str());
    }
    allocateDescriptor(owner, false);
}

void SysCall_IntegerDist::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    for (int i = 0; i < argumentCount(); ++i) {
        argument(i)->bindInAnalogFunction(scope, owner);
        if (argument(i)->valueType() != ValueInteger)
            raiseCompileError(
                location(), VLX_MSG(DistArgumentsIntegerVariables), distName_.c_str());
    }
    // Reached only when all arguments passed the integer check; the index comes from the function
    // when the owner is one.
    allocateDescriptor(owner, true);
}

// Repeated in each of the three classes so that *this has the concrete type when it is handed to
// the dispatch.
bool SysCall_random::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

bool SysCall_rdist::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

bool SysCall_IntegerDist::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
