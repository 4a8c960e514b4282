// Declaration specifications: declaration checks, symbol definition and the referenced
// parameters of parameter and variable declarations.
#include "ast/stmt/InitDeclSpec.h"

#include <algorithm>
#include <cstring>

#include "ast/expr/FoldedInteger.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
#include "driver/TextHelpers.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

namespace {

bool staticOrInfinite(const GenericExpr* bound)
{
    return bound->isStatic() || bound->infinitySign() != 0;
}

TreeHost* contextOf(const ModuleRep* module)
{
    return module ? module->context() : nullptr;
}

[[noreturn]] void declError(const ModuleRep* module, const char* name, const char* format)
{
    raiseErrorAtName(contextOf(module), name, format, name);
}

// An initial value is computed when the instance is set up, where no other variable is
// written: a call that writes a variable (a random draw's seed, for one) cannot be part of it.
void refuseWrittenVariables(const ModuleRep* module, const char* name, GenericExpr& initialiser)
{
    ExprCollection written;
    initialiser.collectWrittenVariables(written);
    for (const GenericExpr* expr : written) {
        auto* variable = dynamic_cast<const SymbolicIdentifier*>(expr);
        if (variable && variable->isScalarOrArrayVariableKind())
            raiseErrorAtName(contextOf(module), name, VLX_MSG(InitialValueWritesVariable), name,
                variable->name(), name);
    }
}

void declWarning(const ModuleRep* module, const char* name, const char* format)
{
    warnAtName(1, contextOf(module), name, format, name);
}

// A folded bound that is no int is an error at the bound.
void checkBoundFitsInt(const GenericExpr* bound, const char* name)
{
    if (bound != nullptr && bound->isNumericLiteral() && !roundsIntoInt(bound->evaluateConstant()))
        raiseCompileError(bound->location(), VLX_MSG(BoundsOutsideIntegerRange), name ? name : "");
}

bool isSystemParameterName(const char* name)
{
    static const char* const kNames[] = {
        "$mfactor", "$hflip", "$vflip", "$angle", "$xposition", "$yposition"};
    if (!name || name[0] != '$') return false;
    for (const char* known : kNames)
        if (std::strcmp(name, known) == 0) return true;
    return false;
}

} // namespace

void InitDeclSpec::addAttributes(const AttributeList& attributes)
{
    attributes_.insert(attributes_.end(), attributes.begin(), attributes.end());
}

// --- Parameters ---------------------------------------------------------------------------

BaseParamDeclSpec::BaseParamDeclSpec(const char* name, GenericExpr* initialiser, int declaredType,
    const AttributeList& attributes, ModuleRep* owner)
    : InitDeclSpec(owner), name_(name), initialiser_(initialiser), declaredType_(declaredType)
{
    addAttributes(attributes);
}

bool BaseParamDeclSpec::isInstanceParameter() const
{
    if (isSystemParameterName(name_)) return true;
    return std::any_of(attributes().begin(), attributes().end(),
        [](const std::shared_ptr<AttributeEntry>& attribute) {
            return attribute && attribute->isInstanceParamAttr();
        });
}

void BaseParamDeclSpec::bind(GenericExpr* expression, ModuleRep* module) const
{
    if (expression) expression->bindInModule(nullptr, module);
}

void BaseParamDeclSpec::errorAtName(const char* format) const
{
    declError(owner(), name_, format);
}

void BaseParamDeclSpec::warningAtName(const char* format) const
{
    declWarning(owner(), name_, format);
}

void BaseParamDeclSpec::checkRanges(const ValueRangeList* ranges, ModuleRep* module) const
{
    if (!ranges) return;
    for (const auto& range : *ranges) {
        bind(range->low(), module);
        if (range->high() != range->low()) bind(range->high(), module);
        if (!staticOrInfinite(range->low()) || !staticOrInfinite(range->high()))
            errorAtName(VLX_MSG(InvalidRangeSpecParameter));
    }
}

std::vector<GenericExpr*> BaseParamDeclSpec::rangeBounds(const ValueRangeList* ranges) const
{
    std::vector<GenericExpr*> bounds;
    if (!ranges) return bounds;
    for (const auto& range : *ranges) {
        bounds.push_back(range->low());
        if (range->high()) bounds.push_back(range->high());
    }
    return bounds;
}

void BaseParamDeclSpec::collectFrom(const std::vector<GenericExpr*>& expressions)
{
    ExprCollection found;
    auto isParameter = [](const GenericExpr& node, const ExprCollection&) {
        auto* identifier = dynamic_cast<const SymbolicIdentifier*>(&node);
        return identifier && identifier->isParameterKind();
    };
    for (GenericExpr* expression : expressions)
        if (expression) expression->collectMatching(found, isParameter);
    for (GenericExpr* node : found) {
        Symbol* symbol = static_cast<SymbolicIdentifier*>(node)->symbol();
        if (symbol &&
            std::find(referenced_.begin(), referenced_.end(), symbol) == referenced_.end())
            referenced_.push_back(symbol);
    }
}

