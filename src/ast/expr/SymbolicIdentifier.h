// A name in an expression: a variable, parameter, genvar or net, with optional indices and,
// for a hierarchical or dotted name, its path; resolved to a symbol by binding.
#pragma once

#include <memory>
#include <string>

#include "ast/expr/GenericValue.h"
#include "ast/expr/NetRef.h"
#include "ast/expr/SelectList.h"

namespace VLX {

class ddxOp;

class SymbolicIdentifier : public GenericValue {
public:
    // Plain form: the name as written (interned) and the index list (taken over, may be null).
    SymbolicIdentifier(ParseContext* context, const char* name, SelectList* indices,
                       const SourceLocation& location, TopItem* owner);
    // Path form: the name is the path's last component; the path is shared, not owned.
    SymbolicIdentifier(ParseContext* context, NameList* path, SelectList* indices,
                       const SourceLocation& location, TopItem* owner);

    const char* name() const { return name_; }
    const std::string& resolvedName() const { return resolvedName_; }
    const SelectList* indexList() const { return indices_.get(); }
    NameList* namePath() const { return path_; }
    int symbolKind() const { return symbolKind_; }

    ValueType valueType() const override;
    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override;
    bool isStatic() const override;
    bool isGenvarExpression() const override;
    bool isInvariant() const override;
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string& reason) const override;
    void registerDependencies() override;
    NoiseSourceSet noiseSources() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string displayName() const override { return toCText(); }

    virtual bool isInlineFunctionTemp() const { return false; }

    // The net an identifier names when it stands as an access argument; the caller owns it.
    NetRef* toNetReference(TopItem* item) const;

private:
    const char* name_;
    std::string resolvedName_;
    std::unique_ptr<SelectList> indices_;
    NameList* path_ = nullptr;
    ddxOp* ddxScope_ = nullptr;
    int symbolKind_ = 0;
    void* symbol_ = nullptr;
};

// A temporary variable made by the inline expansion of an analog-function call.
class InlineFuncTempVar : public SymbolicIdentifier {
public:
    using SymbolicIdentifier::SymbolicIdentifier;

    bool isInlineFunctionTemp() const override { return true; }
};

}  // namespace VLX
