// The name registry an analog function holds: made and deleted here, where its type is known.
#include "ast/stmt/AnalogFunctionSpec.h"
#include "codegen/expr/TempNameRegistry.h"

namespace VLX {

std::unique_ptr<TempNameRegistry, AnalogFunctionSpec::OwnedDeleter>
AnalogFunctionSpec::newNameRegistry()
{
    return std::unique_ptr<TempNameRegistry, OwnedDeleter>(new TempNameRegistry());
}

void AnalogFunctionSpec::OwnedDeleter::operator()(TempNameRegistry* registry) const
{
    delete registry;
}

} // namespace VLX
