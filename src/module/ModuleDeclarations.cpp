// The module's parameter and variable declarations, the hierarchical system parameters and the
// merging of its analog statements.
#include <memory>

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/ValueRange.h"
#include "ast/stmt/DeclaredParameter.h"
#include "ast/stmt/InitDeclSpec.h"
#include "ast/stmt/NamedBlock.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

const char* orEmptyText(const char* text)
{
    return text ? text : "";
}

// An attribute the module builds itself: the `desc` text of the implicit output variable
// `$pwr`, whose value is a string constant.
class PowerOutVarAttribute final : public AttributeEntry {
public:
    // Takes ownership of the value but keeps only the pointer to the name, which must therefore
    // outlive the attribute, as a string literal does.
    PowerOutVarAttribute(const char* name, StringConst* value) : name_(name), value_(value) { }

    const char* name() const override { return name_; }
    GenericExpr* value() const override { return value_.get(); }
    bool valueWritten() const override { return true; }
    bool isString() const override { return true; }
    std::string stringValue() const override { return orEmptyText(value_->text()); }

private:
    const char* name_;
    std::unique_ptr<StringConst> value_;
};

} // namespace

// The deleters are defined here, where the full types are included, because deleting through an
// incomplete type would skip the destructor.
void ModuleRep::OwnedDeleter::operator()(InitDeclSpec* spec) const
{
    delete spec;
}

void ModuleRep::OwnedDeleter::operator()(StatementRep* statement) const
{
    delete statement;
}

// Every declaration that goes through here is owned by the module, in declaration order, and can
// be found by name with findDeclSpec.
void ModuleRep::declareSpec(InitDeclSpec* spec, SequenceBlock* block)
{
    if (spec == nullptr) return;
    // Ownership is taken first, so the spec is freed if its declaration raises an exception.
    OwnedSpec owned(spec);
    spec->declare(this, block);
    spec->collectDependencies();
    declSpecs_.push_back(std::move(owned));
    // The name is read after the spec has been declared. A repeated name makes the index point to
    // the newer spec, while both stay in the list.
    declSpecsByName_[orEmptyText(spec->name())] = spec;
}

InitDeclSpec* ModuleRep::findDeclSpec(const std::string& name) const
{
    auto found = declSpecsByName_.find(name);
    return found == declSpecsByName_.end() ? nullptr : found->second;
}

// A parameter must have a default value. The value and the ranges move from the parsed declaration
// into the spec, so the declaration no longer holds them afterwards.
void ModuleRep::addParam(
    DeclaredParameter* declaration, int typeCode, int /*local*/, const AttributeList& attributes)
{
    if (declaration == nullptr) return;
    const char* name = declaration->name();
    if (declaration->defaultValue() == nullptr)
        raiseErrorAtName(context(), name, VLX_MSG(ParameterNoDefaultValue), orEmptyText(name));
    std::unique_ptr<ValueRangeList> ranges = declaration->takeValueRanges();
    auto* spec = new ParamDeclSpec(name, declaration->takeDefaultValue().release(), typeCode,
        declaration->attributes(), this, ranges.release());
    // The declaration's own attributes went in through the constructor; these are the ones passed
    // in addition.
    if (!attributes.empty()) spec->addAttributes(attributes);
    declareSpec(spec, nullptr);
}

// The default of an array parameter must be a concatenation, so a single value is rejected as a
// missing initializer.
void ModuleRep::addArrayParam(
    DeclaredParameter* declaration, int typeCode, int /*local*/, const AttributeList& attributes)
{
    if (declaration == nullptr) return;
    const char* name = declaration->name();
    if (exprAs<ConcatExpr>(declaration->defaultValue()) == nullptr)
        raiseErrorAtName(context(), name, VLX_MSG(ArrayParameterNoInitializer), orEmptyText(name));
    RangePair* arrayRange = declaration->arrayRange();
    // The bounds are also filed by name, as a plain pointer to the same range the spec receives.
    arrayParamBounds_[orEmptyText(name)] = arrayRange;
    std::unique_ptr<ValueRangeList> ranges = declaration->takeValueRanges();
    auto* spec = new ArrayParamDeclSpec(name, declaration->takeDefaultValue().release(), typeCode,
        declaration->attributes(), this, ranges.release(), arrayRange);
    // The spec now holds the range, so the declaration has to let go of it.
    declaration->clearArrayRange();
    if (!attributes.empty()) spec->addAttributes(attributes);
    declareSpec(spec, nullptr);
}

