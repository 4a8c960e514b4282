// Default answers of the expression node interface, the copy helpers shared by every class, the
// visitor's entry of the plain nodes and the C text of an expression in an integer context.
#include "ast/expr/GenericExpr.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <vector>

#include "ast/expr/ExprAcceptDispatch.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TextHelpers.h"
#include "driver/ground/TopItem.h"
#include "platform/RunStack.h"

namespace VLX {

namespace {

// Raises "Internal error: <operation> of <class> is not available." at the node.
[[noreturn]] void missingOperation(const GenericExpr& node, const char* operation)
{
    // The name is kept in a local string because the message receives only a pointer into it.
    const std::string name = node.className();
    raiseCompileError(node.location(), VLX_MSG(InternalNotAvailable), operation, name.c_str());
}

} // namespace

// Nesting and chaining are counted separately, and a chain may be ten times longer than the
// nesting is deep. These are fixed ceilings; nestOperand() and chainOperand() also test a limit
// scaled to the stack.
const unsigned GenericExpr::kMaxNestingDepth = 10000;
const unsigned GenericExpr::kMaxChainLength = 100000;

// Every concrete class answers these operations itself; the bodies here only guard against a
// call on a class that has no such operation (one the compiler never creates, or an
// intermediate base), which is a fault of the caller.
void GenericExpr::nestOperand(const GenericExpr* operand)
{
    if (operand == nullptr) return;
    // The operand's chain length is passed up without adding to it, so a long chain deep in the
    // tree still counts at the top.
    chainLength_ = std::max(chainLength_, operand->chainLength_);
    // The depth becomes the larger of its present value and the operand's depth plus one. At depth
    // 3, an operand of depth 2 changes nothing, while one of depth 3 raises the node to 4.
    if (operand->nestingDepth_ < nestingDepth_) return;
    nestingDepth_ = operand->nestingDepth_ + 1;
    if (nestingDepth_ > kMaxNestingDepth)
        raiseCompileError(
            location(), VLX_MSG(ExpressionNestsOperatorsConditionals), kMaxNestingDepth);
    // The fixed ceiling is tested first, so its message is the one raised when both limits are
    // exceeded.
    const unsigned held = RunStack::scaledLimit(kMaxNestingDepth);
    if (nestingDepth_ > held)
        raiseCompileError(location(), VLX_MSG(ExpressionNestsStackHolds), held);
}

// The mirror image of nestOperand(): the chain length grows by one over the operand's, while the
// nesting depth is only carried up as a maximum. An operand with chain length 4 gives a new node
// length 5 and leaves its nesting as deep as the operand's.
void GenericExpr::chainOperand(const GenericExpr* operand)
{
    if (operand == nullptr) return;
    nestingDepth_ = std::max(nestingDepth_, operand->nestingDepth_);
    if (operand->chainLength_ < chainLength_) return;
    chainLength_ = operand->chainLength_ + 1;
    if (chainLength_ > kMaxChainLength)
        raiseCompileError(location(), VLX_MSG(ExpressionChainsMoreTerms), kMaxChainLength);
    const unsigned held = RunStack::scaledLimit(kMaxChainLength);
    if (chainLength_ > held)
        raiseCompileError(location(), VLX_MSG(ExpressionChainsStackHolds), held);
}

ValueType GenericExpr::valueType() const
{
    // No return statement follows, here or in the defaults below, because missingOperation() is
    // declared noreturn.
    missingOperation(*this, "valueType");
}
bool GenericExpr::isNumericLiteral() const
{
    missingOperation(*this, "isNumericLiteral");
}
double GenericExpr::evaluateConstant() const
{
    missingOperation(*this, "evaluateConstant");
}
bool GenericExpr::isStaticUnder(StaticQuery) const
{
    // The message names the operation "isStatic", not the method's own name, which matters when
    // searching for its origin.
    missingOperation(*this, "isStatic");
}
bool GenericExpr::isGenvarExpression() const
{
    missingOperation(*this, "isGenvarExpression");
}

bool GenericExpr::isInvariant() const
{
    missingOperation(*this, "isInvariant");
}
bool GenericExpr::isZeroAtZeroBias() const
{
    missingOperation(*this, "isZeroAtZeroBias");
}
bool GenericExpr::isZero() const
{
    missingOperation(*this, "isZero");
}
void GenericExpr::applyPostOrder(ExprAction&)
{
    missingOperation(*this, "applyPostOrder");
}
void GenericExpr::bindInParamset(StatementRep*, TopItem*)
{
    missingOperation(*this, "bindInParamset");
}
void GenericExpr::bindInAnalogFunction(StatementRep*, TopItem*)
{
    missingOperation(*this, "bindInAnalogFunction");
}
void GenericExpr::bindInModule(StatementRep*, TopItem*)
{
    missingOperation(*this, "bindInModule");
}
void GenericExpr::checkStatementContext(StatementRep*)
{
    missingOperation(*this, "checkStatementContext");
}
bool GenericExpr::isBiasDependent() const
{
    missingOperation(*this, "isBiasDependent");
}
GenericExpr* GenericExpr::clone(const SubstitutionMap&) const
{
    missingOperation(*this, "clone");
}
std::string GenericExpr::toCText() const
{
    missingOperation(*this, "toCText");
}
CodeValue* GenericExpr::generateCode(std::string&, unsigned)
{
    missingOperation(*this, "generateCode");
}
std::string GenericExpr::toStructureText() const
{
    missingOperation(*this, "toStructureText");
}
std::string GenericExpr::toSourceText() const
{
    missingOperation(*this, "toSourceText");
}
void GenericExpr::collectMatching(ExprCollection&, const ExprPredicate&)
{
    missingOperation(*this, "collectMatching");
}
GenericExpr* GenericExpr::derivative(const GenericExpr*) const
{
    missingOperation(*this, "derivative");
}
void GenericExpr::collectWrittenVariables(ExprCollection&)
{
    missingOperation(*this, "collectWrittenVariables");
}
void GenericExpr::typeCheck()
{
    missingOperation(*this, "typeCheck");
}

// The default refuses, so a class counts as supported only after overriding this. The text is
// appended to what the caller passed in, which is why ExprOptCheckVisitor::onNode() starts each
// node with a fresh string.
int GenericExpr::checkEvalOptSupport(std::string& reason) const
{
    reason += "[line ";
    reason += std::to_string(location().beginLine);
    reason += "] ";
    reason += displayName();
    reason += " is not supported.";
    return EvalOptNotSupported;
}

// The flow context is ignored by default, so the answer is the same at every point of the program.
bool GenericExpr::isBiasIndependentGiven(const FlowContext& /*flow*/) const
{
    return !isBiasDependent();
}

// A node without a parent has no registry, so callers must be ready for null.
TempNameRegistry* GenericExpr::temporaries() const
{
    return parent() ? parent()->scopeNameSets() : nullptr;
}

// The test is symmetric, but the error is placed at the other expression, so the choice of which
// operand makes the call decides the reported position.
void GenericExpr::checkStringMix(const GenericExpr& other) const
{
    if (isStringValued() != other.isStringValued())
        raiseCompileError(other.location(), VLX_MSG(InvalidCombinationStringNonString));
}

void GenericExpr::checkAssignTypes(int targetKind) const
{
    bool stringTarget = targetKind == 12 || targetKind == 22;
    // Two flags are compared, so a string assigned to a non-string target raises the error just as
    // the reverse does.
    if (isStringValued() != stringTarget)
        raiseCompileError(location(), VLX_MSG(InvalidCombinationStringNonString));
}

std::string GenericExpr::className() const
{
    // typeid on the dereferenced object gives the dynamic class, so a default body inherited from
    // the base still reports the concrete node class.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the mangled name is used instead. The text is copied before the buffer
    // is released, and that buffer comes from malloc, so it needs free and not delete; free
    // accepts null.
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    return name;
}

// With an empty map nothing is substituted, which makes this a plain deep copy that the caller
// owns.
GenericExpr* cloneExpr(const GenericExpr* expression)
{
    if (!expression) return nullptr;
    SubstitutionMap empty;
    return expression->clone(empty);
}

GenericExpr* cloneExprWith(const GenericExpr* expression, const SubstitutionMap& map)
{
    return expression ? expression->clone(map) : nullptr;
}

// Null entries are copied as null, so argument positions stay the same, and a missing list stays
// distinct from an empty one.
ExprList* cloneExprList(const ExprList* list, const SubstitutionMap& map)
{
    if (!list) return nullptr;
    auto copy = std::make_unique<ExprList>();
    // Reserving up front means push_back does not have to allocate, so a freshly made copy cannot
    // be lost between its creation and its storage.
    copy->reserve(list->size());
    try {
        for (const GenericExpr* entry : *list) copy->push_back(cloneExprWith(entry, map));
    } catch (...) {
        // The unique_ptr frees only the vector, as its entries are raw pointers; the copies made
        // so far must be deleted by hand before the error goes on.
        for (GenericExpr* done : *copy) delete done;
        throw;
    }
    return copy.release();
}

// The list owns its entries. The caller's pointer is taken by reference and set to null, so a
// second call does nothing; other copies of that pointer are left dangling.
void deleteExprList(ExprList*& list)
{
    if (!list) return;
    for (GenericExpr* entry : *list) delete entry;
    delete list;
    list = nullptr;
}

void mergeNoiseSources(NoiseSourceSet& into, const NoiseSourceSet& from)
{
    // Sources are compared by address, and the order of first appearance is kept: {a, b} merged
    // with {b, c} gives {a, b, c}. The search is linear for each source.
    for (NoiseContrib* source : from)
        if (std::find(into.begin(), into.end(), source) == into.end()) into.push_back(source);
}

// Constants, named constants, based literals and proxies.
bool GenericExpr::accept(ExprVisitor& visitor)
{
    // Entering as an operation leads to onNode() and not onValue(), so ExprStatelessVisitor lets
    // these nodes pass without asking whether they are genvar-constant.
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterOperation);
}

std::string GenericExpr::toIntegerCText() const
{
    // Literals are tested first, so a real literal is rounded now instead of getting a conversion
    // call in the generated C.
    if (isNumericLiteral()) {
        int32_t value = roundToInt(evaluateConstant());
        std::string text = std::to_string(value);
        // The parentheses keep a minus sign from joining an operator in front of it: x - y with y
        // = -2 must not become "x--2".
        return value < 0 ? "(" + text + ")" : text;
    }
    if (valueType() == ValueReal) return "VLX_doubleToInt(" + toCText() + ")";
    return toCText();
}

} // namespace VLX
