// $fscanf and $sscanf: construction and binding checks, the rewrite of a $sscanf over a string
// literal, and the format compiler that pairs each conversion with its target.
#include "functions/ScanCall.h"

#include "ast/expr/ExprAcceptDispatch.h"
#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/FormatString.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "functions/FileCall.h"
#include "module/ModuleRep.h"

namespace VLX {

SysCall_scanf::SysCall_scanf(TreeHost* context, ExprList* arguments, int variant,
    const SourceLocation& location, TopItem* owner)
    : SystemCallConstArgs(context, variant == FileScan ? "$fscanf" : "$sscanf", arguments, location,
          owner, ValueInteger),
      variant_(variant)
{
    if (context != nullptr) context->session().noteScanCall();
    if (argumentCount() < 2) raiseCompileError(location, VLX_MSG(ScanfCallExpectsMinimum));
    GenericExpr* first = argument(0);
    if (first == nullptr) {
        if (variant == FileScan) raiseCompileError(location, VLX_MSG(FirstArgumentFscanfInteger));
        raiseCompileError(location, VLX_MSG(FirstArgumentSscanfString));
    }
    (variant == FileScan ? fdArg_ : sourceArg_) = first;
    formatArg_ = argument(1);
    if (formatArg_ == nullptr) raiseCompileError(location, VLX_MSG(SecondArgumentScanfFormat));
    for (int i = 2; i < argumentCount(); ++i) {
        GenericExpr* target = argument(i);
        if (target == nullptr || exprAs<StringConst>(target) != nullptr)
            raiseCompileError(location, VLX_MSG(InvalidArgumentScanfTarget));
        auto* identifier = exprAs<SymbolicIdentifier>(target);
        if (identifier == nullptr)
            raiseCompileError(target->location(), VLX_MSG(TargetsScanfVariables));
        targets_.push_back(identifier);
    }
}

GenericExpr* SysCall_scanf::clone(const SubstitutionMap& map) const
{
    return new SysCall_scanf(context(), cloneArguments(map), variant_, location(), parent());
}

template <typename Bind>
void SysCall_scanf::bindOperands(Bind bind)
{
    if (fdArg_ != nullptr) {
        bind(fdArg_);
        if (fdArg_->valueType() != ValueInteger)
            raiseCompileError(fdArg_->location(), VLX_MSG(FirstArgumentFscanfIntegerValued));
    } else if (sourceArg_ != nullptr) {
        bind(sourceArg_);
        if (exprAs<StringConst>(sourceArg_) != nullptr) {
            // $sscanf("text", a, b...): the literal is the format and every further argument
            // a target passed by value.
            auto* first = exprAs<SymbolicIdentifier>(formatArg_);
            if (first == nullptr)
                raiseCompileError(formatArg_->location(), VLX_MSG(TargetsScanfVariables));
            variant_ = LiteralStringScan;
            targets_.insert(targets_.begin(), first);
            formatArg_ = sourceArg_;
            sourceArg_ = nullptr;
        } else if (!isAssignableVariableExpr(sourceArg_) || !sourceArg_->isStringValued()) {
            raiseCompileError(location(), VLX_MSG(FirstArgumentSscanfString));
        }
    }
    if (variant_ != LiteralStringScan) {
        bind(formatArg_);
        if (exprAs<StringConst>(formatArg_) == nullptr)
            raiseCompileError(formatArg_->location(), VLX_MSG(FormatStringsBasedString));
    }
    for (SymbolicIdentifier* target : targets_) bind(target);
}

void SysCall_scanf::bindInModule(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    ModuleRep* module = requireModule();
    module->markUsesScanf();
    bindOperands([&](GenericExpr* e) { e->bindInModule(scope, owner); });
    if (variant_ != LiteralStringScan) countSlot_ = module->allocateScanCountIndex();
}

void SysCall_scanf::bindInAnalogFunction(StatementRep* scope, TopItem* owner)
{
    recordBinding(scope, owner);
    ModuleRep* module = nullptr;
    if (auto* function = dynamic_cast<AnalogFunctionSpec*>(owner))
        module = markModuleUsesScanf(function);
    else
        (module = requireModule())->markUsesScanf();
    bindOperands([&](GenericExpr* e) { e->bindInAnalogFunction(scope, owner); });
    if (variant_ != LiteralStringScan) countSlot_ = module->allocateScanCountIndex();
}

void SysCall_scanf::bindInParamset(StatementRep*, TopItem*)
{
    raiseCompileError(location(), VLX_MSG(FscanfCallNotAllowed));
}

std::string SysCall_scanf::withTargetResets(const std::string& call) const
{
    bool any = false;
    for (const std::string& resets : targetResets_) any = any || !resets.empty();
    if (!any) return call;
    // A scan stores its targets in order and stops at the first conversion that fails, so the
    // count tells which ones it stored.
    if (countSlot_ < 0 || targetResets_.size() > targets_.size())
        raiseCompileError(location(), VLX_MSG(InternalScanResetsUnbound));
    const std::string count = "_scanStored[" + std::to_string(countSlot_) + "]";
    std::string text = "(" + count + " = " + call;
    for (size_t i = 0; i < targetResets_.size(); ++i)
        if (!targetResets_[i].empty())
            text += ", (" + count + " > " + std::to_string(i) + " ? (void)(" + targetResets_[i] +
                ") : (void)0)";
    return text + ", " + count + ")";
}

SymbolicIdentifier* SysCall_scanf::nextTarget(size_t& position) const
{
    if (position >= targets_.size())
        raiseCompileError(location(), VLX_MSG(InsufficientNumberTargetArguments));
    return targets_[position++];
}

namespace {

std::vector<FormatItem> formatItems(
    TreeHost* context, const GenericExpr* format, const SourceLocation& location, bool sscanf)
{
    auto* literal = exprAs<const StringConst>(format);
    // Binding refuses such a format; a call emitted unbound is refused the same way.
    if (literal == nullptr)
        raiseCompileError(format->location(), VLX_MSG(FormatStringsBasedString));
    return parseScanFormatString(context, literal->text(), location, sscanf);
}

// The value type a conversion needs of its target; -1 for a kind the scanner does not take.
int targetTypeOf(int kind)
{
    switch (kind) {
    case FormatString:
        return ValueString;
    case FormatReal:
        return ValueReal;
    case FormatInteger:
    case FormatBinary:
    case FormatCharacter:
        return ValueInteger;
    default:
        return -1;
    }
}

const char* fieldWord(int kind)
{
    switch (kind) {
    case FormatString:
        return "string";
    case FormatReal:
        return "real";
    case FormatInteger:
        return "integer";
    case FormatBinary:
        return "binary";
    default:
        return "char";
    }
}

} // namespace

std::string SysCall_scanf::fscanfText() const
{
    std::vector<FormatItem> items = formatItems(context(), formatArg_, location(), false);
    if (items.empty()) return "0";
    const std::string descriptor = fdArg_->toCText();
    std::string result = "(_scanFail = 0, ";
    std::string piece, reference;
    bool binary = false;
    auto flush = [&] {
        result += "+VLX_scanSingle";
        if (binary) result += "Binary";
        result += "(" + descriptor + ", pInst, \"" + piece + "\", (void *) " + reference +
            ", &_scanFail)";
    };
    size_t position = 0;
    for (const FormatItem& item : items) {
        if (item.kind == FormatLiteral) {
            piece += item.text;
            continue;
        }
        SymbolicIdentifier* target = nextTarget(position);
        std::string targetReference = scanTargetRefText(*target, false);
        int needed = targetTypeOf(item.kind);
        if (needed < 0) raiseCompileError(location(), VLX_MSG(OnlyRealIntegerString));
        if (target->valueType() != needed)
            raiseCompileError(
                target->location(), VLX_MSG(IncorrectTargetSuppliedValued), fieldWord(item.kind));
        if (item.kind == FormatCharacter)
            targetReference = "VLX_charFromInt(" + targetReference + ")";
        if (!reference.empty()) {
            flush();
            piece = item.text;
        } else {
            piece += item.text;
        }
        reference = targetReference;
        binary = item.kind == FormatBinary;
    }
    if (!piece.empty()) {
        if (reference.empty()) reference = "0";
        flush();
    }
    return result + ")";
}

std::string SysCall_scanf::sscanfText() const
{
    std::vector<FormatItem> items = formatItems(context(), formatArg_, location(), true);
    if (items.empty()) return "0";
    const bool literalForm = variant_ == LiteralStringScan;
    std::string format, references;
    size_t position = 0;
    for (const FormatItem& item : items) {
        format += item.text;
        if (item.kind == FormatLiteral) continue;
        SymbolicIdentifier* target = nextTarget(position);
        std::string reference = scanTargetRefText(*target, literalForm);
        int needed = targetTypeOf(item.kind);
        if (needed < 0 || (item.kind == FormatString && !literalForm))
            raiseCompileError(location(), VLX_MSG(OnlyRealIntegerCharacter));
        if (target->valueType() != needed)
            raiseCompileError(target->location(), VLX_MSG(IncorrectTargetSuppliedValuedSscanf),
                fieldWord(item.kind));
        // A character's target is passed where the scan stores it; the value form passes the
        // integer itself.
        if (item.kind == FormatCharacter && !literalForm)
            reference = "VLX_charFromInt(" + reference + ")";
        references += ", " + reference;
    }
    if (literalForm) return "VLX_ssscanf( pInst, \"" + format + "\" " + references + ")";
    return "VLX_sscanf(" + sourceArg_->toCText() + ", pInst, \"" + format + "\" " + references +
        ")";
}

void SysCall_scanf::collectMatching(ExprCollection& found, const ExprPredicate& predicate)
{
    // The call and its operands; the data-flow read collection leaves the targets out itself,
    // since they are written, not read.
    collectNode(found, predicate);
    gatherIfPresent(fdArg_, found, predicate);
    gatherIfPresent(sourceArg_, found, predicate);
    gatherIfPresent(formatArg_, found, predicate);
    for (SymbolicIdentifier* target : targets_) target->collectMatching(found, predicate);
}

void SysCall_scanf::collectWrittenVariables(ExprCollection& written)
{
    if (variant_ == LiteralStringScan) return;
    for (SymbolicIdentifier* target : targets_) written.push_back(target);
}

std::string scanTargetRefText(const SymbolicIdentifier& target, bool valueForm)
{
    const SelectList* indices = target.indexList();
    if (indices != nullptr && indices->size() > 0) {
        const char* word = nullptr;
        if (target.valueType() == ValueInteger) word = "int";
        if (target.valueType() == ValueReal) word = "real";
        if (word == nullptr)
            raiseCompileError(
                target.location(), VLX_MSG(UnsupportedTypeArray), target.toSourceText().c_str());
        const std::string storage = storageText(target, target.resolvedName());
        const std::string reference = std::string("VLX_") + word + "Ref(" + storage + "," +
            arrayIndexText(storage, indices) + ")";
        // The value form passes the element's value, not where it is kept.
        return valueForm ? "(*" + reference + ")" : reference;
    }
    if (valueForm) return "(" + target.toCText() + ")";
    return "(&(" + target.toCText() + "))";
}

std::vector<SysCall_scanf*> scanCallsIn(GenericExpr& expression)
{
    // Most models scan nothing: the expressions of a run that has made no scan call are not
    // walked. One made outside a run is searched.
    TreeHost* host = expression.context();
    if (host != nullptr && !host->session().madeScanCalls()) return {};
    ExprCollection found;
    expression.collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return node.asSystemCall() != nullptr && dynamic_cast<const SysCall_scanf*>(&node);
    });
    std::vector<SysCall_scanf*> calls;
    for (GenericExpr* node : found) calls.push_back(static_cast<SysCall_scanf*>(node));
    return calls;
}

std::set<const GenericExpr*> scanTargetsIn(GenericExpr& expression)
{
    std::set<const GenericExpr*> targets;
    for (SysCall_scanf* call : scanCallsIn(expression)) {
        ExprCollection written;
        call->collectWrittenVariables(written);
        targets.insert(written.begin(), written.end());
    }
    return targets;
}

bool SysCall_scanf::accept(ExprVisitor& visitor)
{
    return dispatchExprAccept(visitor, *this, &ExprVisitor::enterValue);
}

} // namespace VLX
