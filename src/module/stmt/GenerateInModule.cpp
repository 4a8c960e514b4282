// How generate constructs attach to a module: setting their region and parent, binding their
// expressions and attaching the blocks they hold. While an arm of an if or case construct is
// attached, the module knows the condition that selects it, so that an analog block in the arm
// runs only when the arm is the one selected.
#include <memory>
#include <utility>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/stmt/GenerateStmnt.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

using OwnedExpr = std::unique_ptr<GenericExpr>;

// While alive, the arm stands on the module's list of arms; it owns its condition.
class ArmScope {
public:
    ArmScope(ModuleRep* module, const GenerateStmnt* construct, const char* word,
        OwnedExpr condition, bool staticCondition)
        : module_(module), condition_(std::move(condition))
    {
        module_->generateArms().push_back({condition_.get(), construct, word, staticCondition});
    }
    ~ArmScope() { module_->generateArms().pop_back(); }
    ArmScope(const ArmScope&) = delete;
    ArmScope& operator=(const ArmScope&) = delete;

private:
    ModuleRep* module_;
    OwnedExpr condition_;
};

OwnedExpr copyOf(const GenericExpr& expression)
{
    return OwnedExpr(expression.clone(SubstitutionMap()));
}

OwnedExpr negationOf(OwnedExpr operand, const SourceLocation& location)
{
    TreeHost* context = operand->context();
    return OwnedExpr(new UnaryLogicalNegation(context, operand.release(), location, nullptr));
}

// left op right; none and x is x.
OwnedExpr joined(OwnedExpr left, const char* op, OwnedExpr right, const SourceLocation& location)
{
    if (!left) return right;
    if (!right) return left;
    TreeHost* context = left->context();
    return OwnedExpr(
        new BooleanOperation(context, left.release(), op, right.release(), location, nullptr));
}

// Whether the case item's values match the selector: (selector == value) || ...; an item
// without values matches nothing.
OwnedExpr matchOf(const GenericExpr& selector, const CaseGenerateItem& item)
{
    OwnedExpr match;
    if (item.values() != nullptr)
        for (const GenericExpr* value : *item.values())
            if (value != nullptr)
                match = joined(std::move(match), "||",
                    joined(copyOf(selector), "==", copyOf(*value), value->location()),
                    value->location());
    if (!match) match.reset(new IntegerConst(selector.context(), 0, item.location(), nullptr));
    return match;
}

} // namespace

void BeginGenerate::attachToScope(ModuleRep* module, DeclarationItem* region)
{
    region_ = region;
    setParent(module);
    if (items_ == nullptr) return;
    for (DeclarationItem* item : *items_) attachBlock(module, item, this);
}

void CaseGenerate::attachToScope(ModuleRep* module, DeclarationItem* region)
{
    region_ = region;
    setParent(module);
    if (selector_ == nullptr)
        raiseCompileError(location(), VLX_MSG(InternalGenerateCaseNoSelector));
    selector_->bindInModule(this, module);
    for (CaseGenerateItem* item : items_)
        if (item != nullptr) item->attachToCase(module, this, region);

    // The first item whose values match is the one selected; a default item is selected when
    // no other item matches.
    bool staticCondition = selector_->isStatic();
    OwnedExpr any;
    for (CaseGenerateItem* item : items_) {
        if (item == nullptr || item->isDefault()) continue;
        for (const GenericExpr* value : *item->values())
            if (value != nullptr) staticCondition = staticCondition && value->isStatic();
        any = joined(std::move(any), "||", matchOf(*selector_, *item), item->location());
    }
    OwnedExpr earlier;
    for (CaseGenerateItem* item : items_) {
        if (item == nullptr) continue;
        OwnedExpr condition;
        if (item->isDefault()) {
            if (any) condition = negationOf(copyOf(*any), item->location());
        } else {
            condition = matchOf(*selector_, *item);
            if (earlier)
                condition = joined(std::move(condition), "&&",
                    negationOf(copyOf(*earlier), item->location()), item->location());
            earlier =
                joined(std::move(earlier), "||", matchOf(*selector_, *item), item->location());
        }
        ArmScope arm(module, this, "case", std::move(condition), staticCondition);
        item->attachItemBlock(module);
    }
}

void CaseGenerateItem::attachToCase(
    ModuleRep* module, CaseGenerate* owningCase, DeclarationItem* region)
{
    region_ = region;
    owningCase_ = owningCase;
    setParent(module);
    if (values_ != nullptr)
        for (GenericExpr* value : *values_)
            if (value != nullptr) value->bindInModule(this, module);
}

void CaseGenerateItem::attachItemBlock(ModuleRep* module)
{
    attachBlock(module, block_, this);
}

void IfGenerate::attachToScope(ModuleRep* module, DeclarationItem* region)
{
    region_ = region;
    setParent(module);
    if (condition_ == nullptr)
        raiseCompileError(location(), VLX_MSG(InternalGenerateIfNoCondition));
    condition_->bindInModule(this, module);
    const bool staticCondition = condition_->isStatic();
    {
        ArmScope arm(module, this, "if", copyOf(*condition_), staticCondition);
        attachBlock(module, thenBlock_, this);
    }
    ArmScope arm(module, this, "if", negationOf(copyOf(*condition_), location()), staticCondition);
    attachBlock(module, elseBlock_, this);
}

void LoopGenerate::attachToScope(ModuleRep* module, DeclarationItem* region)
{
    region_ = region;
    setParent(module);
    if (initValue_ != nullptr) initValue_->bindInModule(this, module);
    if (condition_ != nullptr) condition_->bindInModule(this, module);
    if (stepValue_ != nullptr) stepValue_->bindInModule(this, module);
    attachBlock(module, body_, this);
}

} // namespace VLX
