// The expression node interface: the fields every node has, the value-type codes, ownership
// helpers and the virtual operations every expression class answers, in their fixed order.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "ast/expr/ExprCollection.h"
#include "driver/ground/VerilogaItem.h"

class FlowContext;

namespace VLX {

class AnalogOperator;
class CodeValue;
class DdxContext;
class DefinitionSet;
class ExpandFuncCall;
class ExprAction;
class ExprVisitor;
class GenericExpr;
class NoiseContrib;
class StackValue;
class StatementRep;
class SymbolicIdentifier;
class SystemCallBase;
class TempNameRegistry;
class TopItem;
class VarDepState;
class ddxOp;

// The value type of an expression; a wider numeric type absorbs a narrower one.
enum ValueType : int { ValueBoolean = 0, ValueInteger = 1, ValueReal = 2, ValueString = 3 };

// The class family of an expression node, set by the constructor of each class that has one
// and inherited by the classes below it that set none: the passes that pick what to do by the
// node's class switch over it instead of trying casts in turn. Other for the rest.
enum class ExprKind : unsigned char {
    Other,
    IntegerConstant, // IntegerConst
    RealConstant, // RealConst and RealInfinity
    StringConstant, // StringConst
    LogicConstant, // LogicValue
    Identifier, // SymbolicIdentifier and InlineFuncTempVar
    BranchAccess, // BranchValue
    Concatenation, // ConcatExpr
    ConnectionTerm, // ConnTerm
    DdxOperator, // ddxOp
    Binary, // BinaryOperation: boolean and equality operators
    Sum, // AddExpr
    Difference, // SubtractExpr
    Product, // MultExpr
    Quotient, // DivExpr
    Remainder, // RemainderExpr
    Bitwise, // BitwiseOperation
    Negation, // UnaryNegation
    LogicalNegation, // UnaryLogicalNegation
    BitwiseNegation, // UnaryBitwiseNegation
    Reduction, // UnaryReduction
    Conditional, // QuestionColon
    SmoothComparison, // SmoothBooleanOperation
    Wrapper, // WrapperExpr
    Proxy, // ProxyExpr and AccessOrUserFuncCall
    InlineAssignment, // InlineAssn
    PortAccess, // PortValue
    Limit, // LimitFunc
};

// The kind that a class and exactly the classes below it answer; specialised after each class
// whose family the checked casts below take it for. An unspecialised class has no such kind
// and does not compile as their target.
template <typename Node>
struct ExprKindOf;

// Whether an expression can be evaluated in the evaluation block.
enum EvalOptSupport : int { EvalOptNotSupported = 1, EvalOptSupported = 2 };

// Name (compared byte-wise) to the expression that replaces it in a copy. The caller owns the
// map and its expressions; a copy never takes a mapped expression, it copies it again.
using SubstitutionMap = std::map<std::string, const GenericExpr*>;
// An ordered list of expressions; an entry may be null where an argument was omitted.
using ExprList = std::vector<GenericExpr*>;
// Noise-source nodes in the order the walk meets them, each once.
using NoiseSourceSet = std::vector<NoiseContrib*>;
// Unknown name to its dependency level (0 linear, 1 nonlinear).
using DependencyLevelMap = std::map<std::string, int>;
// Asked of each node with the nodes collected so far; true adds the node. It refers to the
// callable it is made from without a copy, so a walk calls the test directly: the callable
// must outlive the predicate (a lambda handed straight to a walk always does; keep a lambda
// that serves several walks in a variable of its own type, never in an ExprPredicate).
class ExprPredicate {
public:
    template <typename Callable,
        typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, ExprPredicate>>>
    ExprPredicate(Callable&& callable) noexcept
        : callable_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          invoke_(&invokeCallable<std::remove_reference_t<Callable>>)
    {
    }

    bool operator()(const GenericExpr& node, const ExprCollection& found) const
    {
        return invoke_(callable_, node, found);
    }

private:
    template <typename Callable>
    static bool invokeCallable(void* callable, const GenericExpr& node, const ExprCollection& found)
    {
        return (*static_cast<Callable*>(callable))(node, found);
    }

    void* callable_;
    bool (*invoke_)(void*, const GenericExpr&, const ExprCollection&);
};
using StackValuePtr = std::shared_ptr<StackValue>;
// A variable name to the statements that define it at a point (the same alias as the
// statements').
using DefinitionTable = std::map<std::string, DefinitionSet>;

// The rule of one isStatic question, handed down the tree with it.
struct StaticQuery {
    // Parameter out-of-module references count as static.
    bool oomrCountsAsStatic = false;
};

// The operations that every concrete class supplies for itself answer, in this base, with an
// internal error that names the operation and the class: no class that the compiler creates
// leaves them to the base.
class GenericExpr : public VerilogaItem {
protected:
    GenericExpr(TreeHost* context, TopItem* owner, const SourceLocation& location)
        : VerilogaItem(context, owner, location)
    {
    }

public:
    GenericExpr(const GenericExpr&) = delete;
    GenericExpr& operator=(const GenericExpr&) = delete;
    ~GenericExpr() override = default;

