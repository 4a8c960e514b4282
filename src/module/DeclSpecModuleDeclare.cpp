// How parameter and variable declarations declare their symbols into a module: binding and
// checking their initialisers, bounds and value ranges in the module, and their errors at the
// declared name.
#include "ast/stmt/InitDeclSpec.h"

#include <algorithm>
#include <vector>

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/FoldedInteger.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/ground/TextHelpers.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// An infinite bound passes even when it does not count as static, so a range may be open at an
// end. The bound must not be null and must already be bound in the module.
bool staticOrInfinite(const GenericExpr* bound)
{
    return bound->isStatic() || bound->infinitySign() != 0;
}

TreeHost* declSpecContextOf(const ModuleRep* module)
{
    return module ? module->context() : nullptr;
}

// Never returns, so the checks that call it can go on as if their condition held. The name serves
// twice: to place the error and to fill the message's one argument.
[[noreturn]] void declSpecError(const ModuleRep* module, const char* name, const char* format)
{
    raiseErrorAtName(declSpecContextOf(module), name, format, name);
}

// The non-static initial value message that names the variable's own kind.
const char* nonStaticInitialisationMessage(int kind)
{
    switch (kind) {
    case SymbolReal:
    case SymbolRealArray:
        return VLX_MSG(InvalidNonStaticInitializationReal);
    case SymbolInteger:
    case SymbolIntegerArray:
        return VLX_MSG(InvalidNonStaticInitializationInteger);
    case SymbolString:
        return VLX_MSG(InvalidNonStaticInitializationString);
    default:
        return VLX_MSG(InvalidNonStaticInitializationVariable);
    }
}

// An initial value is computed when the instance is set up, where no other variable is
// written: a call that writes a variable (a random draw's seed, for one) cannot be part of it.
void refuseInitialiserWrittenVariables(
    const ModuleRep* module, const char* name, GenericExpr& initialiser)
{
    ExprCollection written;
    initialiser.collectWrittenVariables(written);
    for (const GenericExpr* expr : written) {
        // A written expression that is not an identifier, or an identifier of another kind than a
        // scalar or array variable, is passed over here.
        auto* variable = exprAs<const SymbolicIdentifier>(expr);
        if (variable && variable->isScalarOrArrayVariableKind())
            raiseErrorAtName(declSpecContextOf(module), name, VLX_MSG(InitialValueWritesVariable),
                name, variable->name(), name);
    }
}

// Unlike declSpecError this returns, and the declaration carries on after the message.
void declSpecWarning(const ModuleRep* module, const char* name, const char* format)
{
    warnAtName(declSpecContextOf(module), name, format, name);
}

// The number of values a concatenation initialiser gives, its nested concatenations and
// replications spread out; -1 when a replication count is not a constant of the source (a
// parameter, which an instance may change).
long long initialiserValueCount(const ConcatExpr& concatenation)
{
    // A concatenation is either a list of elements or a replication. For {1, {2{3, 4}}} the list
    // adds 1 for the literal and 2 * 2 for the nested replication, which makes 5.
    if (const ExprList* elements = concatenation.elements()) {
        long long count = 0;
        for (const GenericExpr* element : *elements) {
            const auto* nested = exprAs<const ConcatExpr>(element);
            long long values = nested ? initialiserValueCount(*nested) : 1;
            // One unknown part makes the whole number unknown; adding the -1 would give a wrong
            // count instead.
            if (values < 0) return -1;
            count += values;
        }
        return count;
    }
    const GenericExpr* times = concatenation.count();
    const ConcatExpr* replicated = concatenation.replicated();
    if (!times || !replicated) return 0;
    if (!times->isNumericLiteral()) return -1;
    long long values = initialiserValueCount(*replicated);
    if (values < 0) return -1;
    // A negative count is taken as 0. Otherwise -1 times one value would give -1, which the
    // callers read as "not known".
    return std::max<long long>(roundToInt(times->evaluateConstant()), 0) * values;
}

