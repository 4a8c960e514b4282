// Declaration specifications: construction, the range bounds of parameters and the referenced
// parameters of parameter and variable declarations. Declaring into a module, with the range
// checks, is in module/DeclSpecModuleDeclare.cpp.
#include "ast/stmt/InitDeclSpec.h"

#include <algorithm>
#include <cstring>

#include "ast/expr/SymbolicIdentifier.h"
#include "driver/ground/TextHelpers.h"
#include "module/Symbol.h"

namespace VLX {

namespace {

// Builds the records for parameter and variable declarations and works out which parameters a
// parameter declaration depends on. The parameter classes gather their initialiser and, where they
// have them, range and array bounds into one list; a shared collector searches it and stores the
// symbols found. The identifiers must have their symbols by then, since those without one are
// passed over. Instance parameters are recognised either by a fixed set of system names or by an
// attribute.
bool isSystemParameterName(const char* name)
{
    static const char* const kNames[] = {
        "$mfactor", "$hflip", "$vflip", "$angle", "$xposition", "$yposition"};
    // A null name counts as no system parameter; the test of the first character spares ordinary
    // names the comparisons.
    if (!name || name[0] != '$') return false;
    for (const char* known : kNames)
        if (std::strcmp(name, known) == 0) return true;
    return false;
}

} // namespace

void InitDeclSpec::addAttributes(const AttributeList& attributes)
{
    // New records go behind those already held, so repeated calls accumulate and duplicates stay.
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
    // A system name is enough by itself; the attributes matter just for other names, and null
    // entries among them are skipped.
    if (isSystemParameterName(name_)) return true;
    return std::any_of(attributes().begin(), attributes().end(),
        [](const std::shared_ptr<AttributeEntry>& attribute) {
            return attribute && attribute->isInstanceParamAttr();
        });
}

std::vector<GenericExpr*> BaseParamDeclSpec::rangeBounds(const ValueRangeList* ranges) const
{
    std::vector<GenericExpr*> bounds;
    if (!ranges) return bounds;
    for (const auto& range : *ranges) {
        bounds.push_back(range->low());
        // A range without a high part adds one entry: a range with both bounds followed by a
        // single value gives three. The pointers are borrowed from the ranges.
        if (range->high()) bounds.push_back(range->high());
    }
    return bounds;
}

void BaseParamDeclSpec::collectFrom(const std::vector<GenericExpr*>& expressions)
{
    ExprCollection found;
    // The cast in the loop below relies on this test, which lets nothing but symbolic identifiers
    // of parameter kind into the collection.
    auto isParameter = [](const GenericExpr& node, const ExprCollection&) {
        auto* identifier = exprAs<const SymbolicIdentifier>(&node);
        return identifier && identifier->isParameterKind();
    };
    for (GenericExpr* expression : expressions)
        if (expression) expression->collectMatching(found, isParameter);
    for (GenericExpr* node : found) {
        Symbol* symbol = static_cast<SymbolicIdentifier*>(node)->symbol();
        // Symbols are compared by address and kept in the order first met: a, b, a leaves a, b.
        // Earlier results are not cleared, so collecting again adds only new symbols.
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

void ParamDeclSpec::collectDependencies()
{
    // The initialiser may be null here, because the collector skips null expressions.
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

void ArrayParamDeclSpec::collectDependencies()
{
    std::vector<GenericExpr*> expressions = {initialiser()};
    for (GenericExpr* bound : rangeBounds(rangeList())) expressions.push_back(bound);
    // The array bounds count as dependencies too, since a parameter can set the array's size. The
    // list is built afresh here instead of through the base class, so a new source of dependencies
    // there has to be added here as well.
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

void StringParamDeclSpec::collectDependencies()
{
    // Only the initialiser is searched; the allowed strings in the value range add no
    // dependencies.
    collectFrom({initialiser()});
}

// --- Variables ----------------------------------------------------------------------------

ScalarVarDeclSpec::ScalarVarDeclSpec(
    ModuleRep* owner, const char* name, GenericExpr* initialiser, int kind)
    : InitDeclSpec(owner), name_(name), initialiser_(initialiser), kind_(kind)
{
}

// An array variable has no vector range and keeps domain 0. Its key also starts empty, so name()
// gives an empty text until declare, while declaredName() works at once.
VarArrayDeclSpec::VarArrayDeclSpec(
    const char* name, RangeList* dimensions, GenericExpr* initialiser, int kind, ModuleRep* owner)
    : InitDeclSpec(owner), name_(name), dimensions_(dimensions), initialiser_(initialiser),
      kind_(kind)
{
}

// The kind is always 18 for this form and there is no initialiser. Both ranges are borrowed, so
// they must outlive their use here.
VarArrayDeclSpec::VarArrayDeclSpec(
    const char* name, RangePair* vectorRange, RangeList* dimensions, int domain, ModuleRep* owner)
    : InitDeclSpec(owner), name_(name), vectorRange_(vectorRange), dimensions_(dimensions),
      kind_(18), domain_(domain)
{
}

} // namespace VLX
