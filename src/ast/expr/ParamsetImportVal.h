// A reference inside a paramset to an output variable of the module the paramset configures.
// The paramset's C text reads it from the imported values its functions receive; a value that
// holds one makes the variable assigned from it depend on the module's output variables.
#pragma once

#include <string>

#include "ast/expr/GenericValue.h"

namespace VLX {

class ParamsetImportVal : public GenericValue {
public:
    // The name is the imported variable's symbol key in the paramset.
    ParamsetImportVal(
        TreeHost* context, std::string name, const SourceLocation& location, TopItem* owner);

    const std::string& name() const { return name_; }
    std::string displayName() const override { return name_; }
    bool isNumericLiteral() const override { return false; }
    bool isStaticUnder(StaticQuery) const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    GenericExpr* clone(const SubstitutionMap& map) const override;
    // The owning paramset's storage text of the name.
    std::string toCText() const override;

private:
    std::string name_;
};

} // namespace VLX
