// What an identifier reads of its module: invariance, declaration as a net, support by the
// evaluation block and its structure text.
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

// The kind and the symbol rule most reads out before the module's name sets are asked.
bool SymbolicIdentifier::isInvariant() const
{
    if (!symbol_ || symbol_->assignState() == 2) return false;
    switch (symbolKind_) {
    case 10:
    case 11:
    case 15:
    case 20:
    case 21:
    case 23:
    case 24:
        break;
    default:
        return false;
    }
    if (ModuleRep* module = enclosingModule(this)) {
        if (module->hasNonInvariantAssignment(resolvedName_) ||
            module->isMemoryState(resolvedName_))
            return false;
    }
    if (symbolKind_ == 10) {
        // A real variable is invariant when its data-flow entry at the reading statement has
        // neither dependencies nor noise sources; without a state nothing is known.
        const VarDepState* state = dataFlowState();
        return state != nullptr && flowStateHasNoDependencies(*state, symbol_) &&
            flowStateHasNoNoiseSources(*state, symbol_);
    }
    return everySelectIndex(indices_.get(), [](const GenericExpr& e) { return e.isInvariant(); });
}

bool SymbolicIdentifier::isDeclaredAsNet() const
{
    auto* module = dynamic_cast<ModuleRep*>(parent());
    if (!module) return false;
    const Symbol* symbol = module->findSymbol(resolvedName_);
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
    case 12:
    case 16:
    case 17: {
        ModuleRep* module = enclosingModule(this);
        bool persistent = module && module->isPersistentVariable(resolvedName_);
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
        if (!indices_->indices()) return std::string();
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
        if (symbol_ && symbol_->initialExpression())
            return symbol_->initialExpression()->toStructureText();
        return kind == 10 ? "r{0.0}" : "i{0}";
    }
    if (kind == 30) {
        std::string target = module ? module->aliasTarget(name) : std::string();
        raiseCompileError(location(), VLX_MSG(AliasparamMayNotUsed), name.c_str(), target.c_str());
    }
    std::string text = parent() ? parent()->getMangledSymbolName(name.c_str(), nullptr) : name;
    if (module) module->notePendingFunction(text);
    return text;
}

} // namespace VLX
