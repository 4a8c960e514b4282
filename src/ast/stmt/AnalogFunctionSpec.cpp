// Analog functions: the answers of the function's own scope and the checking of its body. The
// declaration of the locals and arguments with their checks, whose symbols are named after the
// module's, and what else needs the module is in module/AnalogFunctionModuleScope.cpp.
#include "ast/stmt/AnalogFunctionSpec.h"

#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "ast/expr/ParseAllocations.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/TreeHost.h"
#include "driver/ground/CIdentifierSet.h"
#include "module/SymbolKind.h"

namespace VLX {

// Leaves the body null and the tables empty, so location() and checkBody() have to test for a body
// before using it.
AnalogFunctionSpec::AnalogFunctionSpec(
    TreeHost* context, const char* name, TopItem* parent, const SourceLocation& location)
    : TopItem(context, name, parent, location)
{
}

AnalogFunctionSpec::~AnalogFunctionSpec() = default;

// The function's own table is asked first, so a local or argument hides a module symbol of the
// same name. The result is borrowed: a symbol found here belongs to variables_.
Symbol* AnalogFunctionSpec::findVariable(const std::string& name) const
{
    auto found = variables_.find(name);
    if (found != variables_.end()) return found->second.get();
    TopItem* module = enclosingModuleItem(this);
    return module ? module->findSymbol(name) : nullptr;
}

std::string AnalogFunctionSpec::cNameTextOf(const std::string& name) const
{
    return CIdentifierSet::formAmong(name, declarationOrder_);
}

// The first request names the unknowns of all arguments together, in argument order, so the
// answers do not depend on which argument is asked first. Variables declared after that request
// are not taken into account.
const std::string& AnalogFunctionSpec::argumentUnknown(const std::string& argument) const
{
    if (argumentUnknowns_.empty()) {
        // A variable's derivative by the unknown is "<its C identifier>_d<unknown>"; no
        // variable of the function may already be named so.
        auto derivativeNameTaken = [this](const std::string& unknown) {
            const std::string suffix = "_d" + unknown;
            for (const auto& entry : variables_) {
                const std::string& identifier = entry.second->cIdentifier();
                // The identifier must be longer than the suffix: for unknown "x", "y_dx" counts as
                // taken but a variable named just "_dx" does not.
                if (identifier.size() > suffix.size() &&
                    identifier.compare(identifier.size() - suffix.size(), suffix.size(), suffix) ==
                        0)
                    return true;
            }
            return false;
        };
        std::set<std::string> given;
        for (const std::string& name : argumentNames_) {
            const std::string base = cNameTextOf(name);
            std::string unknown = base;
            // Each number is appended to the base, not to the last attempt. With an argument "a"
            // and a variable "y_da", "a" is refused and "a0" is tried, then "a1".
            for (unsigned long long suffix = 0;
                 given.count(unknown) != 0 || derivativeNameTaken(unknown); ++suffix)
                unknown = base + std::to_string(suffix);
            given.insert(unknown);
            argumentUnknowns_[name] = unknown;
        }
    }
    auto found = argumentUnknowns_.find(argument);
    if (found == argumentUnknowns_.end())
        raiseCompileError(location(), VLX_MSG(InternalNoArgumentAnalogFunction), argument.c_str(),
            name() ? name() : "");
    return found->second;
}

SourceLocation AnalogFunctionSpec::location() const
{
    return body_ ? body_->location() : TopItem::location();
}

int AnalogFunctionSpec::ownSymbolKind(const char* name) const
{
    // A null name is looked up as the empty string, since a std::string cannot be built from a
    // null pointer.
    auto found = variables_.find(name ? name : "");
    return found == variables_.end() ? 0 : found->second->kind();
}

int AnalogFunctionSpec::arraySize(const char* name) const
{
    auto found = arrays_.find(name ? name : "");
    // Counts the ranges, not the elements: an array declared [0:3][0:1] gives 2. A null range list
    // gives 0, like an unknown name.
    return found == arrays_.end() || !found->second ? 0 : static_cast<int>(found->second->size());
}

int AnalogFunctionSpec::argumentKind(size_t position) const
{
    return ownSymbolKind(argumentNames_.at(position).c_str());
}

std::string AnalogFunctionSpec::argumentDirection(const std::string& name) const
{
    auto found = directions_.find(name);
    return found == directions_.end() ? std::string() : found->second;
}

std::set<std::pair<std::string, bool>> AnalogFunctionSpec::arrayLocals() const
{
    std::set<std::pair<std::string, bool>> locals;
    for (const auto& entry : variables_) {
        int kind = entry.second->kind();
        // Kind 16 is recorded as true and kind 17 as false; symbols of other kinds are left out.
        if (kind == 16 || kind == 17) locals.insert({entry.first, kind == 16});
    }
    return locals;
}

// Expansion comes first, so the check and the binding of the bounds see the final body.
void AnalogFunctionSpec::checkBody()
{
    TreeHost* parse = context();
    // Expansion runs whether or not calls are inlined: it also expands the calls that are
    // never left as calls (table models, functions without a C form) and unrolls old-style
    // generate statements.
    if (body_) {
        StatementRep* expanded = body_->applyFunctionCallExpansion(this);
        if (expanded != body_.get()) {
            // The old body is let go without being deleted, because the expanded statement may be
            // built around it.
            body_.release();
            body_.reset(expanded);
        }
    }
    if (body_) {
        // The container is stored before the check, which takes it as the body's parent;
        // topContainer_ owns it from then on.
        auto* container = new TopStmntContainer(parse, body_->location(), 1, this);
        setTopContainer(container);
        body_->checkInAnalogFunction(this, container, nullptr);
    }
    const char* functionName = name() ? name() : "";
    for (const auto& [arrayName, ranges] : arrays_) {
        if (ranges == nullptr) continue;
        for (RangePair* range : *ranges) {
            if (range == nullptr) continue;
            // Both bounds are bound before either is tested for being static. This also runs for a
            // function without a body, with a null scope.
            for (GenericExpr* bound : {range->left, range->right})
                if (bound) bound->bindInAnalogFunction(body_.get(), this);
            for (GenericExpr* bound : {range->left, range->right})
                if (bound && !bound->isStatic())
                    raiseCompileError(location(), VLX_MSG(AnalogFunctionFoundInvalid), functionName,
                        arrayName.c_str());
        }
    }
    // Reached only when no check above has raised an error.
    markBodyFinished();
}

} // namespace VLX
