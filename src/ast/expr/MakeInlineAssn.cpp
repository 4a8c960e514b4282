// Inline assignments: refused unless the run allows them, and then still warned about.
#include "ast/expr/MakeInlineAssn.h"

#include "ast/expr/InlineAssn.h"
#include "driver/CompilerError.h"
#include "driver/CompilerOptions.h"
#include "driver/CompilerSettings.h"
#include "driver/MessageCatalogue.h"
#include "driver/Messages.h"
#include "driver/Session.h"
#include "driver/TreeHost.h"

namespace VLX {

GenericExpr* makeInlineAssn(
    TreeHost* context, GenericExpr* target, GenericExpr* value, const SourceLocation& location)
{
    if (!context->session().options().settings().allowInlineAssignments())
        raiseCompileError(location, VLX_MSG(InlineAssignmentsProhibited));
    warnAtLocation(context, location, VLX_MSG(InlineAssignmentsProhibitedWarning));
    return new InlineAssn(context, target, value, location, nullptr);
}

} // namespace VLX
