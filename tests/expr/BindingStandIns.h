// Stand-in owners for binding tests: a module, an analog function and a paramset that answer
// symbol kinds, symbol records, disciplines, branches and registrations from small tables.
#pragma once

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/Discipline.h"
#include "ast/expr/Nature.h"
#include "ast/expr/RealConst.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/StatementRep.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"
#include "ExprTestSupport.h"

namespace exprtest {

using namespace VLX;

// Every node is electrical (V, I) unless it is listed without a discipline.
class ModuleStandIn : public ModuleRep {
public:
    // Each entry of the table also gets a symbol record under the same name, so that getSymbolKind
    // and findSymbol agree from the start. The base class is given a null context unless the test
    // passes one.
    explicit ModuleStandIn(std::map<std::string, int> kinds, ParseContext* context = nullptr)
        : ModuleRep(context, "m", nullptr, SourceLocation()), kinds_(std::move(kinds))
    {
        for (const auto& entry : kinds_)
            symbols_[entry.first] =
                std::make_unique<Symbol>(entry.first, entry.first, entry.second);
    }

    // A null name is looked up as the empty text, and a name that is not in the table has kind 0.
    int getSymbolKind(const char* name) const override
    {
        auto found = kinds_.find(name ? name : "");
        return found == kinds_.end() ? 0 : found->second;
    }
    Symbol* findSymbol(const std::string& key) const override
    {
        auto found = symbols_.find(key);
        return found == symbols_.end() ? nullptr : found->second.get();
    }
    bool bindingQueuedExpressions() const override { return queued; }
    // Storage texts are the names themselves here; the code generator's tests give their own.
    std::string getMangledSymbolName(const char* symbol, void*) const override
    {
        return symbol ? symbol : "";
    }
    // Returns the position of the new entry, so the first path registered gets 0 and the second 1.
    // Each call adds an entry, even for a path seen before.
    int addParamOomr(const NameList& path) override
    {
        paramOomrs.push_back(joinPath(&path));
        // Lets a test see a name change kind as a side effect of the registration. Only the kind
        // table changes: findSymbol gives no new record for oomrKey.
        if (oomrKindOnRegistration) kinds_[oomrKey] = 34;
        return static_cast<int>(paramOomrs.size()) - 1;
    }
    // Updates both tables together. Defining a name again replaces its record, so a pointer
    // obtained for the earlier definition must not be used afterwards.
    Symbol* defineSymbol(const std::string& name, int kind) override
    {
        kinds_[name] = kind;
        symbols_[name] = std::make_unique<Symbol>(name, name, kind);
        return symbols_[name].get();
    }
    std::string aliasTarget(const std::string& key) const override
    {
        auto found = aliases.find(key);
        return found == aliases.end() ? std::string() : found->second;
    }
    // Names listed in discrete answer 2 and others 0.
    int symbolDomain(const std::string& key) const override { return discrete.count(key) ? 2 : 0; }
    // Nodes share one discipline object, built at the first request, so a test session has to be
    // current by then.
    const Discipline* nodeDiscipline(const char* name) const override
    {
        return withoutDiscipline.count(name ? name : "") ? nullptr : &electrical();
    }
    // The name is made from the nodes: a and b give "_ub_a_b", and a alone gives "_ub_a" with an
    // empty second node. The order is kept and swapped is false, so b and a make a different
    // branch. The indices play no part.
    Branch* getUnnamedBranch(const char*, const char* first, GenericExpr*, const char* second,
        GenericExpr*, bool& swapped, const SourceLocation&) override
    {
        swapped = false;
        return branchNamed(std::string("_ub_") + first + (second ? std::string("_") + second : ""),
            first, second ? second : "");
    }
    // Each name resolves to a branch between a and b, whether or not the test has mentioned it.
    Branch* resolveAccess(const char* name, const SourceLocation&) override
    {
        return branchNamed(name, "a", "b");
    }
    // A port branch has one node, so the second stays empty: p gives "_pb_p".
    Branch* getPortBranch(const char* element, const SourceLocation&) override
    {
        return branchNamed(std::string("_pb_") + element, element, "");
    }
    // Without an index the name comes back as it was passed. With one, n and a constant 2 give
    // "n[2]"; the cast drops a fractional part, so the index has to be a constant that can be
    // evaluated.
    const char* encodeVectorElementName(
        const char* name, const GenericExpr* index, const SourceLocation&) const override
    {
        if (!index) return name;
        elementNames_.push_back(std::string(name) + "[" +
            std::to_string(static_cast<int>(index->evaluateConstant())) + "]");
        return elementNames_.back().c_str();
    }
    // The literal is not looked at; each one gets the same fixed storage text.
    std::string checkArrayLiteral(ConcatExpr*, StatementRep*, const SourceLocation&, bool) override
    {
        return "pPrivateInfo->_arrayLit0";
    }
    // Records the request as text, for example the path followed by " kind 3 flow", so that a test
    // can compare it directly. The positions returned start at 0 and are counted apart from those
    // of addParamOomr.
    int addNetOomr(const NameList* path, GenericExpr*, int kind, bool flow) override
    {
        netOomrs.push_back(
            joinPath(path) + " kind " + std::to_string(kind) + (flow ? " flow" : " potential"));
        return static_cast<int>(netOomrs.size()) - 1;
    }
    // Looks a branch up without creating it, so null tells a test that binding never asked for
    // that name.
    Branch* branch(const std::string& name) const
    {
        auto found = branches_.find(name);
        return found == branches_.end() ? nullptr : found->second.get();
    }