// The number of elements of an array of the bounds; -1 when a bound is not a constant of the
// source.
long long arrayElementCount(const std::vector<const RangePair*>& dimensions)
{
    // Starts at 1 because the dimensions multiply; an empty list of dimensions therefore gives 1.
    long long count = 1;
    for (const RangePair* dimension : dimensions) {
        if (!dimension || !dimension->left || !dimension->right) return -1;
        if (!dimension->left->isNumericLiteral() || !dimension->right->isNumericLiteral())
            return -1;
        long long left = roundToInt(dimension->left->evaluateConstant());
        long long right = roundToInt(dimension->right->evaluateConstant());
        // Both bounds belong to the array and may stand in either order: [3:0] and [0:3] each give
        // 4, and [0:2][1:0] gives 3 * 2 = 6.
        count *= (left > right ? left - right : right - left) + 1;
    }
    return count;
}

// An array initialiser must give one value for each element, where both numbers are known.
void checkInitialiserValueCount(const ModuleRep* module, const char* name,
    const GenericExpr* initialiser, const std::vector<const RangePair*>& dimensions)
{
    // An initialiser that is not a concatenation is not counted at all.
    const auto* values = exprAs<const ConcatExpr>(initialiser);
    if (!values) return;
    long long given = initialiserValueCount(*values);
    long long elements = arrayElementCount(dimensions);
    // Either number may be -1 for a size that depends on a parameter; the comparison is then
    // skipped, not reported.
    if (given < 0 || elements < 0 || given == elements) return;
    raiseErrorAtName(declSpecContextOf(module), name, VLX_MSG(InitializerArrayValueCount), name,
        given, elements);
}

// A folded bound that is no int is an error at the bound.
void checkDeclBoundFitsInt(const GenericExpr* bound, const char* name)
{
    // Only a bound that is already a number can be tested; a null bound or one that depends on a
    // parameter passes. The declarations run this before they count elements, so that
    // arrayElementCount() rounds bounds already known to fit.
    if (bound != nullptr && bound->isNumericLiteral() && !roundsIntoInt(bound->evaluateConstant()))
        raiseCompileError(bound->location(), VLX_MSG(BoundsOutsideIntegerRange), name ? name : "");
}

} // namespace

// Accepts a null expression, so callers can pass an optional bound as it is. The null first
// argument stands where a statement passes itself when it binds its own expressions.
void BaseParamDeclSpec::bind(GenericExpr* expression, ModuleRep* module) const
{
    if (expression) expression->bindInModule(nullptr, module);
}

void BaseParamDeclSpec::errorAtName(const char* format) const
{
    declSpecError(owner(), name_, format);
}

void BaseParamDeclSpec::warningAtName(const char* format) const
{
    declSpecWarning(owner(), name_, format);
}

// A null list means the parameter has no ranges. Each range must have both ends set, since they
// are used without a test.
void BaseParamDeclSpec::checkRanges(
    const ValueRangeList* ranges, ModuleRep* module, bool numeric) const
{
    if (!ranges) return;
    for (const auto& range : *ranges) {
        bind(range->low(), module);
        // Both ends may be the same expression object, which must then be bound only once.
        if (range->high() != range->low()) bind(range->high(), module);
        if (!staticOrInfinite(range->low()) || !staticOrInfinite(range->high()))
            errorAtName(VLX_MSG(InvalidRangeSpecParameter));
        // A numeric value is not compared with a string.
        if (numeric &&
            (range->low()->valueType() == ValueString || range->high()->valueType() == ValueString))
            errorAtName(VLX_MSG(InvalidRangeSpecParameter));
    }
}

// Binds the initialiser first, because whether it is static and what type it has are asked of the
// bound expression. That type then decides how the ranges are checked and, for an untyped
// parameter, the symbol's kind.
void ParamDeclSpec::declare(ModuleRep* module, SequenceBlock*)
{
    bind(initialiser(), module);
    if (!initialiser()->isStatic()) errorAtName(VLX_MSG(InvalidNonStaticInitializationParameter));
    ValueType type = initialiser()->valueType();
    // Strings are allowed in the ranges only when the parameter has no declared type and its
    // initialiser is a string.
    checkRanges(ranges_, module, declaredType() != 0 || type != ValueString);
    // Declared type 1 keeps 21 and declared type 2 takes 20, whatever the initialiser is. Without
    // a declared type the value decides: 1.5 gives 20, a string gives 22 and anything else 21.
    int kind = 21;
    if (declaredType() == 0)
        kind = type == ValueString ? 22 : type == ValueReal ? 20 : 21;
    else if (declaredType() == 2)
        kind = 20;
    // Defined only after the initialiser and ranges are bound, so this symbol does not yet exist
    // while they are resolved.
    Symbol* symbol = module->defineSymbol(name(), kind, nullptr, nullptr, 0);
    // A real value for an integer parameter only warns, while a string is an error for both
    // numeric types.
    if (declaredType() == 1) {
        if (type == ValueReal)
            warningAtName(VLX_MSG(AttemptInitializeIntegerParameter));
        else if (type == ValueString)
            errorAtName(VLX_MSG(AttemptInitializeIntegerParameterString));
    } else if (declaredType() == 2 && type == ValueString) {
        errorAtName(VLX_MSG(AttemptInitializeRealParameter));
    }
    if (symbol) symbol->setDeclaration(this);
}

