// How identifiers bind to the symbols of a module or a paramset, and what an identifier reads
// of its module: declaration as a net, support by the evaluation block and its structure text.
#include <string>

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/StatementRep.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

// Resolves an identifier to a key, a symbol kind and a symbol record, then answers questions from
// them. Both binding methods settle the key first, bind the indices and reject kinds that may not
// be used in that place; binding in a module also handles hierarchical paths and leaves marks on
// the symbol. The support check and the structure text work from the stored key and kind, so
// binding has to come before them.
void SymbolicIdentifier::bindInParamset(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    std::string name = name_ ? name_ : "";
    if (path_)
        errorAtName(
            VLX_MSG(HierarchicalPathsNotSupportedInside), joinHierarchicalPath(*path_, "."));
    resolvedName_ = name;
    displayName_ = name;
    // Indices are bound before the kind is judged, so an error inside an index is reported ahead
    // of one about the identifier itself.
    bindIndices([&](GenericExpr& e) { e.bindInParamset(scope, owner); });
    symbolKind_ = owner ? owner->getSymbolKind(name.c_str()) : 0;
    switch (symbolKind_) {
    case 16:
    case 17:
    case 23:
    case 24:
        if (!hasIndices()) errorAtName(VLX_MSG(MissingArrayIndexUsing), name);
        break;
    case 11:
    case 13:
    case 14:
    case 15:
    case 21:
        // These kinds are accepted with or without an index, unlike the groups around them.
        break;
    case 10:
    case 20:
    case 27:
    case 28:
        if (hasIndices()) errorAtName(VLX_MSG(AttemptIndexNonArray), name);
        break;
    case 0:
        errorAtName(VLX_MSG(SymbolNotDefined), name);
    case 22:
        errorAtName(VLX_MSG(StringParameterNotAllowed), name);
    default:
        errorAtName(VLX_MSG(SymbolNeitherFunctionParameter), name);
    }
    auto* paramset = dynamic_cast<ParamsetRep*>(owner);
    if (paramset) {
        paramset->checkOutvarDependentUse(name_, scope);
        // The record is looked up only when the owner really is a paramset; another owner still
        // gets the kind checks above.
        symbol_ = paramset->findSymbol(resolvedName_);
    }
}

