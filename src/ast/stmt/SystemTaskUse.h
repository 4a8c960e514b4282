// The mark a system task leaves on the module and the analog function it lies in.
#pragma once

namespace VLX {

class StatementRep;
class TopItem;

// Raises the module's system-task use for the task; in an analog function the function is
// marked as well.
void markTaskUse(StatementRep& task, TopItem* owner, bool inFunction);

} // namespace VLX
