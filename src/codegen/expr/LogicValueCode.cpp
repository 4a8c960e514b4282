// The C text and the code of a logic value: its integer value, and the arguments of its
// runtime initialisation.
#include <cstdint>
#include <string>

#include "ast/expr/LogicValue.h"
#include "codegen/expr/CodeScratch.h"
#include "codegen/expr/CodeValue.h"

namespace VLX {

std::string LogicValue::toCText() const
{
    int32_t value = integerValue();
    if (value == INT32_MIN) return scratchFormat(" %dLL ", value);
    return scratchFormat(" %d ", value);
}

std::string LogicValue::initArgsText() const
{
    const LogicBits& logic = bits();
    unsigned value = logic.valueWords.empty() ? 0u : logic.valueWords.front();
    unsigned mask = logic.unknownWords.empty() ? 0u : logic.unknownWords.front();
    return scratchFormat(" %d,%u,%u ", logic.width, value, mask);
}

CodeValue* LogicValue::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    int32_t value = integerValue();
    std::string text = "(" + std::to_string(value) + (value == INT32_MIN ? "LL)" : ")");
    return new CodeValue(text, static_cast<int>(nextTemporary));
}

} // namespace VLX
