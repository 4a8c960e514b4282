// String method calls: the method table and the checks of the written call.
#include "functions/RteFunctionCall.h"

#include <cstring>
#include <memory>

#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Turns a method call on a string variable into a call of a runtime function with the variable as
// first argument. makeStringMethodCall looks the method up in a table, checks the written argument
// count and builds the node. The node keeps the expected argument types, and typeCheck later
// compares them with the actual ones, position by position. The runtime name is kept as a pointer,
// so its text must outlive the node and its clones.
RteFunctionCall::RteFunctionCall(TreeHost* context, const char* runtimeName, ValueType resultType,
    const std::vector<int>& argumentTypes, ExprList* arguments, const SourceLocation& location,
    TopItem* owner)
    : FunctionCall(
          context, runtimeName, static_cast<int>(argumentTypes.size()), arguments, location, owner),
      runtimeName_(runtimeName), resultType_(resultType), argumentTypes_(argumentTypes)
{
}

GenericExpr* RteFunctionCall::clone(const SubstitutionMap& map) const
{
    return new RteFunctionCall(context(), runtimeName_, resultType_, argumentTypes_,
        cloneArguments(map), location(), parent());
}

void RteFunctionCall::typeCheck()
{
    // Position 0 is the string variable itself. Only string against non-string is told apart, so a
    // real passes where an integer is listed.
    for (size_t i = 0; i < arguments().size() && i < argumentTypes_.size(); ++i) {
        bool isString = argument(i)->valueType() == ValueString;
        if (argumentTypes_[i] == ValueString && !isString)
            raiseCompileError(location(), VLX_MSG(ExpectedStringValuedExpression));
        if (argumentTypes_[i] != ValueString && isString)
            raiseCompileError(location(), VLX_MSG(ExpectedNumericalExpressionReceived));
    }
}

namespace {

struct StringMethod {
    const char* name;
    // Leaves out the string variable, so it is one less than the size of argumentTypes: 2 against
    // 3 for substr.
    int writtenArguments;
    ValueType resultType;
    std::vector<int> argumentTypes; // the string variable first
    const char* countMessage;
};

const StringMethod kStringMethods[] = {
    {"len", 0, ValueInteger, {ValueString}, VLX_MSG(LenCallTakesNo)},
    {"substr", 2, ValueString, {ValueString, ValueInteger, ValueInteger},
        VLX_MSG(SubstrCallTakesTwo)},
    {"atoreal", 0, ValueReal, {ValueString}, VLX_MSG(AtorealCallTakesNo)},
    // The integer reading of the text is an integer, as the language defines it.
    {"atoi", 0, ValueInteger, {ValueString}, VLX_MSG(AtoiCallTakesNo)},
};

} // namespace

GenericExpr* makeStringMethodCall(
    TreeHost* context, NameList* path, ExprList* arguments, const SourceLocation& location)
{
    std::unique_ptr<ExprList> owned(arguments);
    // Frees the list through deleteExprList and leaves owned null. It must run before each raise
    // below.
    auto release = [&owned] {
        ExprList* list = owned.release();
        deleteExprList(list);
    };
    if (path == nullptr || path->size() < 2) {
        release();
        raiseCompileError(location, VLX_MSG(InvalidMethodCall));
    }
    // Read before pop_back, which shortens the path to the string variable's name: s.len becomes
    // method "len" and path s.
    const char* method = path->back();
    path->pop_back();
    // A call without arguments may arrive as no list, an empty list or a list with one null entry;
    // all three become no list.
    if (owned && (owned->empty() || (owned->size() == 1 && owned->front() == nullptr))) release();
    const StringMethod* found = nullptr;
    for (const StringMethod& row : kStringMethods)
        if (std::strcmp(method, row.name) == 0) found = &row;
    if (found == nullptr) {
        release();
        raiseCompileError(location, VLX_MSG(UnsupportedMethodCall), method);
    }
    int written = owned ? static_cast<int>(owned->size()) : 0;
    if (written != found->writtenArguments) {
        release();
        raiseCompileError(location, "%s", found->countMessage);
    }
    if (!owned) owned = std::make_unique<ExprList>();
    // Puts the variable in front so that positions match the table: s.substr(1, 2) becomes [s, 1,
    // 2]. The insertion follows the count check, which covers written arguments only.
    owned->insert(
        owned->begin(), new SymbolicIdentifier(context, path, nullptr, location, nullptr));
    return new RteFunctionCall(context, found->name, found->resultType, found->argumentTypes,
        owned.release(), location, nullptr);
}

} // namespace VLX