    // location, isModule, isAnalogFunction, isParamset and getMangledSymbolName come from the
    // item base in the same order.
    bool isExpression() const override { return true; }
    bool isStatement() const override { return false; }

    // The deepest nesting of operators, conditionals and calls below and at this node, as built
    // (a leaf is 1); the left operand of a binary operator continues the operator's chain
    // instead of nesting in it, so a flat sum of N terms nests 2 levels. The passes walk
    // expressions recursively, so an expression nested deeper than kMaxNestingDepth is refused
    // where it is built.
    static const unsigned kMaxNestingDepth;
    unsigned nestingDepth() const { return nestingDepth_; }
    // The most terms chained along one path from this node down (a leaf is 1, a flat sum or
    // product of N terms N; chains in operands of one another add up). A walk goes at most
    // nestingDepth() + chainLength() levels deep; longer chains than kMaxChainLength are
    // refused where they are built.
    static const unsigned kMaxChainLength;
    unsigned chainLength() const { return chainLength_; }

    virtual ValueType valueType() const;
    // True when the tree is made of numeric literals only, so that it may be folded.
    virtual bool isNumericLiteral() const;
    virtual double evaluateConstant() const;
    // Whether the value is known before the analysis (parameters, constants and their
    // combinations); parameter out-of-module references do not count.
    bool isStatic() const { return isStaticUnder(StaticQuery {}); }
    // The same answer under the question's own rule; every node hands the query on to the
    // nodes it asks.
    virtual bool isStaticUnder(StaticQuery query) const;
    virtual bool isGenvarExpression() const;
    virtual bool isInvariant() const;
    virtual int infinitySign() const { return 0; }
    virtual bool isZeroAtZeroBias() const;
    virtual bool isZero() const;
    // isStatic asked while parameter out-of-module references count as static.
    bool isStaticWithOomr() const { return isStaticUnder(StaticQuery {true}); }
    // The visitor's filter, the node's category hook, then the visitor's operation for the node's
    // class.
    virtual bool accept(ExprVisitor& visitor);
    virtual int checkEvalOptSupport(std::string& reason) const;
    virtual void applyPostOrder(ExprAction& action);
    virtual void registerDependencies() { }
    virtual void bindInParamset(StatementRep* scope, TopItem* owner);
    virtual void bindInAnalogFunction(StatementRep* scope, TopItem* owner);
    virtual void bindInModule(StatementRep* scope, TopItem* owner);
    virtual bool alwaysTrue() const { return true; }
    virtual void checkStatementContext(StatementRep* statement);
    virtual DependencyLevelMap dependencyLevels() const { return {}; }
    virtual NoiseSourceSet noiseSources() const { return {}; }
    virtual bool isBiasDependent() const;
    virtual bool isBiasIndependentGiven(const FlowContext& flow) const;
    // A deep copy (owned by the caller) with the mapped names replaced.
    virtual GenericExpr* clone(const SubstitutionMap& map) const;
    virtual std::string toCText() const;
    // The same text appended to the given one. The code generator picks the form by the node's
    // kind: the sums, products, differences, comparisons, unary operators, identifiers, real
    // literals and proxies write straight into it (an operator writes its operands there
    // instead of joining copies of them); every other node appends its toCText.
    void appendCText(std::string& text) const;
    // C statements into the pre-code from the temporary number on; the value belongs to the caller.
    virtual CodeValue* generateCode(std::string& preCode, unsigned nextTemporary);
    virtual std::string toCTextWithOperatorCode(std::string& code);
    // The prefix notation of atoms and parenthesised lists that the module description stores and
    // the model-library build reads back.
    virtual std::string toStructureText() const;
    // Source-like text: messages, statement printing and the XML interface.
    virtual std::string toSourceText() const;
    virtual std::string displayName() const { return std::string(); }
    virtual const char* acStimName() const { return nullptr; }
    // Hands usage bits on to the arguments that the node's own use implies (analog operators,
    // noise sources, AC stimuli), with the reaching definitions of the enclosing statement.
    virtual void propagateFlagsToArguments(const DefinitionTable& /*definitions*/) { }
    virtual void collectMatching(ExprCollection& found, const ExprPredicate& predicate);
    virtual void checkInitialStaticBlock(FlowContext& /*flow*/) { }
    // The derivative by the given unknown, owned by the caller; null means zero.
    virtual GenericExpr* derivative(const GenericExpr* by) const;
    virtual SourceLocation sourceLocation() const { return location(); }
    virtual TempNameRegistry* temporaries() const;
    virtual StatementRep* scope() const { return scope_; }
    virtual VarDepState* dataFlowState() const;
    virtual void collectWrittenVariables(ExprCollection& written);
    virtual StackValuePtr toStackValue(DdxContext& context);
    virtual void typeCheck();
    virtual unsigned dependencyFlags() const { return dependencyFlags_; }
    virtual unsigned dependencyFlags2() const { return dependencyFlags2_; }
    virtual void setDependencyFlags(unsigned mask) { dependencyFlags_ = mask; }
    virtual void setDependencyFlags2(unsigned mask) { dependencyFlags2_ = mask; }
    // The class family of the node, asked by the walks that visit every node of a tree in
    // place of a chain of casts: the node as a variable or parameter reference, as a system
    // call, analog operator, ddx operator or noise source, and whether it reads a branch or
    // port; none and false for the other classes.
    virtual const SymbolicIdentifier* asIdentifier() const { return nullptr; }
    virtual const AnalogOperator* asAnalogOperator() const { return nullptr; }
    virtual const SystemCallBase* asSystemCall() const { return nullptr; }
    virtual const ddxOp* asDdxOperator() const { return nullptr; }
    virtual const NoiseContrib* asNoiseSource() const { return nullptr; }
    virtual bool isBranchAccess() const { return false; }
    // The node as a call that the statement passes expand inline (a table-model call or a
    // call of an analog function), or null.
    virtual ExpandFuncCall* asExpandableCall() { return nullptr; }
    ExprKind kind() const { return kind_; }
    // True for the classes whose propagateFlagsToArguments hands bits on of their own: analog
    // operators, noise sources and AC stimuli.
    virtual bool handsFlagsToArguments() const { return false; }

