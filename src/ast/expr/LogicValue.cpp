// Based-literal nodes: fitting at construction, copy through the unsized form and structure
// text.
#include "ast/expr/LogicValue.h"

namespace VLX {

LogicValue::LogicValue(
    TreeHost* context, int width, LogicBits* bits, const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), sized_(true), bits_(bits)
{
    setKind(ExprKind::LogicConstant);
    if (!bits_) bits_ = std::make_unique<LogicBits>();
    bits_->resize(context, width, location);
}

LogicValue::LogicValue(
    TreeHost* context, LogicBits* bits, const SourceLocation& location, TopItem* owner)
    : GenericValue(context, owner, location), sized_(false), bits_(bits)
{
    setKind(ExprKind::LogicConstant);
    if (!bits_) bits_ = std::make_unique<LogicBits>();
    bits_->resize(context, 32, location);
}

ValueType LogicValue::valueType() const
{
    return ValueInteger;
}

GenericExpr* LogicValue::clone(const SubstitutionMap&) const
{
    // The unsized form fits the copied record to 32 bits, as at construction.
    return new LogicValue(context(), new LogicBits(*bits_), location(), parent());
}

std::string LogicValue::toStructureText() const
{
    return "i{" + std::to_string(integerValue()) + "}";
}

} // namespace VLX
