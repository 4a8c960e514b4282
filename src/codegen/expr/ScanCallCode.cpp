// $fscanf and $sscanf: the value of the call, the runtime scan with the resets of its targets'
// derivatives, and the format compiler that pairs each conversion with its target.
#include "functions/ScanCall.h"

#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/FormatString.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Wraps the scan so that a target's derivatives are reset only if the scan stored that target.
// With slot 2 and a reset r for target 1 alone, the text is "(_scanStored[2] = call,
// (_scanStored[2] > 1 ? (void)(r) : (void)0), _scanStored[2])". The comma operator runs the scan
// first and leaves the count as the value of the whole expression.
std::string SysCall_scanf::withTargetResets(const std::string& call) const
{
    bool any = false;
    for (const std::string& resets : targetResets_) any = any || !resets.empty();
    // A call with no resets is returned as it is, so it needs no count slot.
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

// Hands out the targets in argument order and advances the caller's position. Callers ask only for
// conversions, so literal text uses up no target, and a format with more conversions than targets
// is refused here.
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

// Used only in messages, after targetTypeOf has accepted the kind, so the default case stands for
// the character conversion.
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

// Splits the format into one runtime call per conversion and adds up their results. Literal text
// before the first conversion joins that conversion's piece, and later literal text joins the
// piece of the conversion before it. Items "%d", "," and "%g" therefore give one call with "%d,"
// and one with "%g".
std::string SysCall_scanf::fscanfText() const
{
    std::vector<FormatItem> items = formatItems(context(), formatArg_, location(), false);
    if (items.empty()) return "0";
    const std::string descriptor = fdArg_->toCText();
    // The comma operator clears the failure flag before the first single scan; each of them
    // receives the flag's address.
    std::string result = "(_scanFail = 0, ";
    std::string piece, reference;
    bool binary = false;
    // Emits the pending conversion from piece, reference and binary. The leading plus sign joins
    // the calls into a sum and is a harmless unary plus on the first one.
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
        // An unsupported kind has to be refused before the type comparison, which would otherwise
        // report it as a wrong target.
        if (needed < 0) raiseCompileError(location(), VLX_MSG(OnlyRealIntegerString));
        if (target->valueType() != needed)
            raiseCompileError(
                target->location(), VLX_MSG(IncorrectTargetSuppliedValued), fieldWord(item.kind));
        if (item.kind == FormatCharacter)
            targetReference = "VLX_charFromInt(" + targetReference + ")";
        // A non-empty reference means an earlier conversion is still pending. It is flushed only
        // now because literal text after it could still have extended its piece.
        if (!reference.empty()) {
            flush();
            piece = item.text;
        } else {
            piece += item.text;
        }
        // The reference and the binary flag describe the conversion now pending, so they may
        // change only after the flush of the previous one.
        reference = targetReference;
        binary = item.kind == FormatBinary;
    }
    // The last conversion is still pending after the loop. A format of literal text alone has no
    // target and passes 0 as its pointer.
    if (!piece.empty()) {
        if (reference.empty()) reference = "0";
        flush();
    }
    return result + ")";
}

// Unlike the file form, passes the whole format in a single call and lists the references behind
// it. Each reference brings its own leading comma, so none is needed after the format.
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
        // Only the literal form takes a string target; the other form refuses it with the same
        // message as an unsupported kind.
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

// Gives the C text of a target as an address or, in the value form, as a plain value. A scalar x
// gives "(&(x))" or "(x)", and an integer array element gives "VLX_intRef(storage,index)" or the
// same with a dereference around it.
std::string scanTargetRefText(const SymbolicIdentifier& target, bool valueForm)
{
    const SelectList* indices = target.indexList();
    if (indices != nullptr && indices->size() > 0) {
        const char* word = nullptr;
        if (target.valueType() == ValueInteger) word = "int";
        if (target.valueType() == ValueReal) word = "real";
        // Element references exist only for integer and real arrays; an indexed target of another
        // type is refused.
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

// The presence of a file descriptor argument alone chooses between the two scans.
std::string SysCall_scanf::toCText() const
{
    return withTargetResets(fdArg_ != nullptr ? fscanfText() : sscanfText());
}

} // namespace VLX
