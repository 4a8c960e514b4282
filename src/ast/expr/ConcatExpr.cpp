// Concatenations and replications: the replication-count check, copies, the visitor's entry, and
// source and structure text.
#include "ast/expr/ConcatExpr.h"

#include <algorithm>

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprTexts.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

ConcatExpr::ConcatExpr(
    TreeHost* context, ExprList* elements, const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), elements_(elements)
{
    setKind(ExprKind::Concatenation);
}

// The replicated concatenation goes into its unique_ptr before the count list is checked, so it is
// freed even when the check raises an error.
ConcatExpr::ConcatExpr(TreeHost* context, ExprList* countList, ConcatExpr* replicated,
    const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), replicated_(replicated)
{
    setKind(ExprKind::Concatenation);
    if (!countList || countList->size() != 1) {
        // A throwing constructor never reaches the destructor, so the rejected list and its
        // expressions must be freed here. A count list of two expressions ends up here, as does a
        // missing one.
        deleteExprList(countList);
        raiseCompileError(location, VLX_MSG(IllegalSyntaxReplicatedConcatenation));
    }
    // The expression moves to count_ before the container goes; deleting the list frees only the
    // container, since it holds plain pointers.
    count_.reset(countList->front());
    delete countList;
}

ConcatExpr::ConcatExpr(TreeHost* context, GenericExpr* count, ConcatExpr* replicated,
    const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), count_(count), replicated_(replicated)
{
    setKind(ExprKind::Concatenation);
}

ConcatExpr::~ConcatExpr()
{
    // Only the element list is a raw owning pointer; it is null for a replication, whose two parts
    // free themselves.
    deleteExprList(elements_);
}

ValueType ConcatExpr::valueType() const
{
    // Binding stores the value type; an unbound concatenation has none to give.
    if (!bound_)
        raiseCompileError(
            location(), VLX_MSG(InternalAskedBeforeBinding), "the value type of a concatenation");
    return valueType_;
}

// Static only if every part present is static; null parts are skipped, so an empty concatenation
// counts as static.
bool ConcatExpr::isStaticUnder(StaticQuery query) const
{
    if (elements_)
        for (const GenericExpr* element : *elements_)
            if (element && !element->isStaticUnder(query)) return false;
    if (count_ && !count_->isStaticUnder(query)) return false;
    if (replicated_ && !replicated_->isStaticUnder(query)) return false;
    return true;
}

void ConcatExpr::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    // The node itself is offered before its parts, so an outer match is collected ahead of the
    // matches inside it.
    collectNode(found, predicate);
    if (count_ && replicated_) {
        count_->collectMatching(found, predicate);
        replicated_->collectMatching(found, predicate);
        return;
    }
    if (elements_)
        for (GenericExpr* element : *elements_)
            if (element) element->collectMatching(found, predicate);
}

void ConcatExpr::collectWrittenVariables(ExprCollection& written)
{
    if (count_) count_->collectWrittenVariables(written);
    if (replicated_) replicated_->collectWrittenVariables(written);
    if (elements_)
        for (GenericExpr* element : *elements_)
            if (element) element->collectWrittenVariables(written);
}

// Shared body of the three binding methods, which differ only in the bind call they pass in. Each
// part is bound before its value type is asked, because an unbound nested concatenation raises an
// error on that question.
template <typename Bind>
void ConcatExpr::bindParts(StatementRep* scope, TopItem* owner, Bind bind)
{
    recordBinding(scope, owner);
    bool first = true;
    ValueType running = ValueInteger;
    if (elements_) {
        for (GenericExpr* element : *elements_) {
            if (!element) continue;
            bind(*element);
            ValueType type = element->valueType();
            // The first element sets the type outright. Compared with the initial ValueInteger
            // instead, a leading string would be refused as a mixture.
            if (first) {
                running = type;
                first = false;
                continue;
            }
            // Strings combine only with strings: in {"a", 1} the running type is string and the
            // second type is integer, so the error is raised. Differing types that are both not
            // strings pass, and the larger enumerator wins, so the order of ValueType matters
            // here.
            if (type != running && ((type == ValueString) != (running == ValueString)))
                raiseCompileError(element->location(), VLX_MSG(InvalidCombinationStringNon));
            running = std::max(running, type);
        }
    }
    if (count_) {
        bind(*count_);
        // The count must be exactly of integer type; a comparison, which is of boolean type, is
        // refused too.
        if (count_->valueType() != ValueInteger)
            raiseCompileError(count_->location(), VLX_MSG(EncounteredNonIntegerType));
    }
    if (replicated_) {
        bind(*replicated_);
        // A replication has the type of what it repeats, so {3{"a"}} is a string; the type of the
        // count plays no part.
        running = replicated_->valueType();
    }
    valueType_ = running;
    // Set last, so that a first binding that raises an error leaves valueType still refusing to
    // answer.
    bound_ = true;
}

