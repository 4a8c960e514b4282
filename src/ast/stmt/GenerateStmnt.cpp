// Generate constructs: construction and ownership.
#include "ast/stmt/GenerateStmnt.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/LoopTarget.h"
#include "driver/CompilerError.h"

namespace VLX {

BeginGenerate::BeginGenerate(
    TreeHost* context, const char* name, ItemList* items, const SourceLocation& location)
    : GenerateStmnt(context, location), declaredName_(name), items_(items)
{
}

BeginGenerate::~BeginGenerate()
{
    deleteItemList(items_);
}

CaseGenerate::CaseGenerate(TreeHost* context, GenericExpr* selector, CaseGenerateItemList* items,
    const SourceLocation& location)
    : GenerateStmnt(context, location), selector_(selector)
{
    if (items != nullptr) {
        items_ = std::move(*items);
        delete items;
    }
}

CaseGenerate::~CaseGenerate()
{
    delete selector_;
    for (CaseGenerateItem* item : items_) delete item;
}

CaseGenerateItem::CaseGenerateItem(
    TreeHost* context, ExprList* values, DeclarationItem* block, const SourceLocation& location)
    : GenerateStmnt(context, location), values_(values), block_(block)
{
}

CaseGenerateItem::~CaseGenerateItem()
{
    deleteExprList(values_);
    delete block_;
}

IfGenerate::IfGenerate(TreeHost* context, GenericExpr* condition, DeclarationItem* thenBlock,
    DeclarationItem* elseBlock, const SourceLocation& location)
    : GenerateStmnt(context, location), condition_(condition), thenBlock_(thenBlock),
      elseBlock_(elseBlock)
{
}

IfGenerate::~IfGenerate()
{
    delete condition_;
    delete thenBlock_;
    delete elseBlock_;
}

LoopGenerate::LoopGenerate(TreeHost* context, LoopTarget* initTarget, GenericExpr* initValue,
    GenericExpr* condition, LoopTarget* stepTarget, GenericExpr* stepValue, DeclarationItem* body,
    const SourceLocation& location)
    : GenerateStmnt(context, location), initValue_(initValue), condition_(condition),
      stepValue_(stepValue), body_(body)
{
    if (initTarget != nullptr) {
        initVariable_ = initTarget->name;
        initIndices_ = initTarget->indices;
        delete initTarget;
    }
    if (stepTarget != nullptr) {
        stepVariable_ = stepTarget->name;
        stepIndices_ = stepTarget->indices;
        delete stepTarget;
    }
}

LoopGenerate::~LoopGenerate()
{
    deleteExprList(initIndices_);
    deleteExprList(stepIndices_);
    delete initValue_;
    delete condition_;
    delete stepValue_;
    delete body_;
}

} // namespace VLX