ParamDeclSpec::ParamDeclSpec(const char* name, GenericExpr* initialiser, int declaredType,
    const AttributeList& attributes, ModuleRep* owner, ValueRangeList* ranges)
    : BaseParamDeclSpec(name, initialiser, declaredType, attributes, owner), ranges_(ranges)
{
}

ParamDeclSpec::~ParamDeclSpec()
{
    delete ranges_;
}

void ParamDeclSpec::declare(ModuleRep* module, SequenceBlock*)
{
    bind(initialiser(), module);
    if (!initialiser()->isStatic()) errorAtName(VLX_MSG(InvalidNonStaticInitializationParameter));
    checkRanges(ranges_, module);
    ValueType type = initialiser()->valueType();
    int kind = 21;
    if (declaredType() == 0)
        kind = type == ValueString ? 22 : type == ValueReal ? 20 : 21;
    else if (declaredType() == 2)
        kind = 20;
    Symbol* symbol = module->defineSymbol(name(), kind, nullptr, nullptr, 0);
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

void ParamDeclSpec::collectDependencies()
{
    std::vector<GenericExpr*> expressions = {initialiser()};
    for (GenericExpr* bound : rangeBounds(ranges_)) expressions.push_back(bound);
    collectFrom(expressions);
}

ArrayParamDeclSpec::ArrayParamDeclSpec(const char* name, GenericExpr* initialiser, int declaredType,
    const AttributeList& attributes, ModuleRep* owner, ValueRangeList* ranges,
    RangePair* arrayRange)
    : ParamDeclSpec(name, initialiser, declaredType, attributes, owner, ranges),
      arrayRange_(arrayRange)
{
}

void ArrayParamDeclSpec::declare(ModuleRep* module, SequenceBlock*)
{
    setOwner(module);
    GenericExpr* left = arrayRange_ ? arrayRange_->left : nullptr;
    GenericExpr* right = arrayRange_ ? arrayRange_->right : nullptr;
    bind(left, module);
    bind(right, module);
    if ((left && !left->isStatic()) || (right && !right->isStatic()))
        errorAtName(VLX_MSG(InvalidNonStaticArray));
    if ((left && left->valueType() > ValueReal) || (right && right->valueType() > ValueReal))
        errorAtName(VLX_MSG(ArrayBoundsIntegerValued));
    if ((left && left->valueType() == ValueReal) || (right && right->valueType() == ValueReal))
        warningAtName(VLX_MSG(RealValuedArrayBounds));
    checkBoundFitsInt(left, name());
    checkBoundFitsInt(right, name());
    checkRanges(rangeList(), module);
    Symbol* symbol =
        module->defineSymbol(name(), declaredType() == 1 ? 23 : 24, nullptr, nullptr, 0);
    if (symbol) symbol->setDeclaration(this);
    bind(initialiser(), module);
    if (!initialiser()->isStatic()) errorAtName(VLX_MSG(InitializerArrayContainsLeast));
    if (initialiser()->valueType() == ValueString) errorAtName(VLX_MSG(AttemptInitializeNonString));
}

void ArrayParamDeclSpec::collectDependencies()
{
    std::vector<GenericExpr*> expressions = {initialiser()};
    for (GenericExpr* bound : rangeBounds(rangeList())) expressions.push_back(bound);
    if (arrayRange_) {
        expressions.push_back(arrayRange_->left);
        expressions.push_back(arrayRange_->right);
    }
    collectFrom(expressions);
}

StringParamDeclSpec::StringParamDeclSpec(const char* name, GenericExpr* initialiser,
    const AttributeList& attributes, ModuleRep* owner, ValueRange* valueRange)
    : BaseParamDeclSpec(name, initialiser, 3, attributes, owner), valueRange_(valueRange)
{
}

void StringParamDeclSpec::declare(ModuleRep* module, SequenceBlock*)
{
    bind(initialiser(), module);
    if (!initialiser()->isStatic()) errorAtName(VLX_MSG(InvalidNonStaticInitializationParameter));
    if (initialiser()->valueType() != ValueString)
        errorAtName(VLX_MSG(AttemptInitializeStringParameter));
    Symbol* symbol = module->defineSymbol(name(), 22, nullptr, nullptr, 0);
    if (symbol) symbol->setDeclaration(this);
}

void StringParamDeclSpec::collectDependencies()
{
    collectFrom({initialiser()});
}

// --- Variables ----------------------------------------------------------------------------

ScalarVarDeclSpec::ScalarVarDeclSpec(
    ModuleRep* owner, const char* name, GenericExpr* initialiser, int kind)
    : InitDeclSpec(owner), name_(name), initialiser_(initialiser), kind_(kind)
{
}

void ScalarVarDeclSpec::declare(ModuleRep* module, SequenceBlock* block)
{
    if (GenericExpr* initialiser = initialiser_.get()) {
        initialiser->bindInModule(nullptr, module);
        if (!initialiser->isStatic())
            declError(module, name_, VLX_MSG(InvalidNonStaticInitializationString));
        refuseWrittenVariables(module, name_, *initialiser);
        if (kind_ == 12 && initialiser->valueType() != ValueString)
            declError(module, name_, VLX_MSG(AttemptInitializeStringVariable));
        if (kind_ != 12 && initialiser->valueType() == ValueString)
            declError(module, name_, VLX_MSG(AttemptInitializeStringType));
    }
    Symbol* symbol = module->defineSymbol(name_, kind_, block, initialiser_.get(), 0);
    if (!symbol) return;
    key_ = symbol->key();
    symbol->setDeclaration(this);
}

VarArrayDeclSpec::VarArrayDeclSpec(
    const char* name, RangeList* dimensions, GenericExpr* initialiser, int kind, ModuleRep* owner)
    : InitDeclSpec(owner), name_(name), dimensions_(dimensions), initialiser_(initialiser),
      kind_(kind)
{
}

VarArrayDeclSpec::VarArrayDeclSpec(
    const char* name, RangePair* vectorRange, RangeList* dimensions, int domain, ModuleRep* owner)
    : InitDeclSpec(owner), name_(name), vectorRange_(vectorRange), dimensions_(dimensions),
      kind_(18), domain_(domain)
{
}

void VarArrayDeclSpec::checkBounds(const RangePair& range, ModuleRep* module) const
{
    GenericExpr* left = range.left;
    GenericExpr* right = range.right;
    if (left) left->bindInModule(nullptr, module);
    if (right) right->bindInModule(nullptr, module);
    if ((left && !left->isStatic()) || (right && !right->isStatic()))
        declError(module, name_, VLX_MSG(InvalidNonStaticInitializationFor));
    if ((left && left->valueType() > ValueReal) || (right && right->valueType() > ValueReal))
        declError(module, name_, VLX_MSG(ArrayBoundsIntegerValued));
    if ((left && left->valueType() == ValueReal) || (right && right->valueType() == ValueReal))
        declWarning(module, name_, VLX_MSG(RealValuedArrayBounds));
    checkBoundFitsInt(left, name_);
    checkBoundFitsInt(right, name_);
}

void VarArrayDeclSpec::declare(ModuleRep* module, SequenceBlock* block)
{
    declared_ = 1;
    setOwner(module);
    if (vectorRange_) checkBounds(*vectorRange_, module);
    if (dimensions_) {
        for (const RangePair* dimension : *dimensions_)
            if (dimension) checkBounds(*dimension, module);
    }
    if (GenericExpr* initialiser = initialiser_.get()) {
        initialiser->bindInModule(nullptr, module);
        if (!initialiser->isStatic())
            declError(module, name_, VLX_MSG(InvalidNonStaticInitializationString));
        refuseWrittenVariables(module, name_, *initialiser);
        if (initialiser->valueType() == ValueString)
            declError(module, name_, VLX_MSG(AttemptInitializeStringType));
    }
    Symbol* symbol = nullptr;
    if (kind_ == 16 || kind_ == 17) {
        if (!dimensions_) return;
        symbol = module->defineSymbol(name_, kind_, block, initialiser_.get(), 0);
        if (symbol) key_ = symbol->key();
        if (symbol) module->addArrayVariable(key_, dimensions_);
    } else if (kind_ == 18) {
        if (module->isInPortList(name_)) {
            module->setSymbolKind(name_, vectorRange_ ? 5 : 4);
            key_ = name_;
            symbol = module->findSymbol(key_);
        } else {
            int kind = vectorRange_ ? (dimensions_ ? 19 : 14) : (dimensions_ ? 18 : 13);
            symbol = module->defineSymbol(name_, kind, block, nullptr, 0);
            if (symbol) key_ = symbol->key();
        }
        module->setSymbolAssignState(key_, 2);
        module->setSymbolDomain(key_, domain_);
        if (dimensions_) module->addArrayVariable(key_, dimensions_);
        if (vectorRange_) module->setVectorRange(key_.c_str(), vectorRange_);
    }
    if (symbol) symbol->setDeclaration(this);
}

} // namespace VLX
