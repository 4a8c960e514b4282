// Random-number calls: the runtime calls of $random and the distribution functions, with the
// descriptor and the seed (by address when the seed is a variable the call updates).
#include "functions/RandomCall.h"

#include "driver/ground/TextHelpers.h"

namespace VLX {

namespace {

// The C head shared by both distribution forms: the function, descriptor and seed.
std::string distributionHead(const char* prefix, const char* valuePrefix, const std::string& name,
    int index, const GenericExpr* seed, bool seedIsVariable)
{
    std::string descriptor = name + "(pPrivateInfo->_randDesc" + intToString(index);
    if (seed == nullptr) return prefix + descriptor + ", 0, ";
    if (seedIsVariable) return prefix + descriptor + ", &(" + seed->toCText() + "), ";
    return valuePrefix + descriptor + ", " + seed->toCText() + ", ";
}

} // namespace

std::string SysCall_random::toCText() const
{
    std::string head = "(pPrivateInfo->_randDesc" + intToString(randDescIndex_);
    std::string type = intToString(typeCode_);
    if (seed() == nullptr) return "VLX_random" + head + ", 0, 0)";
    if (seedIsVariable())
        return "VLX_random" + head + ", &(" + seed()->toCText() + "), " + type + ")";
    return "VLX_random2" + head + ", " + seed()->toCText() + ", " + type + ")";
}

std::string SysCall_rdist::toCText() const
{
    std::string text = distributionHead(
        "VLX_rdist_", "VLX_rdist2_", distName_, randDescIndex_, seed(), seedIsVariable());
    text += argument(1)->toCText();
    if (argument(2) != nullptr) text += ", " + argument(2)->toCText();
    return text + ", " + intToString(typeCode_) + ")";
}

std::string SysCall_IntegerDist::toCText() const
{
    std::string text = distributionHead(
        "VLX_dist_", "VLX_dist2_", distName_, randDescIndex_, seed(), seedIsVariable());
    text += argument(1)->toCText();
    if (argument(2) != nullptr) text += ", " + argument(2)->toCText();
    return text + ")";
}

} // namespace VLX
