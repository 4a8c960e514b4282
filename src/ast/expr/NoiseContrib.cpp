// Noise sources: default names, usage masks of the power arguments, and copies.
#include "ast/expr/NoiseContrib.h"

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/StringConst.h"

namespace VLX {

namespace {

void orUsageBits(GenericExpr* expression, unsigned bits) {
    // seam: the statement side also carries the bits on to the definitions of the variables
    // read; until it exists only the argument's own mask widens.
    if (expression) expression->setDependencyFlags(expression->dependencyFlags() | bits);
}

}  // namespace

NoiseContrib::NoiseContrib(ParseContext* context, GenericExpr* name, const char* defaultName,
                           const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), name_(name) {
    if (!name_) name_.reset(new StringConst(context, defaultName, location, owner));
}

NoiseSourceSet NoiseContrib::noiseSources() const {
    return {const_cast<NoiseContrib*>(this)};
}

// seam: noise-source kinds, flag texts, name suffixes and set-up code come with the module's
// noise registration.
void NoiseContrib::emitNoiseSetup(std::string&) { notYetBuilt("emitNoiseSetup"); }
std::string NoiseContrib::noiseSourceKind() const { notYetBuilt("noiseSourceKind"); }
std::string NoiseContrib::noiseFlagText() const { notYetBuilt("noiseFlagText"); }
std::string NoiseContrib::noiseNameSuffix() const { notYetBuilt("noiseNameSuffix"); }
void NoiseContrib::propagateNoiseFlagsToArguments(StatementRep*) {}

GenericExpr* NoiseContrib::cloneName(const SubstitutionMap& map) const {
    return cloneExprWith(name_.get(), map);
}

FlickerNoise::FlickerNoise(ParseContext* context, GenericExpr* power, GenericExpr* exponent,
                           GenericExpr* name, const SourceLocation& location, TopItem* owner)
    : NoiseContrib(context, name, "\"__flicker__\"", location, owner),
      power_(power),
      exponent_(exponent) {}

FlickerNoise::~FlickerNoise() = default;

GenericExpr* FlickerNoise::clone(const SubstitutionMap& map) const {
    std::unique_ptr<GenericExpr> power(cloneExprWith(power_.get(), map));
    std::unique_ptr<GenericExpr> exponent(cloneExprWith(exponent_.get(), map));
    std::unique_ptr<GenericExpr> name(cloneName(map));
    return new FlickerNoise(context(), power.release(), exponent.release(), name.release(),
                            location(), parent());
}

void FlickerNoise::propagateNoiseFlagsToArguments(StatementRep*) {
    orUsageBits(power_.get(), 8u);
    orUsageBits(exponent_.get(), 8u);
}

WhiteNoise::WhiteNoise(ParseContext* context, GenericExpr* power, GenericExpr* name,
                       const SourceLocation& location, TopItem* owner)
    : NoiseContrib(context, name, "\"__white__\"", location, owner), power_(power) {}

WhiteNoise::~WhiteNoise() = default;

GenericExpr* WhiteNoise::clone(const SubstitutionMap& map) const {
    std::unique_ptr<GenericExpr> power(cloneExprWith(power_.get(), map));
    std::unique_ptr<GenericExpr> name(cloneName(map));
    return new WhiteNoise(context(), power.release(), name.release(), location(), parent());
}

void WhiteNoise::propagateNoiseFlagsToArguments(StatementRep*) { orUsageBits(power_.get(), 8u); }

NoiseTableArgument::~NoiseTableArgument() { delete arrayLiteral; }

NoiseTable::NoiseTable(ParseContext* context, NoiseTableArgument* table, GenericExpr* name,
                       const SourceLocation& location, int logarithmic, TopItem* owner)
    : NoiseContrib(context, name, "\"__table__\"", location, owner),
      table_(table),
      arrayLiteral_(table ? table->arrayLiteral : nullptr),
      logarithmic_(logarithmic) {}

NoiseTable::NoiseTable(ParseContext* context, const char* fileName, GenericExpr* name,
                       const SourceLocation& location, int logarithmic, TopItem* owner)
    : NoiseContrib(context, name, "\"__table_file__\"", location, owner),
      fileName_(fileName),
      logarithmic_(logarithmic) {}

NoiseTable::~NoiseTable() = default;

GenericExpr* NoiseTable::clone(const SubstitutionMap& map) const {
    std::unique_ptr<GenericExpr> name(cloneName(map));
    if (!table_) {
        return new NoiseTable(context(), fileName_, name.release(), location(), logarithmic_,
                              parent());
    }
    auto table = std::make_unique<NoiseTableArgument>();
    if (table_->arrayLiteral) {
        // A new concatenation of copies of the literal's elements.
        std::unique_ptr<ExprList> elements(
            cloneExprList(table_->arrayLiteral->elements(), map));
        ExprList* list = elements.release();
        table->arrayLiteral =
            new ConcatExpr(context(), list, table_->arrayLiteral->location(), parent());
    } else {
        table->arrayName = table_->arrayName;
    }
    return new NoiseTable(context(), table.release(), name.release(), location(), logarithmic_,
                          parent());
}

}  // namespace VLX