void ConcatExpr::bindInParamset(StatementRep* scope, TopItem* owner)
{
    bindParts(scope, owner, [&](GenericExpr& e) { e.bindInParamset(scope, owner); });
}

void ConcatExpr::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    bindParts(scope, owner, [&](GenericExpr& e) { e.bindInAnalogFunction(scope, owner); });
}

void ConcatExpr::bindInModule(StatementRep* scope, TopItem* owner)
{
    bindParts(scope, owner, [&](GenericExpr& e) { e.bindInModule(scope, owner); });
}

// The copy is unbound, even when this node is bound, and must be bound before its value type is
// asked.
GenericExpr* ConcatExpr::clone(const SubstitutionMap& map) const
{
    if (!count_ && !replicated_) {
        std::unique_ptr<ExprList> elements(cloneExprList(elements_, map));
        ExprList* list = elements.release();
        return new ConcatExpr(context(), list, location(), parent());
    }
    std::unique_ptr<GenericExpr> count(cloneExprWith(count_.get(), map));
    std::unique_ptr<GenericExpr> inner(cloneExprWith(replicated_.get(), map));
    // The cast relies on this method returning a ConcatExpr on both paths. If clone ever
    // substituted another kind of node, the cast would be invalid.
    return new ConcatExpr(context(), count.release(), static_cast<ConcatExpr*>(inner.release()),
        location(), parent());
}

bool ConcatExpr::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

// {a, b}; a replication reads {count{a}}.
std::string ConcatExpr::toSourceText() const
{
    if (elements_) {
        std::string text = "{";
        joinSourceTexts(text, *elements_);
        return text + "}";
    }
    std::string text = "{";
    if (count_) text += count_->toSourceText();
    // The replicated part brings its own braces, so count 3 over {a} gives {3{a}}.
    if (replicated_) text += replicated_->toSourceText();
    return text + "}";
}

std::string ConcatExpr::printReplicationStructure(const ConcatExpr& node)
{
    std::string text;
    if (node.elements_) {
        for (const GenericExpr* element : *node.elements_) {
            if (element) text += element->toStructureText();
            // The space is written for a null element too, so an empty slot still shows as a gap.
            text += " ";
        }
        return text;
    }
    if (!node.count_ || !node.replicated_) return " ";
    // A count that is itself a concatenation contributes only its body, without a "(concat " head
    // of its own.
    auto* countConcat = exprAs<const ConcatExpr>(node.count_.get());
    std::string count =
        countConcat ? printReplicationStructure(*countConcat) : node.count_->toStructureText();
    // With count text c and one element text A, the replicated part reads "(concat A )", this line
    // gives "(repl c (concat A ) ) ", and toStructureText wraps it as "(concat (repl c (concat A )
    // ) )".
    return "(repl " + count + " " + node.replicated_->toStructureText() + " ) ";
}

std::string ConcatExpr::toStructureText() const
{
    // A replication lacking its count or its replicated part yields a single space, with no
    // "(concat " around it.
    if (!elements_ && (!count_ || !replicated_)) return " ";
    return "(concat " + printReplicationStructure(*this) + ")";
}

} // namespace VLX
