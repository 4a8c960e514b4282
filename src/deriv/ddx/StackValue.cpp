// Leaf values of the ddx engine: their texts, constants and derivatives.
#include "deriv/ddx/StackValue.h"

#include <cstring>

#include "ast/expr/GenericExpr.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleRep.h"
#include "deriv/ddx/Differentiator.h"

namespace VLX {

namespace {

// The two overloads let dependsOnUnknown run one loop over a set of names or over a map keyed by
// names.
const std::string& nameOf(const std::string& name)
{
    return name;
}

const std::string& nameOf(const std::pair<const std::string, int>& entry)
{
    return entry.first;
}

// Null when the expression has no context. The callers take null as "no run": nothing is held or
// logged and each text is printed afresh.
LeafTextHolds* holdsOf(const GenericExpr& expression)
{
    TreeHost* context = expression.context();
    return context != nullptr ? &context->session().leafTextHolds() : nullptr;
}

} // namespace

// Runs at most once per value, which is sound because constantValue must give the same answer
// every time. Temporaries do not get here: they start as ZeroNo and change through setZero.
bool StackValue::settleZero() const
{
    double number = 0.0;
    const bool zero = constantValue(number) && number == 0.0;
    zero_ = zero ? ZeroYes : ZeroNo;
    return zero;
}

// Keeps a reference to the expression, which must therefore outlive the value. The result type and
// the run's holds are read once, here.
GenericStackValue::GenericStackValue(const GenericExpr& expression, LeafDerivativeCache* cache)
    : resultType_(static_cast<int>(expression.valueType())), expression_(expression),
      cache_(cache), holds_(holdsOf(expression))
{
}

// When the answer is false, number is left as the caller had it.
bool GenericStackValue::constantValue(double& number) const
{
    if (!expression_.isNumericLiteral()) return false;
    number = expression_.evaluateConstant();
    return true;
}

namespace {

// The fresh printings of leaves go through here, so an active LeafTextRecording sees them. A text
// reused from a hold does not pass here and reaches only the use log.
std::string leafText(LeafTextHolds* holds, const GenericExpr& expression)
{
    std::string text = expression.toCText();
    if (holds != nullptr && holds->log != nullptr) holds->log->add(expression, text);
    return text;
}

} // namespace

// Prints through the expression itself, not through leafText, so the check adds nothing to a log
// being recorded. It stops at the first difference, leaving the later pieces unprinted. A log that
// was recorded but stayed empty answers true.
bool LeafTextLog::printsAsRecorded() const
{
    if (!recorded_) return false;
    for (const Entry& entry : entries_)
        if (entry.expression->toCText() != entry.text) return false;
    return true;
}

// Recordings nest: the previous log is set aside and put back at destruction, so they must end in
// reverse order of their start. Meanwhile the outer log gets nothing.
LeafTextRecording::LeafTextRecording(const GenericExpr& expression, LeafTextLog& log)
    : holds_(holdsOf(expression))
{
    if (holds_ == nullptr) return;
    log.recorded_ = true;
    outer_ = holds_->log;
    holds_->log = &log;
}

LeafTextRecording::~LeafTextRecording()
{
    if (holds_ != nullptr) holds_->log = outer_;
}

LeafTextUseRecording::LeafTextUseRecording(const GenericExpr& expression, LeafTextLog& log)
    : holds_(holdsOf(expression)), log_(&log)
{
    if (holds_ == nullptr) return;
    log.recorded_ = true;
    outer_ = holds_->useLog;
    outerSerial_ = holds_->useSerial;
    // Drawn from the same counter as the hold numbers, so no leaf is marked with this serial yet
    // and each will be logged on its first use.
    serial_ = ++holds_->last;
    resume();
}

LeafTextUseRecording::~LeafTextUseRecording()
{
    pause();
}

// Gives the place back to the outer recording, if there is one, which logs the printings made
// during the pause. Doing it twice is harmless, so the destructor may follow a pause.
void LeafTextUseRecording::pause()
{
    if (holds_ == nullptr) return;
    holds_->useLog = outer_;
    holds_->useSerial = outerSerial_;
}

// Puts back the same serial, not a new one: leaves logged before the pause still carry it in
// usedUnder_ and are skipped.
void LeafTextUseRecording::resume()
{
    if (holds_ == nullptr) return;
    holds_->useLog = log_;
    holds_->useSerial = serial_;
}

// Each hold gets a fresh number, so a text kept under an ended hold can't match a later one. With
// holds 5 and then 6 inside it, a leaf printed under both has heldUnder_ 6; back under 5 it no
// longer matches and is printed once more.
LeafTextHold::LeafTextHold(const GenericExpr& expression) : holds_(holdsOf(expression))
{
    if (holds_ == nullptr) return;
    outer_ = holds_->current;
    holds_->current = ++holds_->last;
}

LeafTextHold::~LeafTextHold()
{
    if (holds_ != nullptr) holds_->current = outer_;
}

// Prints afresh even under a hold, and does not write to the use log.
std::string GenericStackValue::toCText() const
{
    return leafText(holds_, expression_);
}

void GenericStackValue::appendCText(std::string& out) const
{
    // Zero covers both no run and no active hold, so past the early return holds_ is not null.
    const unsigned long hold = holds_ != nullptr ? holds_->current : 0;
    if (hold == 0) {
        out += leafText(holds_, expression_);
        return;
    }
    if (heldUnder_ != hold) {
        heldText_ = leafText(holds_, expression_);
        heldUnder_ = hold;
    }
    // Stands outside the branch above so that a text already held before the recording began is
    // logged too.
    if (holds_->useLog != nullptr && usedUnder_ != holds_->useSerial) {
        usedUnder_ = holds_->useSerial;
        holds_->useLog->add(expression_, heldText_);
    }
    out += heldText_;
}

// Answers are kept by the differentiator's address, not its name: another object with the same
// name is asked anew.
StackValuePtr GenericStackValue::derivative(const Differentiator& by)
{
    for (const AskedDerivative& known : derivatives_)
        if (known.by == &by) return known.value;
    StackValuePtr value =
        cache_ ? by.leafDerivativeIn(expression_, *cache_) : by.leafDerivative(expression_);
    // A leaf is asked once per quantity of its context: room for a few at once.
    if (derivatives_.empty()) derivatives_.reserve(4);
    derivatives_.push_back({&by, value});
    return value;
}

ExplicitStackValue::ExplicitStackValue(int value)
    : resultType_(1), number_(value), text_(std::to_string(value))
{
}

// The number decides folding and the text is what gets printed. Nothing compares them, so the
// caller must pass a matching pair.
ExplicitStackValue::ExplicitStackValue(double value, std::string text)
    : resultType_(2), number_(value), text_(std::move(text))
{
}

bool ExplicitStackValue::constantValue(double& number) const
{
    number = number_;
    return true;
}

// The zero is real even for an integer constant: the derivative of explicitInt(3) has result type
// 2 and the text "0".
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

DifferentiableStackValue::DifferentiableStackValue(
    std::string name, const std::map<std::string, int>* dependencies, ModuleRep* module)
    : name_(std::move(name)), dependencyMap_(dependencies), module_(module)
{
}

const std::set<std::string>& DifferentiableStackValue::dependencies() const
{
    if (!dependencies_) {
        auto names = std::make_shared<std::set<std::string>>();
        // The map yields its names in ascending order, so inserting at the end is always the right
        // hint and needs no search.
        for (const auto& entry : *dependencyMap_) names->insert(names->end(), entry.first);
        dependencies_ = std::move(names);
    }
    return *dependencies_;
}

namespace {

// Whether a value with the unknowns (names in order) changes with the quantity's unknown.
template <class Names>
bool dependsOnUnknown(const Names& names, const ModuleRep* module, const std::string& unknown)
{
    // The direct lookup comes first since it is cheap; only when it fails is each name resolved to
    // its node names. Without a module the second node name is "0", so any nonempty set of names
    // then counts as depending on the unknown "0".
    if (names.count(unknown) != 0) return true;
    for (const auto& entry : names) {
        const std::string& name = nameOf(entry);
        auto nodes = dependencyNodeNames(module, name);
        if (nodes.first == unknown || nodes.second == unknown) return true;
    }
    return false;
}

} // namespace

// Dependence is tested with the quantity's unknown, while the new name is spelled with the
// quantity's own name. A variable "x" by a quantity named "q" gives "x_dq", and that one by "r"
// gives "x_dq_dr". The result keeps the same unknowns, so it can be differentiated again.
StackValuePtr DifferentiableStackValue::derivative(const Differentiator& by)
{
    const std::string& unknown = by.unknownName();
    bool depends = dependencyMap_ ? dependsOnUnknown(*dependencyMap_, module_, unknown)
                                  : dependsOnUnknown(*dependencies_, module_, unknown);
    if (!depends) return explicitInt(0);
    // Spelled into one buffer of the final size.
    const std::string& quantity = by.name();
    std::string name;
    name.reserve(name_.size() + 2 + quantity.size());
    name += name_;
    name += "_d";
    name += quantity;
    if (dependencyMap_)
        return std::make_shared<DifferentiableStackValue>(std::move(name), dependencyMap_, module_);
    return std::make_shared<DifferentiableStackValue>(std::move(name), dependencies_, module_);
}

// Constants never change after they are made, so the few that the rules and the leaf
// derivatives ask for all the time are made once and shared.
StackValuePtr explicitInt(int value)
{
    static const StackValuePtr small[] = {std::make_shared<ExplicitStackValue>(-1),
        std::make_shared<ExplicitStackValue>(0), std::make_shared<ExplicitStackValue>(1),
        std::make_shared<ExplicitStackValue>(2)};
    // The index is the value plus one, so the array must stay in the order -1, 0, 1, 2: -1 takes
    // small[0] and 2 takes small[3].
    if (value >= -1 && value <= 2) return small[value + 1];
    return std::make_shared<ExplicitStackValue>(value);
}

StackValuePtr explicitReal(double value, const std::string& text)
{
    static const StackValuePtr realZero = std::make_shared<ExplicitStackValue>(0.0, "0");
    static const StackValuePtr realOne = std::make_shared<ExplicitStackValue>(1.0, "1.0");
    // Compared bit for bit: a negative zero keeps its own object.
    auto same = [value](double number) { return std::memcmp(&value, &number, sizeof value) == 0; };
    // Number and text must both match, because the text is what gets printed: 1.0 with the text
    // "1" gets an object of its own.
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