void SymbolicIdentifier::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    ModuleRep* module = owner != nullptr ? owner->asModule() : nullptr;

    // Key and display name; in a module the scoped key comes with its symbol record. The key is
    // built where the identifier keeps it.
    std::string display;
    bool displaySet = false;
    Symbol* scopedSymbol = nullptr;
    bool symbolKnown = false;
    // A path of one part is treated like a plain name and goes through scope resolution.
    if (!path_ || path_->size() <= 1) {
        if (scope && module) {
            resolvedName_ = scope->resolveModuleKey(name_, *module, scopedSymbol);
            // This tells a symbol that was searched for and not found from one never searched for,
            // so a null scopedSymbol does not cause a second search below.
            symbolKnown = true;
        } else {
            resolvedName_ =
                scope ? scope->resolveScopedName(name_, owner) : std::string(name_ ? name_ : "");
        }
    } else {
        StatementRep* block = nullptr;
        StatementRep* parentStatement = scope ? scope->parentStatement() : nullptr;
        // The search for a named block starts one level above the scope, and only if that parent
        // is a sequence block. Otherwise the path is taken as a reference whose parts are joined
        // by blanks: "a" and "b" give the key "a b".
        if (parentStatement && parentStatement->isSequenceBlock())
            block = parentStatement->findNamedBlock(*path_);
        if (block) {
            const char* last = path_->back() ? path_->back() : "";
            // Key and display name part ways only here: the key takes the block's prefix with
            // blanks, the display name the one with dots.
            resolvedName_ = block->scopePrefix(" ") + last;
            display = block->scopePrefix(".") + last;
            displaySet = true;
        } else {
            resolvedName_ = joinHierarchicalPath(*path_, " ");
        }
    }
    // Nothing below changes the key.
    const std::string& key = resolvedName_;
    if (displaySet)
        displayName_ = std::move(display);
    else
        displayName_ = key;
    if (key.empty())
        raiseCompileError(location(), VLX_MSG(SymbolNameUndefined), name_ ? name_ : "");

    // Kind, with parameter out-of-module references. In a module the symbol found here is the
    // record below unless the table has grown in between (its entries are only ever added).
    Symbol* found = nullptr;
    std::size_t tableSize = 0;
    if (module) {
        found = symbolKnown ? scopedSymbol : module->findSymbol(key);
        // The size is taken before the path handling and the index binding, which may both define
        // symbols. A path unknown at this point leaves found null; if its definition below
        // enlarges the table, the final lookup picks up the new record.
        tableSize = module->symbols().size();
        symbolKind_ = found ? found->kind() : 0;
    } else {
        symbolKind_ = owner ? owner->getSymbolKind(key.c_str()) : 0;
    }
    if (module && path_) {
        if (module->bindingQueuedExpressions()) {
            if (symbolKind_ == 0) {
                // While queued expressions are being bound, the reference only gets a symbol and
                // is not passed to addParamOomr. The kind is then read again under the key, so a
                // key that differs from the joined path can still end up undefined.
                std::string joined = joinHierarchicalPath(*path_, " ");
                if (!module->getSymbolKind(joined.c_str()))
                    module->defineSymbol(joined, SymbolParamOomr);
                symbolKind_ = module->getSymbolKind(key.c_str());
            }
        } else if (symbolKind_ == 0 || symbolKind_ == SymbolParamOomr) {
            // A path already known as a parameter reference is passed on again at each use. Only
            // an unknown one needs its kind read afresh, since this call may have defined it.
            module->addParamOomr(*path_);
            if (symbolKind_ == 0) symbolKind_ = module->getSymbolKind(key.c_str());
        }
    }

    // This must precede the kind rules, because checkArrayElementIndices is handed the bound
    // indices.
    bindIndices([&](GenericExpr& e) { e.bindInModule(scope, owner); });

    // Kind rules.
    int kind = symbolKind_;
    bool checked = false;
    if ((kind >= 16 && kind <= 19) || kind == 23 || kind == 24) {
        if (!hasIndices()) errorAtName(VLX_MSG(MissingArrayIndexUsing), displayName_);
        checked = true;
        if (module && (kind == SymbolRealArray || kind == SymbolIntegerArray) && hasIndices() &&
            indices_->indices() != nullptr)
            module->checkArrayElementIndices(name_, key, *indices_->indices(), scope);
    } else if ((kind == 1 || kind == 2) && scope) {
        // A net without a discipline that is used in a statement gets assign state 2, the state
        // isDeclaredAsNet tests for.
        if (module && !module->nodeDiscipline(key.c_str())) module->setSymbolAssignState(key, 2);
        checked = true;
    } else if (kind == 2 || kind == 5 || kind == 11 || kind == 13 || kind == 14 || kind == 15 ||
        kind == 21) {
        // Kind 2 reaches this group only without a scope, as the branch above takes it otherwise.
        // An index is optional for the whole group.
        checked = true;
    } else if (kind == 10 || kind == 12 || kind == 20 || kind == 22 || kind == 34 ||
        (kind != 0 && !scope)) {
        // Outside a statement, any defined kind that got this far is accepted as long as it is not
        // indexed; inside one, only the listed kinds are.
        if (hasIndices()) errorAtName(VLX_MSG(AttemptIndexNonArray), displayName_);
        checked = true;
    } else if (module && module->symbolDomain(key) == 2) {
        checked = true;
    }
    if (!checked) {
        // Aliases are singled out before the general errors so that the message can name the
        // parameter behind the alias.
        if (kind == SymbolAliasParam) {
            std::string target = module ? module->aliasTarget(key) : std::string();
            raiseCompileError(
                location(), VLX_MSG(AliasparamMayNotUsed), displayName_.c_str(), target.c_str());
        }
        if (kind == 0) errorAtName(VLX_MSG(SymbolNotDefined), displayName_);
        raiseErrorAtName(
            context(), name_, VLX_MSG(SymbolNeitherParameterNor), displayName_.c_str(), kind);
    }

    // Symbol record and its marks.
    if (module)
        symbol_ = module->symbols().size() == tableSize ? found : module->findSymbol(key);
    else
        symbol_ = nullptr;
    if (symbol_ && module) {
        if (scope && isVariableSymbolKind(kind)) scope->addNamesOf(key, this);
        if (scope) symbol_->markUsed();
        // The mark is only ever cleared: once it is, where this read stands changes nothing.
        if (symbol_->isEventOnly() && (scope == nullptr || !scope->inEventBlock()))
            symbol_->clearEventOnly();
    }
    // A ddx operator pushes itself on the module's stack before it binds its operand, so an
    // identifier inside the operand records that operator here.
    ddxScope_ = module ? module->currentDdxScope() : nullptr;
}

bool SymbolicIdentifier::isDeclaredAsNet() const
{
    auto* module = dynamic_cast<ModuleRep*>(parent());
    if (!module) return false;
    const Symbol* symbol = module->findSymbol(resolvedName_);
    // Assign state 2 is the mark bindInModule sets; an identifier that finds no symbol counts as
    // not declared.
    return symbol && symbol->assignState() == 2;
}

