// Inline assignments: refused unless the run allows them, and then still warned about.
#include "ast/expr/MakeInlineAssn.h"

#include "ast/expr/InlineAssn.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"

namespace VLX {

// Turns an assignment used as an expression into a node, if the settings permit it. The setting is
// tested before anything is allocated, so a refusal leaves both operands untouched; the warning
// comes next, and the node is built last.
GenericExpr* makeInlineAssn(
    TreeHost* context, GenericExpr* target, GenericExpr* value, const SourceLocation& location)
{
    if (!context->session().options().settings().allowInlineAssignments())
        raiseCompileError(location, VLX_MSG(InlineAssignmentsProhibited));
    warnAtLocation(context, location, VLX_MSG(InlineAssignmentsProhibitedWarning));
    return new InlineAssn(context, target, value, location, nullptr);
}

} // namespace VLX
