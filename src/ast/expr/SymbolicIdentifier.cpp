// Identifiers: construction, copy with substitution, the net reference of an access argument,
// the visitor's entry and source text; the rules that need the resolved symbol come with binding.
#include "ast/expr/SymbolicIdentifier.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprPredicates.h"
#include "ast/expr/ExprTexts.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TopItem.h"
#include "module/SymbolKind.h"

namespace VLX {

// Builds, copies and prints names in expressions. The index list is owned, while the name and path
// pointers are borrowed and shared between copies. Type and staticness rest on the symbol kind,
// which is 0 until binding sets it. A clone carries over the name, path and indices but not the
// resolved symbol, so it needs binding of its own.
SymbolicIdentifier::SymbolicIdentifier(TreeHost* context, const char* name, SelectList* indices,
    const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), name_(name), indices_(indices)
{
    setKind(ExprKind::Identifier);
}

// A null or empty path leaves the name null, which is why later code tests it. The initialiser
// reads the parameter because the path_ member is initialised after name_.
SymbolicIdentifier::SymbolicIdentifier(TreeHost* context, NameList* path, SelectList* indices,
    const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location),
      name_(path && !path->empty() ? path->back() : nullptr), indices_(indices), path_(path)
{
    setKind(ExprKind::Identifier);
}

ValueType SymbolicIdentifier::valueType() const
{
    return valueTypeOfSymbolKind(symbolKind_);
}

// An identifier is never a numeric literal, so nothing folds it.
double SymbolicIdentifier::evaluateConstant() const
{
    return 0.0;
}

bool SymbolicIdentifier::isStaticUnder(StaticQuery query) const
{
    // Kinds 20, 21, 23 and 24 are static when all their indices are, and without an index list
    // they pass at once; 22 is static whatever its indices. Kind 34 is left to the query, and 27
    // and 28 count only when the owner is an analog function.
    switch (symbolKind_) {
    case 20:
    case 21:
    case 23:
    case 24:
        return everySelectIndex(
            indices_.get(), [query](const GenericExpr& e) { return e.isStaticUnder(query); });
    case 22:
        return true;
    case 34:
        return query.oomrCountsAsStatic;
    case 27:
    case 28:
        return parent() && parent()->isAnalogFunction();
    default:
        return false;
    }
}

void SymbolicIdentifier::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    // The identifier is offered before its indices, and null index entries are skipped.
    collectNode(found, predicate);
    if (indices_ && indices_->indices())
        for (GenericExpr* index : *indices_->indices())
            if (index) index->collectMatching(found, predicate);
}

void SymbolicIdentifier::errorAtName(const char* format, const std::string& argument) const
{
    raiseErrorAtName(context(), name_, format, argument.c_str());
}

GenericExpr* SymbolicIdentifier::clone(const SubstitutionMap& map) const
{
    const GenericExpr* replacement = nullptr;
    if (name_) {
        // In the path form the name is the last component, so a.b is looked up under b.
        auto found = map.find(name_);
        if (found != map.end()) replacement = found->second;
    }
    if (replacement) {
        // Without indices the replacement, of whatever expression kind, is copied whole in place
        // of the name.
        if (!indices_) return cloneExpr(replacement);
        auto* named = exprAs<const SymbolicIdentifier>(replacement);
        if (!named) return cloneExpr(replacement);
        // With x mapped to y, x[i] becomes y[i], and i is itself copied through the map.
        if (!named->indices_) {
            // An indexed reference under the new name.
            std::unique_ptr<SelectList> indices(SelectList::cloneWith(indices_.get(), map));
            auto* copy = new SymbolicIdentifier(
                context(), named->name_, indices.get(), location(), parent());
            // Given up only once the new node exists, because the node owns the list from then on.
            indices.release();
            return copy;
        }
    }
    std::unique_ptr<SelectList> indices(SelectList::cloneWith(indices_.get(), map));
    // The path decides the constructor: the copy shares the same path and derives the same name
    // from it.
    SymbolicIdentifier* copy = path_
        ? new SymbolicIdentifier(context(), path_, indices.get(), location(), parent())
        : new SymbolicIdentifier(context(), name_, indices.get(), location(), parent());
    indices.release();
    return copy;
}

NetRef* SymbolicIdentifier::toNetReference(TopItem*) const
{
    // A net reference has room for a single index, so a second one is an error.
    if (indices_ && indices_->size() > 1)
        raiseErrorAtName(context(), name_, VLX_MSG(MultiDimensionalNetAccess));
    GenericExpr* index = nullptr;
    // Cloned, so the reference does not share the index expression that this node owns.
    if (indices_ && indices_->size() == 1) index = cloneExpr(indices_->indices()->front());
    if (path_) return new NetRef(nullptr, index, path_);
    return new NetRef(name_, index, nullptr);
}

bool SymbolicIdentifier::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterIdentifier);
}

std::string SymbolicIdentifier::toSourceText() const
{
    // Indices are left out of this text: a[2] gives a, and a path of top and n gives top.n.
    if (path_) return joinHierarchicalPath(*path_, ".");
    return name_ ? name_ : "";
}

} // namespace VLX
