// Child instances of a module.
#include "module/ChildInstance.h"

namespace VLX {

void ChildInstance::createImplicitConnectionNets()
{
    // seam: binding the port connections, the nets of concatenated connections and the marks
    // of connected nets come with the module's structure description; until then the
    // connections are not bound here.
}

} // namespace VLX
