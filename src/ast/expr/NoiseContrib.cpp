// Noise sources: default names, usage masks of the power arguments, copies and the visitor's
// entry.
#include "ast/expr/NoiseContrib.h"

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprAction.h"
#include "ast/expr/StringConst.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Implements the noise-source nodes: a shared base that owns the source's name, and flicker, white
// and table sources on top of it. The base settles where a source may stand: binding in a paramset
// or an analog function raises an error, while binding in a module goes on to the name. Flicker
// and white sources also pass tree walks on to their arguments. Each clone copies the arguments
// and the name under the same substitution map and builds a new node with the old location and
// parent.
NoiseContrib::NoiseContrib(TreeHost* context, GenericExpr* name, const char* defaultName,
    const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), name_(name)
{
    // An unnamed source gets a string constant as its name, so clone later copies that default
    // like a written name. The default texts include their own quote marks.
    if (!name_) name_.reset(new StringConst(context, defaultName, location, owner));
}

NoiseSourceSet NoiseContrib::noiseSources() const
{
    // The set takes non-const pointers, hence the cast. A source reports its own address, so a
    // clone counts as a different source.
    return {const_cast<NoiseContrib*>(this)};
}

// The empty body means that the base passes no flags down to the arguments.
void NoiseContrib::propagateFlagsToArguments(const DefinitionTable&)
{
}

void NoiseContrib::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(NoiseSourcesNotAllowed));
}

void NoiseContrib::bindInAnalogFunction(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(NoiseSourcesNotAllowedInside));
}

void NoiseContrib::bindInModule(StatementRep* scope, TopItem* owner)
{
    // Binds the name only; the power and exponent of a derived source are not reached from here.
    if (name_) name_->bindInModule(scope, owner);
}

std::string FlickerNoise::staticExponentText() const
{
    // An empty result covers two cases, a missing exponent and one that is not static. A static
    // integer constant -1 gives (-1).
    return exponent_ && exponent_->isStatic() ? exponent_->toCText() : std::string();
}

void FlickerNoise::applyPostOrder(ExprAction& action)
{
    // Arguments come before the node itself, so the action has already handled them when it
    // reaches the source. The name is not visited.
    if (power_) power_->applyPostOrder(action);
    if (exponent_) exponent_->applyPostOrder(action);
    action.apply(*this);
}

void FlickerNoise::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    // The node is offered before its arguments, the reverse of applyPostOrder, so matches are
    // found from the outside in.
    collectNode(found, predicate);
    if (power_) power_->collectMatching(found, predicate);
    if (exponent_) exponent_->collectMatching(found, predicate);
}

void FlickerNoise::typeCheck()
{
    // Only string arguments are refused, and the error points at the argument, not at the whole
    // call. A null argument is passed over.
    if (power_ && power_->isStringValued())
        raiseCompileError(power_->location(), VLX_MSG(FirstArgumentPwrFlicker));
    if (exponent_ && exponent_->isStringValued())
        raiseCompileError(exponent_->location(), VLX_MSG(SecondArgumentExponentFlicker));
}

void WhiteNoise::applyPostOrder(ExprAction& action)
{
    if (power_) power_->applyPostOrder(action);
    action.apply(*this);
}

void WhiteNoise::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    collectNode(found, predicate);
    if (power_) power_->collectMatching(found, predicate);
}

void WhiteNoise::typeCheck()
{
    if (power_ && power_->isStringValued())
        raiseCompileError(power_->location(), VLX_MSG(ArgumentWhiteNoiseReal));
}

GenericExpr* NoiseContrib::cloneName(const SubstitutionMap& map) const
{
    return cloneExprWith(name_.get(), map);
}

FlickerNoise::FlickerNoise(TreeHost* context, GenericExpr* power, GenericExpr* exponent,
    GenericExpr* name, const SourceLocation& location, TopItem* owner)
    : NoiseContrib(context, name, "\"__flicker__\"", location, owner), power_(power),
      exponent_(exponent)
{
}