    // The public fields are set by a test to choose the answers above, except for the last two,
    // which it reads to see what was registered.
    bool queued = false;
    bool oomrKindOnRegistration = false;
    std::string oomrKey;
    std::map<std::string, std::string> aliases;
    std::set<std::string> discrete;
    std::set<std::string> withoutDiscipline;
    std::vector<std::string> paramOomrs;
    std::vector<std::string> netOomrs;

private:
    Branch* branchNamed(
        const std::string& name, const std::string& first, const std::string& second)
    {
        auto& slot = branches_[name];
        if (!slot) slot = std::make_unique<Branch>(name, first, second, "V", "I");
        return slot.get();
    }

    std::map<std::string, int> kinds_;
    std::map<std::string, std::unique_ptr<Symbol>> symbols_;
    std::map<std::string, std::unique_ptr<Branch>> branches_;
    mutable std::vector<std::string> elementNames_;
    // electrical (V, I), checked as a source's would be, over the current test session.
    const Discipline& electrical() const
    {
        // Built on demand because it needs the context of the current session, then kept for later
        // calls.
        if (!electrical_) {
            ParseContext* context = currentTestContext();
            NatureMap natures;
            // One nature for each access function: Voltage is reached by V and Current by I. Both
            // get the same units and an abstol of 1e-6.
            for (const auto& [name, access] :
                {std::pair<const char*, const char*> {"Voltage", "V"}, {"Current", "I"}}) {
                auto attributes = std::make_unique<NatureAttributeList>();
                attributes->emplace_back(context->internText("access"), std::string(access));
                attributes->emplace_back(context->internText("units"), std::string("\"u\""));
                attributes->emplace_back(context->internText("abstol"),
                    new RealConst(context, context->internText("1e-6"), SourceLocation(), nullptr));
                auto nature = std::make_unique<Nature>(
                    context, 0, context->internText(name), SourceLocation());
                // The attributes are handed over here, and the nature is checked before the
                // discipline below refers to it.
                nature->check(std::move(attributes));
                // The map holds bare pointers and is gone after this block; natures_ is the owner.
                // Moving the unique_ptr on the next line leaves the nature at the same address, so
                // the pointer in the map stays good.
                natures[name] = nature.get();
                natures_.push_back(std::move(nature));
            }
            // The discipline names its natures by text, and these names have to match the keys of
            // the map that check receives.
            auto descriptions = std::make_unique<DisciplineDescList>();
            descriptions->push_back(
                {DisciplineDescItem::Potential, context->internText("Voltage")});
            descriptions->push_back({DisciplineDescItem::Flow, context->internText("Current")});
            electrical_ = std::make_unique<Discipline>(
                context, 0, context->internText("electrical"), SourceLocation());
            electrical_->check(std::move(descriptions), natures);
        }
        return *electrical_;
    }
    // Declared before the discipline, and so destroyed after it: the natures outlive the object
    // built from them. Both members are mutable because the discipline is built inside const
    // lookups.
    mutable std::vector<std::unique_ptr<Nature>> natures_;
    mutable std::unique_ptr<Discipline> electrical_;
};

// An analog function whose own symbols come from a table. The module passed in is its parent, the
// next step for lookups that go outwards.
class FunctionStandIn : public AnalogFunctionSpec {
public:
    FunctionStandIn(ModuleRep* module, std::map<std::string, int> kinds)
        : AnalogFunctionSpec(nullptr, "f", module, SourceLocation()), kinds_(std::move(kinds))
    {
    }
    // Answers for the function's own names only; a name missing from the table, or a null name
    // with no empty entry, gives 0.
    int ownSymbolKind(const char* name) const override
    {
        auto found = kinds_.find(name ? name : "");
        return found == kinds_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, int> kinds_;
};

// A paramset with neither context nor owner; only its symbol kinds are replaced by the table.
class ParamsetStandIn : public ParamsetRep {
public:
    explicit ParamsetStandIn(std::map<std::string, int> kinds)
        : ParamsetRep(nullptr, "ps", nullptr, SourceLocation()), kinds_(std::move(kinds))
    {
    }
    int getSymbolKind(const char* name) const override
    {
        auto found = kinds_.find(name ? name : "");
        return found == kinds_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, int> kinds_;
};

// A statement of a module's analog block.
class StatementStandIn : public StatementRep {
public:
    StatementStandIn() : StatementRep(nullptr, nullptr, SourceLocation()) { }
    const char* className() const override { return "StatementStandIn"; }
};

// Allocates the list and leaves it to the caller or to the node it is passed to. An empty vector
// gives an empty list, not null.
inline ExprList* exprList(std::vector<GenericExpr*> entries)
{
    return new ExprList(entries.begin(), entries.end());
}

// The text of an error located only by a name whose origin is unknown.
inline std::string nameErrorText(const std::string& message)
{
    // The text has no file or line part, unlike that of an error with a known place: "x" gives
    // "Error: x" and a line end.
    return "Error: " + message + "\n";
}

} // namespace exprtest
