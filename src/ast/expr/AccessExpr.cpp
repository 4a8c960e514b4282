// Access expressions: which node an access-function call becomes.
#include "ast/expr/AccessExpr.h"

#include <cstring>
#include <memory>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/PortValue.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/ground/TopItem.h"

namespace VLX {

namespace {

// Symbol kind of a string parameter.
constexpr int kStringParameterKind = 22;

// Without an owner there is no symbol table to ask, so the answer is false. A null net is also
// accepted, which lets the caller ask about a missing second net.
bool isStringParameter(const NetRef* net, TopItem* owner)
{
    return owner && net && net->name && !net->path &&
        owner->getSymbolKind(net->name) == kStringParameterKind;
}

// Dereferences the net, so callers test for null first.
bool isLocal(const NetRef* net, bool stringParameter)
{
    return !net->path && !stringParameter;
}

// The node of one net that is not local: by its path, or by the string parameter naming it.
GenericExpr* externNet(TreeHost* context, const char* accessName, NetRef* net, bool stringParameter,
    const NameListFactory& newNameList, TopItem* owner, const SourceLocation& location)
{
    NameList* path = net->path;
    // For a string parameter p, V(p) gets the path {"p"}, and the flag passed below tells this
    // path from a hierarchical one.
    if (stringParameter) {
        path = newNameList();
        path->push_back(net->name);
    }
    GenericExpr* index = net->index;
    // The node takes the index over; clearing the record's pointer keeps the caller's record from
    // still claiming it.
    net->index = nullptr;
    return new ExternNetValue(context, accessName, path, index, location, owner, stringParameter);
}

GenericExpr* oneNetBranch(TreeHost* context, const char* accessName, NetRef* net, TopItem* owner,
    const SourceLocation& location)
{
    GenericExpr* index = net->index;
    net->index = nullptr;
    return new BranchValue(
        context, accessName, net->name, index, nullptr, nullptr, location, owner);
}

} // namespace

// Local nets share one BranchValue, so V(a, b) is a single node. As soon as one of two nets is not
// local, the access is split: V(a, top.x) becomes V(a) - V(top.x). `first` must not be null.
GenericExpr* makeAccessExpr(TreeHost* context, const char* accessName, NetRef* first,
    NetRef* second, TopItem* owner, const NameListFactory& newNameList,
    const SourceLocation& location)
{
    // Comes before the string parameter test, so two identical plain names take this form whatever
    // they stand for. Any index rules it out: V(a[0], a[0]) goes on as an ordinary branch.
    if (first && second && first->name && second->name &&
        std::strcmp(first->name, second->name) == 0 && !first->index && !second->index &&
        !first->path && !second->path) {
        warnOrStrictErrorAtLocation(context, location, VLX_MSG(AccessExpressionDeprecated),
            accessName ? accessName : "", first->name, second->name);
        auto* port = new PortValue(context, accessName, *first, location, nullptr);
        port->setDeprecatedForm();
        return port;
    }

    bool firstParameter = isStringParameter(first, owner);
    bool secondParameter = isStringParameter(second, owner);

    // Held by a smart pointer so that the first node is freed if building the second raises.
    std::unique_ptr<GenericExpr> firstNode;
    if (!isLocal(first, firstParameter)) {
        // The only exit for purely local accesses; below it, at least one net is not local.
        firstNode.reset(
            externNet(context, accessName, first, firstParameter, newNameList, owner, location));
    } else if (!second || isLocal(second, secondParameter)) {
        GenericExpr* firstIndex = first->index;
        first->index = nullptr;
        GenericExpr* secondIndex = nullptr;
        if (second) {
            secondIndex = second->index;
            second->index = nullptr;
        }
        return new BranchValue(context, accessName, first->name, firstIndex,
            second ? second->name : nullptr, secondIndex, location, owner);
    } else {
        firstNode.reset(oneNetBranch(context, accessName, first, owner, location));
    }

    if (!second) return firstNode.release();
    std::unique_ptr<GenericExpr> secondNode;
    if (!isLocal(second, secondParameter))
        secondNode.reset(
            externNet(context, accessName, second, secondParameter, newNameList, owner, location));
    else
        secondNode.reset(oneNetBranch(context, accessName, second, owner, location));
    // SubtractExpr takes raw pointers and owns them as its operands, so both are released just
    // before the call.
    GenericExpr* minuend = firstNode.release();
    GenericExpr* subtrahend = secondNode.release();
    return new SubtractExpr(context, minuend, subtrahend, location, owner);
}

} // namespace VLX
