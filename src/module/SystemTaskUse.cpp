// The mark a system task leaves on the module and the analog function it lies in.
#include "ast/stmt/SystemTaskUse.h"

#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/StatementRep.h"
#include "module/ModuleRep.h"

namespace VLX {

void markTaskUse(StatementRep& task, TopItem* owner, bool inFunction)
{
    if (ModuleRep* module = enclosingModule(&task)) module->markSystemTaskUse(task.inInitialStep());
    if (!inFunction) return;
    if (auto* function = dynamic_cast<AnalogFunctionSpec*>(owner)) function->markHasSystemTask();
}

} // namespace VLX