    // Appends the C declarations of the expression as a temporary: its value and, for every
    // derivative chain it carries, the derivative by the chain's unknowns.
    void declareTemporaries(std::vector<std::string>& lines) const;

    // The C text for a place where C needs an integer: a numeric literal rounded half away
    // from zero, a real expression through VLX_doubleToInt, anything else unchanged.
    std::string toIntegerCText() const;

    // The class name as messages give it, for instance "VLX::AddExpr".
    std::string className() const;

    bool isStringValued() const { return valueType() == ValueString; }
    // Raises "Invalid combination of string and non-string data types." at other's location
    // when exactly one of this and other is a string.
    void checkStringMix(const GenericExpr& other) const;
    // The same message at this value's location when it is a string and the target kind is
    // not a string variable or string parameter, or the other way round.
    void checkAssignTypes(int targetKind) const;

protected:
    void setScope(StatementRep* scope) { scope_ = scope; }
    // Called by the constructors of the classes that have a kind of their own.
    void setKind(ExprKind kind) { kind_ = kind; }
    // Tests the node with the predicate and adds it once when it matches.
    void collectNode(ExprCollection& found, const ExprPredicate& predicate)
    {
        if (predicate(*this, found)) found.addOnce(this);
    }
    // What every binding operation records first.
    void recordBinding(StatementRep* scope, TopItem* owner)
    {
        scope_ = scope;
        setParent(owner);
    }
    // Records a present operand nested in this node; past kMaxNestingDepth the expression is
    // refused at this node.
    void nestOperand(const GenericExpr* operand);
    // Records the left operand of a binary operator, which the operator continues; past
    // kMaxChainLength the expression is refused at this node.
    void chainOperand(const GenericExpr* operand);

private:
    unsigned nestingDepth_ = 1;
    ExprKind kind_ = ExprKind::Other;
    unsigned chainLength_ = 1;
    StatementRep* scope_ = nullptr;
    unsigned dependencyFlags_ = 0;
    unsigned dependencyFlags2_ = 0;
};

// The node as the class whose family its kind names (exprAs<const X> for a read-only view);
// null for no node and for a node of another family.
template <typename Node>
Node* exprAs(GenericExpr* node)
{
    if (node == nullptr || node->kind() != ExprKindOf<std::remove_const_t<Node>>::kind)
        return nullptr;
    return static_cast<Node*>(node);
}
template <typename Node>
const Node* exprAs(const GenericExpr* node)
{
    if (node == nullptr || node->kind() != ExprKindOf<std::remove_const_t<Node>>::kind)
        return nullptr;
    return static_cast<const Node*>(node);
}

// Copies of possibly null expressions and lists.
GenericExpr* cloneExpr(const GenericExpr* expression);
GenericExpr* cloneExprWith(const GenericExpr* expression, const SubstitutionMap& map);
ExprList* cloneExprList(const ExprList* list, const SubstitutionMap& map);
// Deletes every entry and the list itself, and clears the holder.
void deleteExprList(ExprList*& list);

// Adds the sources of `from` to `into`, keeping the order and each node once.
void mergeNoiseSources(NoiseSourceSet& into, const NoiseSourceSet& from);

} // namespace VLX
