// The name registry an analog function holds: made here, where its type is known, when the
// function's scope is first asked for it.
#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/expr/TempNameRegistry.h"

namespace VLX {

TempNameRegistry* AnalogFunctionSpec::scopeNameSets()
{
    if (!temporaries_) temporaries_ = std::make_shared<TempNameRegistry>();
    return temporaries_.get();
}

} // namespace VLX