void ArrayParamDeclSpec::declare(ModuleRep* module, SequenceBlock*)
{
    // Must come first: errorAtName() and warningAtName() take their context from the owner.
    setOwner(module);
    GenericExpr* left = arrayRange_ ? arrayRange_->left : nullptr;
    GenericExpr* right = arrayRange_ ? arrayRange_->right : nullptr;
    bind(left, module);
    bind(right, module);
    if ((left && !left->isStatic()) || (right && !right->isStatic()))
        errorAtName(VLX_MSG(InvalidNonStaticArray));
    // Relies on the order of ValueType: whatever stands after ValueReal cannot be a bound. A real
    // bound gets through with the warning below.
    if ((left && left->valueType() > ValueReal) || (right && right->valueType() > ValueReal))
        errorAtName(VLX_MSG(ArrayBoundsIntegerValued));
    if ((left && left->valueType() == ValueReal) || (right && right->valueType() == ValueReal))
        warningAtName(VLX_MSG(RealValuedArrayBounds));
    checkDeclBoundFitsInt(left, name());
    checkDeclBoundFitsInt(right, name());
    checkRanges(rangeList(), module, true);
    // The symbol is defined after the bounds and ranges are bound but before the initialiser is,
    // the reverse of the scalar parameter's order for the initialiser.
    Symbol* symbol =
        module->defineSymbol(name(), declaredType() == 1 ? 23 : 24, nullptr, nullptr, 0);
    if (symbol) symbol->setDeclaration(this);
    bind(initialiser(), module);
    if (!initialiser()->isStatic()) errorAtName(VLX_MSG(InitializerArrayContainsLeast));
    if (initialiser()->valueType() == ValueString) errorAtName(VLX_MSG(AttemptInitializeNonString));
    // The single range is passed as a list of one dimension; with [0:2], a constant initialiser
    // must give exactly 3 values.
    if (arrayRange_) checkInitialiserValueCount(module, name(), initialiser(), {arrayRange_});
}

void StringParamDeclSpec::declare(ModuleRep* module, SequenceBlock*)
{
    bind(initialiser(), module);
    if (!initialiser()->isStatic()) errorAtName(VLX_MSG(InvalidNonStaticInitializationParameter));
    if (initialiser()->valueType() != ValueString)
        errorAtName(VLX_MSG(AttemptInitializeStringParameter));
    // The same kind that an untyped parameter gets from a string initialiser.
    Symbol* symbol = module->defineSymbol(name(), 22, nullptr, nullptr, 0);
    if (symbol) symbol->setDeclaration(this);
}

void ScalarVarDeclSpec::declare(ModuleRep* module, SequenceBlock* block)
{
    if (GenericExpr* initialiser = initialiser_.get()) {
        initialiser->bindInModule(nullptr, module);
        // A written variable is named first: the plainer of the two messages for a draw whose
        // seed is a variable, which is no static value either.
        refuseInitialiserWrittenVariables(module, name_, *initialiser);
        if (!initialiser->isStatic())
            declSpecError(module, name_, nonStaticInitialisationMessage(kind_));
        // Kind 12 is the string variable: it takes nothing but a string, and the other kinds
        // refuse one.
        if (kind_ == 12 && initialiser->valueType() != ValueString)
            declSpecError(module, name_, VLX_MSG(AttemptInitializeStringVariable));
        if (kind_ != 12 && initialiser->valueType() == ValueString)
            declSpecError(module, name_, VLX_MSG(AttemptInitializeStringType));
    }
    // The symbol receives a plain pointer to the initialiser, which this declaration goes on
    // owning.
    Symbol* symbol = module->defineSymbol(name_, kind_, block, initialiser_.get(), 0);
    if (!symbol) return;
    // The key comes from the symbol, not from name_, because the symbol was defined with its block
    // and later lookups must use the key it was filed under.
    key_ = symbol->key();
    symbol->setDeclaration(this);
}

