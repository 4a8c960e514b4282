// Identifiers: construction, copy with substitution and the net reference of an access
// argument; the rules that need the resolved symbol come with binding.
#include "ast/expr/SymbolicIdentifier.h"

#include "driver/CompilerError.h"

namespace VLX {

SymbolicIdentifier::SymbolicIdentifier(ParseContext* context, const char* name,
                                       SelectList* indices, const SourceLocation& location,
                                       TopItem* owner)
    : GenericValue(context, owner, location), name_(name), indices_(indices) {}

SymbolicIdentifier::SymbolicIdentifier(ParseContext* context, NameList* path,
                                       SelectList* indices, const SourceLocation& location,
                                       TopItem* owner)
    : GenericValue(context, owner, location),
      name_(path && !path->empty() ? path->back() : nullptr),
      indices_(indices),
      path_(path) {}

// seam: value types, static properties, folding and support checks of identifiers need the
// resolved symbol and come with binding and the predicate rules.
ValueType SymbolicIdentifier::valueType() const { notYetBuilt("valueType"); }
double SymbolicIdentifier::evaluateConstant() const { notYetBuilt("evaluateConstant"); }
bool SymbolicIdentifier::isStatic() const { notYetBuilt("isStatic"); }
bool SymbolicIdentifier::isGenvarExpression() const { notYetBuilt("isGenvarExpression"); }
bool SymbolicIdentifier::isInvariant() const { notYetBuilt("isInvariant"); }
int SymbolicIdentifier::checkEvalOptSupport(std::string&) const {
    notYetBuilt("checkEvalOptSupport");
}
// seam: recording dependencies comes with the data-flow pass.
void SymbolicIdentifier::registerDependencies() { notYetBuilt("registerDependencies"); }

NoiseSourceSet SymbolicIdentifier::noiseSources() const {
    // Real variables and real arrays carry the noise sources their data-flow state records.
    if (symbolKind_ == 10 || symbolKind_ == 16) {
        // seam: the data-flow state's noise sources come with the data-flow pass.
        notYetBuilt("noiseSources");
    }
    return {};
}

GenericExpr* SymbolicIdentifier::clone(const SubstitutionMap& map) const {
    const GenericExpr* replacement = nullptr;
    if (name_) {
        auto found = map.find(name_);
        if (found != map.end()) replacement = found->second;
    }
    if (replacement) {
        if (!indices_) return cloneExpr(replacement);
        auto* named = dynamic_cast<const SymbolicIdentifier*>(replacement);
        if (!named) return cloneExpr(replacement);
        if (!named->indices_) {
            // An indexed reference under the new name.
            std::unique_ptr<SelectList> indices(SelectList::cloneWith(indices_.get(), map));
            auto* copy = new SymbolicIdentifier(context(), named->name_, indices.get(),
                                                location(), parent());
            indices.release();
            return copy;
        }
    }
    std::unique_ptr<SelectList> indices(SelectList::cloneWith(indices_.get(), map));
    SymbolicIdentifier* copy =
        path_ ? new SymbolicIdentifier(context(), path_, indices.get(), location(), parent())
              : new SymbolicIdentifier(context(), name_, indices.get(), location(), parent());
    indices.release();
    return copy;
}

NetRef* SymbolicIdentifier::toNetReference(TopItem*) const {
    if (indices_ && indices_->size() > 1)
        raiseErrorAtName(context(), name_, "Multi-dimensional net access is not supported.");
    GenericExpr* index = nullptr;
    if (indices_ && indices_->size() == 1) index = cloneExpr(indices_->indices()->front());
    if (path_) return new NetRef(nullptr, index, path_);
    return new NetRef(name_, index, nullptr);
}

}  // namespace VLX
