// Leaf values of the ddx engine: their texts, constants and derivatives.
#include "deriv/ddx/StackValue.h"

#include <cstring>

#include "ast/expr/GenericExpr.h"
#include "module/ModuleRep.h"
#include "deriv/ddx/Differentiator.h"

namespace VLX {

GenericStackValue::GenericStackValue(const GenericExpr& expression)
    : resultType_(static_cast<int>(expression.valueType())), expression_(expression)
{
}

bool GenericStackValue::constantValue(double& number) const
{
    if (!expression_.isNumericLiteral()) return false;
    number = expression_.evaluateConstant();
    return true;
}

namespace {

// The number of the hold in force (0: none) and of the last one made.
thread_local unsigned long currentHold = 0;
thread_local unsigned long lastHold = 0;
// The log of the recording in force (null: none).
thread_local LeafTextLog* currentLog = nullptr;

std::string leafText(const GenericExpr& expression)
{
    std::string text = expression.toCText();
    if (currentLog) currentLog->add(expression, text);
    return text;
}

} // namespace

bool LeafTextLog::printsAsRecorded() const
{
    for (const Entry& entry : entries_)
        if (entry.expression->toCText() != entry.text) return false;
    return true;
}

LeafTextRecording::LeafTextRecording(LeafTextLog& log) : outer_(currentLog)
{
    currentLog = &log;
}

LeafTextRecording::~LeafTextRecording()
{
    currentLog = outer_;
}

LeafTextHold::LeafTextHold() : outer_(currentHold)
{
    currentHold = ++lastHold;
}

LeafTextHold::~LeafTextHold()
{
    currentHold = outer_;
}

std::string GenericStackValue::toCText() const
{
    return leafText(expression_);
}

void GenericStackValue::appendCText(std::string& out) const
{
    if (currentHold == 0) {
        out += leafText(expression_);
        return;
    }
    if (heldUnder_ != currentHold) {
        heldText_ = leafText(expression_);
        heldUnder_ = currentHold;
    }
    out += heldText_;
}

StackValuePtr GenericStackValue::derivative(const Differentiator& by)
{
    const std::string& name = by.name();
    for (const AskedDerivative& known : derivatives_)
        if (known.by == &by && known.name == name) return known.value;
    StackValuePtr value = by.leafDerivative(expression_);
    derivatives_.push_back({&by, name, value});
    return value;
}

ExplicitStackValue::ExplicitStackValue(int value)
    : resultType_(1), number_(value), text_(std::to_string(value))
{
}

ExplicitStackValue::ExplicitStackValue(double value, std::string text)
    : resultType_(2), number_(value), text_(std::move(text))
{
}

bool ExplicitStackValue::constantValue(double& number) const
{
    number = number_;
    return true;
}

StackValuePtr ExplicitStackValue::derivative(const Differentiator&)
{
    return explicitReal(0.0, "0");
}

DifferentiableStackValue::DifferentiableStackValue(
    std::string name, std::set<std::string> dependencies, ModuleRep* module)
    : DifferentiableStackValue(std::move(name),
          std::make_shared<const std::set<std::string>>(std::move(dependencies)), module)
{
}

DifferentiableStackValue::DifferentiableStackValue(std::string name,
    std::shared_ptr<const std::set<std::string>> dependencies, ModuleRep* module)
    : name_(std::move(name)), dependencies_(std::move(dependencies)), module_(module)
{
}

StackValuePtr DifferentiableStackValue::derivative(const Differentiator& by)
{
    const std::string& unknown = by.unknownName();
    bool depends = dependencies_->count(unknown) != 0;
    for (auto it = dependencies_->begin(); !depends && it != dependencies_->end(); ++it) {
        auto nodes = dependencyNodeNames(module_, *it);
        depends = nodes.first == unknown || nodes.second == unknown;
    }
    if (!depends) return explicitInt(0);
    return std::make_shared<DifferentiableStackValue>(
        name_ + "_d" + by.name(), dependencies_, module_);
}

// Constants never change after they are made, so the few that the rules and the leaf
// derivatives ask for all the time are made once and shared.
StackValuePtr explicitInt(int value)
{
    static const StackValuePtr small[] = {std::make_shared<ExplicitStackValue>(-1),
        std::make_shared<ExplicitStackValue>(0), std::make_shared<ExplicitStackValue>(1),
        std::make_shared<ExplicitStackValue>(2)};
    if (value >= -1 && value <= 2) return small[value + 1];
    return std::make_shared<ExplicitStackValue>(value);
}

StackValuePtr explicitReal(double value, const std::string& text)
{
    static const StackValuePtr realZero = std::make_shared<ExplicitStackValue>(0.0, "0");
    static const StackValuePtr realOne = std::make_shared<ExplicitStackValue>(1.0, "1.0");
    // Compared bit for bit: a negative zero keeps its own object.
    auto same = [value](double number) { return std::memcmp(&value, &number, sizeof value) == 0; };
    if (same(0.0) && text == "0") return realZero;
    if (same(1.0) && text == "1.0") return realOne;
    return std::make_shared<ExplicitStackValue>(value, text);
}

std::pair<std::string, std::string> dependencyNodeNames(
    const ModuleRep* module, const std::string& unknown)
{
    // Outside a module every name stands for itself.
    if (!module) return {unknown, "0"};
    return module->dependencyName(unknown);
}

} // namespace VLX
