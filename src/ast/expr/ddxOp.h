// ddx(expression, V(node)): the partial derivative of an expression by one node potential or
// branch flow.
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ast/expr/GenericValue.h"
#include "ast/expr/NetRef.h"

namespace VLX {

class BranchDiff;
class ddxOp;

// A derivative chain: ddx operators, innermost first.
using DdxChain = std::vector<ddxOp*>;
// Chains ordered by the operators' scope numbers, never by their addresses.
struct DdxChainLess {
    bool operator()(const DdxChain& a, const DdxChain& b) const;
};
using DdxChainSet = std::set<DdxChain, DdxChainLess>;

class ddxOp : public GenericValue {
public:
    std::string toCText() const override;
    DependencyLevelMap dependencyLevels() const override;
    bool accept(ExprVisitor& visitor) override;
    // Takes the operand over, and the node reference when ownsReference is set. A reference
    // that names a second node is refused.
    ddxOp(TreeHost* context, GenericExpr* operand, BranchAccessRef* reference,
        const SourceLocation& location, bool ownsReference, TopItem* owner);
    ~ddxOp() override;

    GenericExpr* operand() const { return operand_.get(); }
    const BranchAccessRef* reference() const { return reference_; }
    bool ownsReference() const { return ownsReference_; }

    bool isNumericLiteral() const override { return false; }
    double evaluateConstant() const override { return 0.0; }
    bool isStaticUnder(StaticQuery) const override { return false; }
    bool isGenvarExpression() const override { return false; }
    bool isInvariant() const override { return false; }
    bool isZeroAtZeroBias() const override { return false; }
    bool isZero() const override { return false; }
    int checkEvalOptSupport(std::string&) const override { return EvalOptSupported; }
    void applyPostOrder(ExprAction& action) override;
    void registerDependencies() override { operand_->registerDependencies(); }
    // A copy with its own copy of the node reference.
    GenericExpr* clone(const SubstitutionMap& map) const override;

    std::string displayName() const override { return "ddx()"; }
    const ddxOp* asDdxOperator() const override { return this; }
    bool isBiasDependent() const override { return operand_->isBiasDependent(); }
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    // Keeps the differentiator by the with-respect-to access and checks the operand.
    void checkStatementContext(StatementRep* statement) override;
    // Puts the blocks of the nested operators and of this one in front of the pre-code; the
    // value is the operator's variable with one derivative variable per unknown.
    CodeValue* generateCode(std::string& preCode, unsigned nextTemporary) override;
    // The C block that computes the operator's value and derivative variables; with the flag
    // also its derivative by each unknown it depends on. "ddx operations are not yet supported
    // in this context." when the context check did not run.
    std::string expandDerivative(bool stateVariables);
    // Appends the blocks of the operators nested in the node (innermost first) and then the
    // node's own block; gives the output string.
    static std::string& expandOperands(ddxOp& node, std::string& out, bool stateVariables);
    // The blocks that the operator's code with derivatives puts in front of its pre-code: those
    // of the nested operators and its own, with the derivatives by the unknowns unless the
    // operator's assignment needs none.
    std::string loadBlocks();
    const BranchDiff* branchDiff() const { return branchDiff_.get(); }
    // The name of the differentiator (BranchDiff::name), and the name under which dependency
    // sets record the unknown it differentiates by (BranchDiff::unknownName); null before the
    // context check.
    const std::string* differentiatorName() const;
    const std::string* differentiatorUnknownName() const;

    // The ddx scope number the module gave the operator; -1 before binding.
    int scopeNumber() const { return index_; }
    // The operator whose operand holds this one; null for an outermost operator.
    ddxOp* enclosingDdx() const { return enclosing_; }
    bool inCompactModelOpBlock() const { return flag_; }

private:
    ddxOp* enclosing_ = nullptr;
    std::unique_ptr<GenericExpr> operand_;
    BranchAccessRef* reference_;
    int index_ = -1;
    int count_ = 0;
    // The differentiator belongs to the differentiation side, which deletes it.
    struct BranchDiffDelete {
        void operator()(BranchDiff* diff) const;
    };
    std::unique_ptr<BranchDiff, BranchDiffDelete> branchDiff_; // set by the context check
    bool ownsReference_;
    bool flag_ = false;
};

template <>
struct ExprKindOf<ddxOp> {
    static constexpr ExprKind kind = ExprKind::DdxOperator;
};

// The chains of operators enclosing d, innermost first: (e1), (e1, e2), ... up to the
// outermost; empty for an outermost operator.
std::vector<std::vector<ddxOp*>> collectChainPrefixes(const ddxOp& d);

// The chain functions below name operators by their differentiators' quantities and are defined
// with the differentiation side.

// The nonempty subsequences of a chain, its operators kept in their order: the derivatives by
// them are what the derivative by the whole chain reads of a variable or of a nested operator's
// value (a second derivative by (a, b) reads the ones by a, by b and by (a, b)). Each sequence of
// quantity names comes once, so a chain of operators by one quantity gives as many sequences as
// it is long. They come by the last operator they take, so each follows the ones it extends.
std::vector<DdxChain> collectChainSubsequences(const DdxChain& chain);
// The same subsequences appended to out.
void appendChainSubsequences(const DdxChain& chain, std::vector<DdxChain>& out);

// The derivative chains for which the operator's operand needs derivative variables: the
// subsequences of its chain of enclosing operators and, inside an assignment, of that chain
// followed by each chain the assignment is requested.
void collectDerivativeChains(const ddxOp& op, DdxChainSet& out);

// A deep copy of a node reference: names and paths shared, indices copied.
BranchAccessRef* copyBranchAccessRef(const BranchAccessRef& reference);

inline bool DdxChainLess::operator()(const DdxChain& a, const DdxChain& b) const
{
    size_t count = std::min(a.size(), b.size());
    for (size_t i = 0; i < count; ++i) {
        int x = a[i] ? a[i]->scopeNumber() : -1;
        int y = b[i] ? b[i]->scopeNumber() : -1;
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

} // namespace VLX
