// String method calls: the method table and the checks of the written call.
#include "functions/RteFunctionCall.h"

#include <cstring>
#include <memory>

#include "ast/expr/SymbolicIdentifier.h"
#include "driver/CompilerError.h"

namespace VLX {

RteFunctionCall::RteFunctionCall(ParseContext* context, const char* runtimeName,
    ValueType resultType, const std::vector<int>& argumentTypes, ExprList* arguments,
    const SourceLocation& location, TopItem* owner)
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

namespace {

struct StringMethod {
    const char* name;
    int writtenArguments;
    ValueType resultType;
    std::vector<int> argumentTypes; // the string variable first
    const char* countMessage;
};

const StringMethod kStringMethods[] = {
    {"len", 0, ValueInteger, {ValueString}, "The .len() call takes no arguments."},
    {"substr", 2, ValueString, {ValueString, ValueInteger, ValueInteger},
        "The .substr() call takes two arguments."},
    {"atoreal", 0, ValueReal, {ValueString}, "The .atoreal() call takes no arguments."},
    {"atoi", 0, ValueReal, {ValueString}, "The .atoi() call takes no arguments."},
};

} // namespace

GenericExpr* makeStringMethodCall(
    ParseContext* context, NameList* path, ExprList* arguments, const SourceLocation& location)
{
    std::unique_ptr<ExprList> owned(arguments);
    auto release = [&owned] {
        ExprList* list = owned.release();
        deleteExprList(list);
    };
    if (path == nullptr || path->size() < 2) {
        release();
        raiseCompileError(location, "Invalid method call.");
    }
    const char* method = path->back();
    path->pop_back();
    if (owned && (owned->empty() || (owned->size() == 1 && owned->front() == nullptr))) release();
    const StringMethod* found = nullptr;
    for (const StringMethod& row : kStringMethods)
        if (std::strcmp(method, row.name) == 0) found = &row;
    if (found == nullptr) {
        release();
        raiseCompileError(location, "Unsupported method call '%s'.", method);
    }
    int written = owned ? static_cast<int>(owned->size()) : 0;
    if (written != found->writtenArguments) {
        release();
        raiseCompileError(location, "%s", found->countMessage);
    }
    if (!owned) owned = std::make_unique<ExprList>();
    owned->insert(
        owned->begin(), new SymbolicIdentifier(context, path, nullptr, location, nullptr));
    return new RteFunctionCall(context, found->name, found->resultType, found->argumentTypes,
        owned.release(), location, nullptr);
}

} // namespace VLX
