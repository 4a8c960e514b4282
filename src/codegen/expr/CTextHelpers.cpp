// Text builders shared by the expression emitters.
#include "codegen/expr/CTextHelpers.h"

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SelectList.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/expr/CodeScratch.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "driver/ground/TopItem.h"
#include "driver/ground/TreeHost.h"
#include "driver/ground/VerilogaItem.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

namespace {

// Either flag selects the checked real division, but only fp is passed on to the runtime calls as
// their last argument. With protect alone that argument is 0.
struct CheckFlags {
    bool fp = false;
    bool protect = false;
};

CheckFlags checkFlags(TreeHost* context)
{
    CheckFlags flags;
    // Without a context both flags stay false, so a real division is written unchecked, while an
    // integer one keeps its zero test.
    if (context) {
        // The parse context's own switch, or -f for the whole run.
        flags.fp =
            context->floatingPointChecks() || context->session().options().floatingPointChecking();
        flags.protect = context->session().options().settings().fpProtection();
    }
    return flags;
}

std::string intGuardedText(TreeHost* context, const std::string& left, const std::string& right,
    const std::string& base, const SourceLocation& location, const DivisionFlags& division)
{
    // Without an instance the quotient is the runtime's answer to a zero divisor, unreported.
    if (!division.instance) return "( (" + right + "!= 0.0) ? (" + base + ") : 0 )";
    CheckFlags flags = checkFlags(context);
    return "( (" + right + "!= 0.0) ? (" + base + ") : VLX_IntDivByZero(" + left + ", pInst, " +
        std::to_string(location.beginLine) + (division.loader ? ", ldr, " : ", NULL, ") +
        (flags.fp ? "1" : "0") + " ) )";
}

} // namespace

std::string guardedDivisionText(TreeHost* context, const std::string& left,
    const std::string& right, int valueType, const SourceLocation& location,
    const DivisionFlags& division)
{
    if (division.guard) {
        CheckFlags flags = checkFlags(context);
        // Value types above ValueInteger take the real path. If neither check flag is set they
        // fall through to the plain quotient at the end, whereas the integer path returns from
        // here in every case.
        if (valueType > ValueInteger) {
            if (flags.fp || flags.protect)
                return joinText({"VLX_RealChkDiv(", left, ", ", right, ", pInst, ",
                    std::to_string(location.beginLine), division.loader ? ", ldr, " : ", NULL, ",
                    flags.fp ? "1" : "0", ")"});
        } else {
            return intGuardedText(
                context, left, right, joinText({"(", left, ")/(", right, ")"}), location, division);
        }
    }
    // Each operand gets its own parentheses, so a + b over c stays "((a + b)/(c))" and the
    // division does not bind to b alone.
    return joinText({"((", left, ")/(", right, "))"});
}

std::string guardedRemainderText(TreeHost* context, const std::string& left,
    const std::string& right, const SourceLocation& location, const DivisionFlags& division)
{
    if (!division.guard) return "(" + left + "%" + right + ")";
    return intGuardedText(
        context, left, right, "(" + left + ")%(" + right + ")", location, division);
}

DivisionFlags divisionFlags(const GenericExpr& node, const GenericExpr& divisor, bool integer)
{
    DivisionFlags flags;
    // Only a literal can be ruled out as zero here; a variable or a compound divisor keeps the
    // guard, whatever value it may have.
    flags.guard = !(divisor.isNumericLiteral() && !divisor.isZero());
    if (ModuleRep* module = enclosingModule(&node)) {
        if (module->isEmittingEvalBlock()) {
            if (!integer) flags.guard = false;
            flags.instance = false;
        }
        // A missing emission state leaves loader false, and the runtime calls then receive NULL in
        // place of ldr.
        const ModuleEmissionState* state = writingState(*module);
        flags.loader = state && state->loaderInScope;
    }
    return flags;
}

std::string integerArrayReadText(const TopItem* owner, const std::string& name,
    const std::string& storage, const SelectList* list)
{
    if (!list || list->size() == 0) return std::string();
    int dimensions = owner ? owner->arraySize(name.c_str()) : 0;
    // Access by position needs a known owner, exactly one dimension, zero list flags and a list
    // size other than two. A null owner counts as zero dimensions and so ends in the generic call.
    if (dimensions == 1 && list->flags() == 0 && list->size() != 2)
        return "VLX_getArrayInt(" + storage + ", " + arrayIndexText(storage, list) + ")";
    return "VLX_getArrayIntGeneric(" + storage + "," + indexListText(list) + ")";
}

// The result is a whole statement with its semicolon and newline, unlike the read, which is an
// expression. Keep the argument order in mind: the value comes last in the positional call but
// before the index list in the generic one. The choice between the two calls must match
// integerArrayReadText.
std::string setArrayIntText(const TopItem* owner, const std::string& name,
    const std::string& storage, const std::string& value, const SelectList* list)
{
    if (!list || list->size() == 0) return std::string();
    int dimensions = owner ? owner->arraySize(name.c_str()) : 0;
    if (dimensions == 1 && list->flags() == 0 && list->size() != 2)
        return "VLX_setArrayInt(" + storage + ", " + arrayIndexText(storage, list) + ", " + value +
            ");\n";
    return "VLX_setArrayIntGeneric(" + storage + "," + value + "," + indexListText(list) + ");\n";
}

// The returned reference points either to text kept for the symbol or to scratch. The caller must
// keep scratch alive and unchanged for as long as it uses the result.
const std::string& boundStorageText(
    const VerilogaItem& item, const std::string& name, const Symbol* symbol, std::string& scratch)
{
    // The module's own lookup finds the symbol of this key among its symbols.
    if (symbol && symbol->key() == name)
        if (TopItem* owner = item.parent())
            if (ModuleRep* module = owner->asModule())
                if (const std::string* kept = keptStorageText(*module, *symbol)) return *kept;
    // Reached when there is no symbol, its key differs from the name, the item has no parent that
    // is a module, or no text is kept. Scratch is overwritten only on this path.
    scratch = item.getMangledSymbolName(name.c_str(), nullptr);
    return scratch;
}

std::string symbolIdentifier(
    const ModuleRep& module, const std::string& name, const SourceLocation& location)
{
    Symbol* symbol = module.findSymbol(name);
    // The error call must not return, because the symbol is dereferenced right after it.
    if (!symbol) raiseCompileError(location, VLX_MSG(InternalNotModuleSymbolTable), name.c_str());
    return symbol->cIdentifier();
}

} // namespace VLX