int SymbolicIdentifier::checkEvalOptSupport(std::string& reason) const
{
    const std::string name = displayName();
    switch (symbolKind_) {
    case 4:
    case 5:
    case 18:
    case 19:
        reason += "Digital symbol '" + name + "' is not supported.";
        return EvalOptNotSupported;
    case 2:
    case 7:
    case 9:
        reason += "Vector state variable access '" + name + "' is not supported.";
        return EvalOptNotSupported;
    case 23:
    case 24:
        reason += "Array parameter '" + name + "' is not supported.";
        return EvalOptNotSupported;
    case 22:
        reason += "String parameter '" + name + "' is not supported.";
        return EvalOptNotSupported;
    case 11:
    case 15:
    case 21:
        // A bit or part select is read through the runtime with the instance, which the
        // evaluation block does not have.
        if (indices_ && indices_->size() > 0) {
            reason += "Bit select of integer '" + name + "' is not supported.";
            return EvalOptNotSupported;
        }
        return EvalOptSupported;
    case 12:
    case 16:
    case 17: {
        ModuleRep* module = enclosingModule(this);
        bool persistent = module && module->isPersistentVariable(resolvedName_);
        // Kind 12 is refused either way, and this test only picks the message: a persistent one
        // falls through to the next. Kinds 16 and 17 are refused only when persistent.
        if (symbolKind_ == 12 && !persistent) {
            // The evaluation block has no instance, and string storage and string calls need
            // one.
            reason += "String variable '" + name + "' is not supported.";
            return EvalOptNotSupported;
        }
        if (persistent) {
            reason += "Variable '" + name +
                "' is initialized in inital_step block, but it is not type of real or "
                "integer.";
            return EvalOptNotSupported;
        }
        return EvalOptSupported;
    }
    default:
        return EvalOptSupported;
    }
}

std::string SymbolicIdentifier::toStructureText() const
{
    ModuleRep* module = enclosingModule(this);
    // One arm of the conditional is a temporary, so the result is a string of its own, and binding
    // it to the reference keeps it alive until the method returns.
    const std::string& name =
        resolvedName_.empty() ? std::string(name_ ? name_ : "") : resolvedName_;
    int kind = symbolKind_;
    if (kind >= 20 && kind <= 24) {
        int index = module ? module->givenFlagIndex(name) : -1;
        // A parameter without an index would be read back as p-1.
        if (index < 0)
            raiseCompileError(location(), VLX_MSG(InternalParameterNoIndexModule), name.c_str());
        std::string head = "p" + std::to_string(index);
        if (!indices_) return head;
        // An index holder without a list gives an empty text, whereas no holder at all gives the
        // bare parameter.
        if (!indices_->indices()) return std::string();
        // With parameter index 3 and one index whose text is "i{0}", the result is "([] p3 i{0})".
        // A null index leaves just its blank.
        std::string text = "([] " + head;
        for (const GenericExpr* index : *indices_->indices()) {
            text += " ";
            if (index) text += index->toStructureText();
        }
        return text + ")";
    }
    if (kind == 34) {
        int index = -1;
        if (module) {
            NameList single;
            const NameList* path = path_;
            if (!path) {
                // The lookup works on paths, so a plain name is wrapped as a path of one part.
                single.push_back(name_);
                path = &single;
            }
            index = module->paramOomrIndex(*path);
        }
        // A reference without an index would be read back as op-1.
        if (index < 0)
            raiseCompileError(location(), VLX_MSG(InternalParameterReferenceNoIndex), name.c_str());
        return "op" + std::to_string(index);
    }
    if ((kind == 10 || kind == 11) && module && !module->inDescriptionMode()) {
        // Outside description mode these variables are written as their initial value, not by
        // name. The text comes from the initial expression itself, and a zero of the matching form
        // is used when there is none.
        if (symbol_ && symbol_->initialExpression())
            return symbol_->initialExpression()->toStructureText();
        return kind == 10 ? "r{0.0}" : "i{0}";
    }
    if (kind == 30) {
        std::string target = module ? module->aliasTarget(name) : std::string();
        // bindInModule can let this kind pass when it has no scope, so the alias is rejected here
        // as well.
        raiseCompileError(location(), VLX_MSG(AliasparamMayNotUsed), name.c_str(), target.c_str());
    }
    std::string text = parent() ? parent()->getMangledSymbolName(name.c_str(), nullptr) : name;
    // The module is given the text as it will appear in the structure, after mangling, and not the
    // key.
    if (module) module->notePendingFunction(text);
    return text;
}

} // namespace VLX
