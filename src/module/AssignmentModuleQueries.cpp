// What assignments and identifiers ask of the module that owns them: whether an identifier names
// a variable assigned in a digital block, whether an assignment is tracked as a static or
// initial-step value, and the -Xcminfo warnings about unused assignments.
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/StatementClassify.h"
#include "driver/CompilerOptions.h"
#include "driver/CompilerSettings.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
#include "driver/Session.h"
#include "driver/TreeHost.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

namespace {

// The module that owns the statement, directly or through an analog function; none for
// paramset statements and unchecked ones.
ModuleRep* moduleOwningStatement(const StatementRep& statement)
{
    return enclosingModule(&statement);
}

} // namespace

// --- Name queries ---------------------------------------------------------------------------

bool isDigitallyAssignedIdentifier(const GenericExpr& expression)
{
    auto* identifier = dynamic_cast<const SymbolicIdentifier*>(&expression);
    if (identifier == nullptr) return false;
    ModuleRep* module = enclosingModule(identifier);
    if (module == nullptr) return false;
    Symbol* symbol = module->findSymbol(identifier->resolvedName());
    return symbol != nullptr && symbol->assignState() == 2;
}

// --- Tracked assignments ---------------------------------------------------------------------

bool AssignStmnt::isTrackedAssignment() const
{
    ModuleRep* module = moduleOwningStatement(*this);
    if (parent() != nullptr && !parent()->isAnalogFunction() && module != nullptr &&
        module->initialStepOnly().count(targetKey_) != 0)
        return true;
    if (!inStaticContext()) return false;
    if (indices_ != nullptr) {
        for (const GenericExpr* index : *indices_)
            if (index != nullptr)
                return index->isGenvarExpression() && value_->isGenvarExpression();
    }
    return value_->isGenvarExpression();
}

// --- Warnings about unused assignments -------------------------------------------------------

void AssignStmnt::warnUnusedAssignment()
{
    if (!context()->session().options().settings().cmInfo()) return;
    const char* name = target_ ? target_ : "";
    if (usageMask1_ != 0) {
        if ((usageMask1_ & 3u) == 0)
            warnAtLocation(1, context(), location(), VLX_MSG(AssignmentNotUsedDc), name);
        return;
    }
    auto* module = dynamic_cast<ModuleRep*>(parent());
    if (module != nullptr && targetSymbol_ != nullptr && module->isOutputVariable(targetSymbol_)) {
        warnAtLocation(1, context(), location(), VLX_MSG(AssignmentOutvarRelatedNot), name);
        return;
    }
    if (std::string(name).compare(0, 6, "_ufnid") == 0) return;
    warnAtLocation(1, context(), location(), VLX_MSG(AssignmentMaySuperfluous), name);
}

} // namespace VLX
