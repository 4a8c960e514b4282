// Helpers of the grammar's expression actions.
#include "parser/ExprBuilding.h"

#include <string>

#include "driver/ground/CompilerError.h"
#include "parser/ParseContext.h"

namespace VLX {

// Builds the records and expression nodes that the grammar's expression actions need. Text helpers
// prefer the spelling in the source over the parsed value and intern the strings they create, so
// callers get pointers they need not free. The limit and noise-table helpers consume their input
// records and hand the useful parts to the new node.
BranchAccessRef* newBranchAccessRef(const char* accessName, NetRef* first, NetRef* second)
{
    auto* reference = new BranchAccessRef;
    reference->accessName = accessName;
    reference->first.reset(first);
    reference->second.reset(second);
    return reference;
}

NameList* newNamePath(ParseContext& context, const char* first, const char* second)
{
    NameList* path = context.newNameList();
    path->push_back(first);
    path->push_back(second);
    return path;
}

const char* numberComponent(ParseContext& context, const SourceLocation& location, int value)
{
    // The written text keeps what the value loses: 007 stays 007, while the fallback would turn
    // the value 7 into 7.
    if (const char* text = context.numberText(location)) return text;
    return context.internText(std::to_string(value));
}

const char* realComponent(ParseContext& context, const SourceLocation& location, const char* text)
{
    if (const char* written = context.numberText(location)) return written;
    // The result is not null even without any text, which lets dotlessComponent read its first
    // character unchecked.
    return text != nullptr ? text : context.internText("");
}

const char* dotlessComponent(
    ParseContext& context, const SourceLocation& location, const char* text)
{
    const char* written = realComponent(context, location, text);
    // The text .5 becomes 5, while 1.5 is returned as it is. An empty text also passes through,
    // since its first character is the terminator.
    return written[0] == '.' ? context.internText(written + 1) : written;
}

GenericExpr* makeLimitCall(ParseContext& context, BranchAccessRef* reference, int kind,
    const char* limiterName, ExprList* extraArguments, const SourceLocation& location)
{
    std::unique_ptr<BranchAccessRef> owned(reference);
    std::unique_ptr<ExprList> extras(extraArguments);
    // Ownership is released before the call, so the list is not deleted a second time when the
    // unique_ptr goes out of scope.
    auto releaseExtras = [&extras] {
        ExprList* list = extras.release();
        deleteExprList(list);
    };
    GenericExpr* access = nullptr;
    try {
        access = context.makeAccess(
            owned->accessName, owned->first.get(), owned->second.get(), nullptr, location);
    } catch (...) {
        releaseExtras();
        throw;
    }
    // The access has been built from the record's nets by now, so the record can go before the
    // limit node is made.
    owned.reset();
    return new LimitFunc(&context, access, kind, limiterName, extras.release(), location);
}

NoiseTableArgument* noiseTableArgument(ArrayOrId* argument, const SourceLocation& /*location*/)
{
    std::unique_ptr<ArrayOrId> owned(argument);
    auto table = std::make_unique<NoiseTableArgument>();
    table->low = std::move(owned->low);
    table->high = std::move(owned->high);
    if (owned->expression) {
        auto* literal = dynamic_cast<ConcatExpr*>(owned->expression.get());
        // Only an array literal moves to the table, and its owner lets go only after the cast has
        // succeeded. Any other expression is freed with the argument.
        if (literal != nullptr) {
            owned->expression.release();
            table->arrayLiteral = literal;
        }
    }
    table->arrayName = owned->name;
    return table.release();
}

} // namespace VLX
