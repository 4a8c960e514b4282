// The plain C text of an identifier: one C expression, without derivative temporaries, for
// conditions, indices, runtime-call arguments and values whose derivatives are not wanted. The
// other expression classes keep their plain text beside their code, in <Class>Code.cpp.
#include "ast/expr/Discipline.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeScratch.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

std::string SymbolicIdentifier::toCText() const
{
    std::string text;
    SymbolicIdentifier::appendCText(text);
    return text;
}

void SymbolicIdentifier::appendCText(std::string& text) const
{
    ModuleRep* module = enclosingModule(this);
    int kind = symbolKind_;
    if ((kind == 1 || kind == 2) && scope() && module && !isDeclaredAsNet()) {
        const Discipline* discipline = module->nodeDiscipline(name_);
        if (!discipline)
            raiseCompileError(location(), VLX_MSG(AttemptAccessPortNo),
                symbol_ ? symbol_->hierarchicalName().c_str() : resolvedName_.c_str());
        if (discipline->domain() == 1)
            raiseCompileError(location(), VLX_MSG(AttemptAccessPortWithout), resolvedName_.c_str());
    }
    std::string scratch;
    const std::string& storage = boundStorageText(*this, resolvedName_, symbol_, scratch);
    if (!isParameterKind() && module) {
        module->notePendingFunction(storage);
    }
    const SelectList* list = indices_.get();
    switch (kind) {
    case 10:
    case 12:
    case 20:
    case 22:
    case 27:
    case 28:
    case 29:
        text += storage;
        return;
    case 11:
    case 15:
    case 21:
        if (list && list->size() > 0)
            appendText(text, {"VLX_extractBits( pInst, ", storage, ", ", indexListText(list), ")"});
        else
            text += storage;
        return;
    case 16:
    case 24:
        // A bare array reads as its storage.
        if (!list || list->size() == 0)
            text += storage;
        else
            appendText(
                text, {"VLX_getArrayReal(", storage, ", ", arrayIndexText(storage, list), ")"});
        return;
    case 17:
    case 23:
        if (!list || list->size() == 0)
            text += storage;
        else
            text += integerArrayReadText(parent(), resolvedName_, storage, list);
        return;
    case 34: {
        int index = module && path_ ? module->paramOomrIndex(*path_) : -1;
        if (index < 0)
            raiseCompileError(location(), VLX_MSG(InternalOutModuleReferenceNot),
                displayName_.empty() ? resolvedName_.c_str() : displayName_.c_str());
        appendText(text, {"pInst->OOMR[", std::to_string(index), "]"});
        return;
    }
    default:
        // A register or a digital net holds no value the analog code could read: it only
        // carries a connection of a child instance.
        if (isDigitalKind(kind)) errorAtName(VLX_MSG(RegsNetsCannotRead), displayName_);
        return;
    }
}

} // namespace VLX