// Serves the vector range and each array dimension alike. The tests run from hard errors to the
// real-bound warning, and the fit into int is tested last.
void VarArrayDeclSpec::checkBounds(const RangePair& range, ModuleRep* module) const
{
    GenericExpr* left = range.left;
    GenericExpr* right = range.right;
    if (left) left->bindInModule(nullptr, module);
    if (right) right->bindInModule(nullptr, module);
    if ((left && !left->isStatic()) || (right && !right->isStatic()))
        declSpecError(module, name_, VLX_MSG(InvalidNonStaticInitializationFor));
    if ((left && left->valueType() > ValueReal) || (right && right->valueType() > ValueReal))
        declSpecError(module, name_, VLX_MSG(ArrayBoundsIntegerValued));
    if ((left && left->valueType() == ValueReal) || (right && right->valueType() == ValueReal))
        declSpecWarning(module, name_, VLX_MSG(RealValuedArrayBounds));
    checkDeclBoundFitsInt(left, name_);
    checkDeclBoundFitsInt(right, name_);
}

void VarArrayDeclSpec::declare(ModuleRep* module, SequenceBlock* block)
{
    declared_ = 1;
    setOwner(module);
    // Bounds are bound and checked before the initialiser, whose value count is compared with them
    // further down.
    if (vectorRange_) checkBounds(*vectorRange_, module);
    if (dimensions_) {
        for (const RangePair* dimension : *dimensions_)
            if (dimension) checkBounds(*dimension, module);
    }
    if (GenericExpr* initialiser = initialiser_.get()) {
        initialiser->bindInModule(nullptr, module);
        // A written variable is named first: the plainer of the two messages for a draw whose
        // seed is a variable, which is no static value either.
        refuseInitialiserWrittenVariables(module, name_, *initialiser);
        if (!initialiser->isStatic())
            declSpecError(module, name_, nonStaticInitialisationMessage(kind_));
        if (initialiser->valueType() == ValueString)
            declSpecError(module, name_, VLX_MSG(AttemptInitializeStringType));
        // Only these two kinds have their values counted; the string test above applies to every
        // kind declared here.
        if ((kind_ == 16 || kind_ == 17) && dimensions_)
            checkInitialiserValueCount(module, name_, initialiser,
                std::vector<const RangePair*>(dimensions_->begin(), dimensions_->end()));
    }
    Symbol* symbol = nullptr;
    if (kind_ == 16 || kind_ == 17) {
        if (!dimensions_) return;
        symbol = module->defineSymbol(name_, kind_, block, initialiser_.get(), 0);
        if (symbol) key_ = symbol->key();
        // The dimensions are filed under the symbol's key, so key_ must be set first.
        if (symbol) module->addArrayVariable(key_, dimensions_);
    } else if (kind_ == 18) {
        // A register that is also a port already has its symbol. That one changes kind, to 5 with
        // a vector range or 4 without, and no second symbol is defined under the name.
        if (module->isInPortList(name_)) {
            module->setSymbolKind(name_, vectorRange_ ? 5 : 4);
            key_ = name_;
            symbol = module->findSymbol(key_);
        } else {
            // The two ranges choose the kind: reg [7:0] m [0:3] has both and gives 19, reg [7:0] q
            // gives 14, reg m [0:3] gives 18 and a plain reg gives 13.
            int kind = vectorRange_ ? (dimensions_ ? 19 : 14) : (dimensions_ ? 18 : 13);
            symbol = module->defineRegisterSymbol(name_, kind, block);
            if (symbol) key_ = symbol->key();
        }
        module->setSymbolAssignState(key_, 2);
        module->setSymbolDomain(key_, domain_);
        // Dimensions and vector range are recorded separately under the same key, for ports and
        // new registers alike; kind 19 has both.
        if (dimensions_) module->addArrayVariable(key_, dimensions_);
        if (vectorRange_) module->setVectorRange(key_.c_str(), vectorRange_);
    }
    // The symbol is still null for a kind that none of the branches above handles, and then no
    // declaration is attached.
    if (symbol) symbol->setDeclaration(this);
}

} // namespace VLX
