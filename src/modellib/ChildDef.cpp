// Instance cards and child instances.
#include "modellib/ChildDef.h"

namespace VLX {

InstCard::InstCard(const std::string& instance, const std::string& master)
    : instanceName(instance), masterName(master)
{
}

InstCard::~InstCard() = default;

bool InstCard::isInstanceCard() const
{
    return true;
}

ChildDef::ChildDef(const std::string& instance, const std::string& master)
    : InstCard(instance, master)
{
}

// Overrides the base answer, so code that holds only an InstCard reference can tell a child
// instance from a card of its own.
bool ChildDef::isInstanceCard() const
{
    return false;
}

} // namespace VLX