// All checks run on the ranges while the declaration still holds them; only then are they taken
// out. More than one range is an error.
void ModuleRep::addStringParam(
    DeclaredParameter* declaration, int /*local*/, const AttributeList& attributes)
{
    if (declaration == nullptr) return;
    const char* name = declaration->name();
    const ValueRangeList* ranges = declaration->valueRanges();
    if (ranges != nullptr && ranges->size() > 1)
        raiseErrorAtName(
            context(), name, VLX_MSG(MultipleRangeSpecificationsNot), orEmptyText(name));
    if (declaration->defaultValue() == nullptr)
        raiseErrorAtName(context(), name, VLX_MSG(ParameterNoDefaultValue), orEmptyText(name));
    // A string range is a set of values, or the one value excluded; strings have no intervals.
    if (ranges != nullptr && !ranges->empty() && ranges->front() &&
        !ranges->front()->isValueSet() && !ranges->front()->isSingleValue())
        raiseErrorAtName(context(), name, VLX_MSG(InvalidRangeSpecParameter), orEmptyText(name));
    std::unique_ptr<ValueRangeList> taken = declaration->takeValueRanges();
    std::unique_ptr<ValueRange> range;
    // At most one range is left after the checks, so taking the front loses nothing. Without a
    // range the spec gets null.
    if (taken && !taken->empty()) range = std::move(taken->front());
    auto* spec = new StringParamDeclSpec(name, declaration->takeDefaultValue().release(),
        declaration->attributes(), this, range.release());
    if (!attributes.empty()) spec->addAttributes(attributes);
    declareSpec(spec, nullptr);
}

// $mfactor is declared in every case, the others only if the setting asks for them or there is no
// parse context to ask.
void ModuleRep::addSystemParameters()
{
    TreeHost* parse = context();
    bool all = !parse || parse->session().options().settings().hierarchicalSystemParams();
    const SourceLocation at = location();
    // These helpers build a new node on each call, because each spec takes over its own
    // expressions and two specs must not share one.
    auto real = [&](const char* text) { return new RealConst(parse, text, at, this); };
    auto integer = [&](int value) { return new IntegerConst(parse, value, at, this); };
    auto infinity = [&]() { return new RealInfinity(parse, at, this); };
    auto declare = [&](const char* name, int type, GenericExpr* value, ValueRangeList* ranges) {
        declareSpec(new ParamDeclSpec(name, value, type, AttributeList(), this, ranges), nullptr);
    };
    // A flip is -1 or 1: from [-1:1], zero excluded.
    auto flipRanges = [&]() {
        auto* ranges = new ValueRangeList;
        ranges->push_back(std::make_unique<ValueRange>(
            '[', new UnaryNegation(parse, integer(1), at, this), integer(1), ']', true));
        ranges->push_back(std::make_unique<ValueRange>('[', integer(0), integer(0), ']', false));
        return ranges;
    };

    // The interval is open at both ends, so finite values of either sign are accepted but infinity
    // itself is not.
    auto* mfactor = new ValueRangeList;
    mfactor->push_back(std::make_unique<ValueRange>(
        '(', new UnaryNegation(parse, infinity(), at, this), infinity(), ')', true));
    declare("$mfactor", 2, real("1.0"), mfactor);
    if (!all) return;
    auto* angle = new ValueRangeList;
    // The closed lower and open upper end accept 0 but not 360, so a full turn has only one form.
    angle->push_back(std::make_unique<ValueRange>('[', real("0"), real("360"), ')', true));
    declare("$angle", 2, real("0"), angle);
    declare("$hflip", 1, integer(1), flipRanges());
    declare("$vflip", 1, integer(1), flipRanges());
    // The positions have no range list and so no limits.
    declare("$xposition", 2, real("0"), nullptr);
    declare("$yposition", 2, real("0"), nullptr);
}

namespace {

// Variables declared in a block of the analog (initial) block count as assigned there.
void markAssignedInAnalogBlock(Symbol* symbol, NamedBlock* block)
{
    // A block without a parent is left alone.
    if (symbol == nullptr || block == nullptr || block->parent() == nullptr) return;
    TopStmntContainer* top = block->topContainer();
    // Kinds 1 and 2 are the containers made for the analog block and the analog initial block.
    // State 1 keeps the symbol in the declaration counters, from which uncountDigitalSymbols takes
    // those in state 2.
    if (top != nullptr && (top->kind() == 1 || top->kind() == 2)) symbol->setAssignState(1);
}

} // namespace

// A variable with an initial value needs a spec to carry it; one without gets only a symbol.
// Either way the key of the symbol is worked out, since a variable in a block may be filed under
// something other than its plain name.
void ModuleRep::addScalarVar(const char* name, int kind, const AttributeList& attributes,
    NamedBlock* block, GenericExpr* initialValue)
{
    std::string key;
    if (initialValue != nullptr) {
        auto* spec = new ScalarVarDeclSpec(this, name, initialValue, kind);
        if (!attributes.empty()) spec->addAttributes(attributes);
        if (block != nullptr) {
            // Specs of block variables are kept in a list of their own, so findDeclSpec does not
            // return them. The list owns the spec before it is declared.
            blockSpecs_.emplace_back(spec);
            spec->declare(this, block);
            key = spec->symbolKey();
        } else {
            declareSpec(spec, nullptr);
            key = orEmptyText(name);
        }
    } else {
        // If no symbol comes back, the plain name serves as the key.
        Symbol* symbol = defineSymbol(name, kind, block, nullptr, 0);
        key = symbol ? symbol->key() : std::string(orEmptyText(name));
    }
    if (!attributes.empty()) fileAttributes(key, attributes);
    markAssignedInAnalogBlock(findSymbol(key), block);
}