FlickerNoise::~FlickerNoise() = default;

GenericExpr* FlickerNoise::clone(const SubstitutionMap& map) const
{
    // Each copy has an owner until all of them exist, so an exception in a later copy frees the
    // earlier ones. They are released only as the new node takes them over.
    std::unique_ptr<GenericExpr> power(cloneExprWith(power_.get(), map));
    std::unique_ptr<GenericExpr> exponent(cloneExprWith(exponent_.get(), map));
    std::unique_ptr<GenericExpr> name(cloneName(map));
    return new FlickerNoise(
        context(), power.release(), exponent.release(), name.release(), location(), parent());
}

WhiteNoise::WhiteNoise(TreeHost* context, GenericExpr* power, GenericExpr* name,
    const SourceLocation& location, TopItem* owner)
    : NoiseContrib(context, name, "\"__white__\"", location, owner), power_(power)
{
}

WhiteNoise::~WhiteNoise() = default;

GenericExpr* WhiteNoise::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> power(cloneExprWith(power_.get(), map));
    std::unique_ptr<GenericExpr> name(cloneName(map));
    return new WhiteNoise(context(), power.release(), name.release(), location(), parent());
}

NoiseTableArgument::~NoiseTableArgument()
{
    // The record owns the literal through a raw pointer, so whoever takes the literal elsewhere
    // must null this field first.
    delete arrayLiteral;
}

// The node takes over the table record. arrayLiteral_ is only a second pointer to the literal that
// the record deletes, so it must not be freed separately.
NoiseTable::NoiseTable(TreeHost* context, NoiseTableArgument* table, GenericExpr* name,
    const SourceLocation& location, int logarithmic, TopItem* owner)
    : NoiseContrib(context, name, "\"__table__\"", location, owner), table_(table),
      arrayLiteral_(table ? table->arrayLiteral : nullptr), logarithmic_(logarithmic)
{
}

// The file form leaves table_ null, which is how clone tells it from the array forms.
NoiseTable::NoiseTable(TreeHost* context, const char* fileName, GenericExpr* name,
    const SourceLocation& location, int logarithmic, TopItem* owner)
    : NoiseContrib(context, name, "\"__table_file__\"", location, owner), fileName_(fileName),
      logarithmic_(logarithmic)
{
}

NoiseTable::~NoiseTable() = default;

std::string NoiseTable::tableText() const
{
    // Only a table given by array name is turned into a mangled symbol, and only when there is
    // text to mangle; otherwise the text is returned as it stands.
    if (table_ && table_->arrayName && !text_.empty())
        return getMangledSymbolName(text_.c_str(), nullptr);
    return text_;
}

GenericExpr* NoiseTable::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> name(cloneName(map));
    if (!table_) {
        return new NoiseTable(
            context(), fileName_, name.release(), location(), logarithmic_, parent());
    }
    auto table = std::make_unique<NoiseTableArgument>();
    if (table_->arrayLiteral) {
        // A new concatenation of copies of the literal's elements.
        std::unique_ptr<ExprList> elements(cloneExprList(table_->arrayLiteral->elements(), map));
        ExprList* list = elements.release();
        table->arrayLiteral =
            new ConcatExpr(context(), list, table_->arrayLiteral->location(), parent());
    } else {
        // The array name pointer is shared with the copy, but the bounds are expressions that the
        // map may change, so they are cloned.
        table->arrayName = table_->arrayName;
        table->low.reset(cloneExprWith(table_->low.get(), map));
        table->high.reset(cloneExprWith(table_->high.get(), map));
    }
    return new NoiseTable(
        context(), table.release(), name.release(), location(), logarithmic_, parent());
}

// Flicker, white and table sources all enter through enterValue, so a visitor that treats them
// differently must tell them apart itself.
bool FlickerNoise::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

bool WhiteNoise::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

bool NoiseTable::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
