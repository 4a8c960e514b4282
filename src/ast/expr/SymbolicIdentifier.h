// A name in an expression: a variable, parameter, genvar or net, with optional indices and,
// for a hierarchical or dotted name, its path; resolved to a symbol by binding.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ast/expr/GenericValue.h"
#include "ast/expr/NetRef.h"
#include "ast/expr/SelectList.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

struct DdxChainEntry;
class DefinitionSet;
class Symbol;
class ddxOp;

class SymbolicIdentifier : public GenericValue {
public:
    GenericExpr* derivative(const GenericExpr* by) const override;
    std::string toCText() const override;
    // The text of toCText appended to the given one.
    void appendOwnCText(std::string& text) const;
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    DependencyLevelMap dependencyLevels() const override;
    bool accept(ExprVisitor& visitor) override;
    std::string toStructureText() const override;
    std::string toSourceText() const override;
    void checkInitialStaticBlock(FlowContext& flow) override;
    const SymbolicIdentifier* asIdentifier() const override { return this; }
    // Plain form: the name as written (interned) and the index list (taken over, may be null).
    SymbolicIdentifier(TreeHost* context, const char* name, SelectList* indices,
        const SourceLocation& location, TopItem* owner);
    // Path form: the name is the path's last component; the path is shared, not owned.
    SymbolicIdentifier(TreeHost* context, NameList* path, SelectList* indices,
        const SourceLocation& location, TopItem* owner);

    const char* name() const { return name_; }
    const std::string& resolvedName() const { return resolvedName_; }
    const SelectList* indexList() const { return indices_.get(); }
    NameList* namePath() const { return path_; }
    int symbolKind() const { return symbolKind_; }
    // The symbol-table key, set by binding.
    const std::string& key() const { return resolvedName_; }
    Symbol* symbol() const { return symbol_; }
    // Registers the chain, led by the ddx operators around this identifier, with every
    // assignment that defines the variable where it is read; a real array, or a definition
    // that is not an assignment, cannot be differentiated.
    void checkDdxDependence(const std::vector<ddxOp*>& chain);
    // The same within the running walk, for a chain of the run's table, with the definitions
    // of the variable at the read (ddxDefinitions) looked up beforehand.
    void checkDdxDependence(const DdxChainEntry* chain, const DefinitionSet* definitions);
    // The definitions of the variable that the first definitions pass recorded at the reading
    // statement; null when there are none.
    const DefinitionSet* ddxDefinitions() const;
    // The step of that walk for one definition of the variable.
    void requestDdxFrom(StatementRep* definition, const DdxChainEntry* request);
    // The innermost ddx operator whose operand was being bound; null outside ddx.
    ddxOp* enclosingDdx() const { return ddxScope_; }

    bool isParameterKind() const { return symbolKind_ >= 20 && symbolKind_ <= 24; }
    // The module's symbol of the name was declared as a net or register: it is assigned in the
    // digital domain (assignment state 2). An identifier outside a module, or one that names
    // a variable of an analog function, is never declared as a net.
    bool isDeclaredAsNet() const;
    bool isScalarOrArrayVariableKind() const
    {
        return symbolKind_ == 10 || symbolKind_ == 11 || symbolKind_ == 12 || symbolKind_ == 16 ||
            symbolKind_ == 17;
    }
    static bool isIndexedArrayKind(int kind)
    {
        return kind == 16 || kind == 17 || kind == 23 || kind == 24;
    }

    // By the symbol kind; an unresolved identifier is an integer.
    ValueType valueType() const override;
    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override;
    bool isStaticUnder(StaticQuery query) const override;
    bool isGenvarExpression() const override;
    bool isInvariant() const override;
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string& reason) const override;
    void registerDependencies() override;
    NoiseSourceSet noiseSources() const override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string displayName() const override { return displayName_; }
    bool isBiasDependent() const override;
    bool isBiasIndependentGiven(const FlowContext& flow) const override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void checkStatementContext(StatementRep* statement) override;

    virtual bool isInlineFunctionTemp() const { return false; }

    // The net an identifier names when it stands as an access argument; the caller owns it.
    NetRef* toNetReference(TopItem* item) const;

private:
    // The name the ddx walk's messages show.
    std::string ddxMessageName() const;
    // The request step of checkDdxDependence once the definitions are found.
    void requestDdxOf(const DefinitionSet& definitions, const DdxChainEntry* chain);

    const char* name_;
    std::string resolvedName_;
    std::unique_ptr<SelectList> indices_;
    NameList* path_ = nullptr;
    // Binds every index with the operation (the owner's binding: an analog function's, a
    // module's or a paramset's); each must be an integer.
    template <typename Bind>
    void bindIndices(Bind bind)
    {
        if (!indices_ || !indices_->indices()) return;
        for (GenericExpr* index : *indices_->indices()) {
            if (!index) continue;
            bind(*index);
            if (index->valueType() != ValueInteger)
                raiseErrorAtName(context(), name_, VLX_MSG(NonIntegerTypeArray));
        }
    }
    bool hasIndices() const { return indices_ && indices_->size() > 0; }
    // A real or integer variable whose reaching definitions are all fixed before evaluation.
    bool isSetOnlyFromGenvarExpressions() const;
    [[noreturn]] void errorAtName(const char* format, const std::string& argument) const;

    std::string displayName_;
    ddxOp* ddxScope_ = nullptr;
    int symbolKind_ = 0;
    Symbol* symbol_ = nullptr;
};

template <>
struct ExprKindOf<SymbolicIdentifier> {
    static constexpr ExprKind kind = ExprKind::Identifier;
};

// A temporary variable made by the inline expansion of an analog-function call.
class InlineFuncTempVar : public SymbolicIdentifier {
public:
    using SymbolicIdentifier::SymbolicIdentifier;

    bool isInlineFunctionTemp() const override { return true; }
};

} // namespace VLX