namespace {

int arrayKind(bool real)
{
    return real ? SymbolRealArray : SymbolIntegerArray;
}

} // namespace

// Unlike a scalar, an array gets a spec even without an initial value, because the spec carries
// its ranges.
void ModuleRep::addIntegerVar(const char* name, const RangeList* ranges, GenericExpr* initialValue,
    const AttributeList& attributes, NamedBlock* block)
{
    auto* spec = new VarArrayDeclSpec(
        name, const_cast<RangeList*>(ranges), initialValue, arrayKind(false), this);
    if (!attributes.empty()) spec->addAttributes(attributes);
    declareSpec(spec, block);
    // Inside a block the key is the name the spec has after its declaration, so this must follow
    // declareSpec.
    std::string key = block ? std::string(orEmptyText(spec->name())) : orEmptyText(name);
    if (!attributes.empty()) fileAttributes(key, attributes);
    markAssignedInAnalogBlock(findSymbol(key), block);
}

// Follows the same steps as addIntegerVar with the real array kind; a change to one usually
// belongs in both.
void ModuleRep::addRealVar(const char* name, const RangeList* ranges, GenericExpr* initialValue,
    const AttributeList& attributes, NamedBlock* block)
{
    auto* spec = new VarArrayDeclSpec(
        name, const_cast<RangeList*>(ranges), initialValue, arrayKind(true), this);
    if (!attributes.empty()) spec->addAttributes(attributes);
    declareSpec(spec, block);
    std::string key = block ? std::string(orEmptyText(spec->name())) : orEmptyText(name);
    if (!attributes.empty()) fileAttributes(key, attributes);
    markAssignedInAnalogBlock(findSymbol(key), block);
}

// The pair is only queued here, so the target need not be declared yet.
void ModuleRep::addAliasParam(const char* alias, const char* target)
{
    aliasQueue_.emplace_back(alias, target);
}

void ModuleRep::declareGenvar(const char* name, NamedBlock* block)
{
    defineSymbol(name, SymbolGenvar, block, nullptr, 0);
}

// Does nothing if $pwr already exists, which makes repeated calls harmless and keeps a variable
// declared earlier.
void ModuleRep::declarePowerOutVar()
{
    if (findSymbol("$pwr") != nullptr) return;
    defineSymbol(std::string("$pwr"), SymbolReal);
    powerAttributes_.clear();
    powerAttributes_.push_back(std::make_shared<PowerOutVarAttribute>(
        "desc", new StringConst(context(), "pwr", location(), this)));
    fileAttributes("$pwr", powerAttributes_);
}

namespace {

// Merges one more statement of an analog construct into the block held so far.
void mergeAnalogStatement(
    TreeHost* context, ModuleRep::OwnedStatement& block, StatementRep* statement)
{
    // A null statement changes nothing; any other is owned from here on. For statements a, b and c
    // that are not blocks, a is held alone, b leads to a new sequence of a and b, and c is
    // appended to it.
    if (statement == nullptr) return;
    ModuleRep::OwnedStatement owned(statement);
    if (!block) {
        block = std::move(owned);
        return;
    }
    auto* sequence = dynamic_cast<SequenceBlock*>(block.get());
    // Only an unnamed sequence is extended. A named block has its own scope, which the added
    // statement must not enter, so it is wrapped together with that statement below.
    if (sequence != nullptr && sequence->blockName() == nullptr) {
        sequence->appendStatement(owned.release());
        return;
    }
    // The location is read before the release, after which the block pointer is null.
    SourceLocation location = block->location();
    auto* statements = new StatementList;
    statements->push_back(block.release());
    statements->push_back(owned.release());
    block.reset(new SequenceBlock(context, statements, nullptr, location));
}

} // namespace

void ModuleRep::addAnalogStatement(StatementRep* statement)
{
    mergeAnalogStatement(context(), analogBlock_, statement);
}

void ModuleRep::addAnalogInitialStatement(StatementRep* statement)
{
    mergeAnalogStatement(context(), analogInitialBlock_, statement);
}

// These blocks are collected separately and not merged here; convertVerilogInitialBlocks later
// puts them, in this order, at the start of the analog block.
void ModuleRep::addInitialBlock(StatementRep* statement)
{
    if (statement != nullptr) verilogInitialBlocks_.emplace_back(statement);
}

} // namespace VLX
