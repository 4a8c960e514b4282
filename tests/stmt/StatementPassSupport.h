// Support for the statement-pass tests: the analog block of a parsed module checked against a
// stand-in module whose symbols, branches and ground nodes come from small tables.
#pragma once

#include "../support/RaisedError.h"
#include "../support/TextLines.h"
#include "../lexer/ScannerTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/CompilerError.h"
#include "module/Branch.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "parser/GramAnalogBlockDecl.h"
#include "parser/ParseContext.h"

namespace stmttest {

using scannertest::ScanSession;
using scannertest::TempDir;

// The symbols every test module knows, by name and kind.
inline std::map<std::string, int> standardKinds()
{
    return {{"a", 1}, {"b", 1}, {"c", 8}, {"gnd", 8}, {"x", 10}, {"y", 10}, {"z", 10}, {"n", 11},
        {"m", 11}, {"s", 12}, {"r", 13}, {"g", 15}, {"h", 15}, {"arr", 16}, {"iarr", 17}, {"br", 6},
        {"p", 20}, {"sp", 22}};
}

// A module answering symbol kinds and records from a table; unnamed branches are made per node
// pair and named branches per name, each with the access names V and I.
class CheckModule : public VLX::ModuleRep {
public:
    CheckModule(ParseContext* context, std::map<std::string, int> kinds)
        : ModuleRep(context, "m", nullptr, SourceLocation()), kinds_(std::move(kinds))
    {
        for (const auto& entry : kinds_)
            symbols_[entry.first] =
                std::make_unique<VLX::Symbol>(entry.first, entry.first, entry.second);
    }
    int getSymbolKind(const char* name) const override
    {
        auto found = kinds_.find(name ? name : "");
        return found == kinds_.end() ? 0 : found->second;
    }
    VLX::Symbol* findSymbol(const std::string& key) const override
    {
        auto found = symbols_.find(key);
        return found == symbols_.end() ? nullptr : found->second.get();
    }
    VLX::Branch* getUnnamedBranch(const char*, const char* first, VLX::GenericExpr*,
        const char* second, VLX::GenericExpr*, bool& swapped, const SourceLocation&) override
    {
        std::string a = first ? first : "";
        std::string b = second ? second : "";
        swapped = false;
        // A pair met before in the other order is the same branch.
        if (!b.empty() && branches_.count("_ub_" + b + "_" + a)) {
            swapped = true;
            return branch("_ub_" + b + "_" + a);
        }
        return branchNamed("_ub_" + a + (b.empty() ? "" : "_" + b), a, b);
    }
    VLX::Branch* resolveAccess(const char* name, const SourceLocation&) override
    {
        return branchNamed(name, "a", "b");
    }
    const char* encodeVectorElementName(
        const char* name, const VLX::GenericExpr*, const SourceLocation&) const override
    {
        return name;
    }
    const VLX::Discipline* nodeDiscipline(const char*) const override { return nullptr; }
    // Filters ask for the storage text of their coefficient arrays: a real array of the table
    // is stored under its own name.
    std::string getMangledSymbolName(const char* name, void* element) const override
    {
        if (getSymbolKind(name) == 16) return name;
        return ModuleRep::getMangledSymbolName(name, element);
    }
    bool isMemoryState(const std::string& key) const override { return memoryStates.count(key); }
    std::map<std::string, VLX::GenericExpr*> paramOverrides() const override
    {
        std::map<std::string, VLX::GenericExpr*> map;
        for (const auto& entry : overrides) map[entry.first] = entry.second.get();
        return map;
    }
    VLX::Branch* branch(const std::string& name) const
    {
        auto found = branches_.find(name);
        return found == branches_.end() ? nullptr : found->second.get();
    }

    std::set<std::string> memoryStates;
    // Parameter values given on the command line.
    std::map<std::string, std::unique_ptr<VLX::GenericExpr>> overrides;

private:
    VLX::Branch* branchNamed(
        const std::string& name, const std::string& first, const std::string& second)
    {
        auto& slot = branches_[name];
        if (!slot) slot = std::make_unique<VLX::Branch>(name, first, second, "V", "I");
        return slot.get();
    }
    std::map<std::string, int> kinds_;
    std::map<std::string, std::unique_ptr<VLX::Symbol>> symbols_;
    std::map<std::string, std::unique_ptr<VLX::Branch>> branches_;
};

using testsupport::firstLine;

// A module `m(a, b)` whose items are the given text, parsed; its first analog (or analog
// initial) block's statement is checked against a stand-in module under a root container of
// kind 1 (analog block) or 2 (analog initial block).
class CheckedBlock {
    // First, so that the session (which owns the parsed statements) goes last.
    TempDir dir_;
    std::unique_ptr<ScanSession> session_;
    ParseContext* context_ = nullptr;

public:
    explicit CheckedBlock(const std::string& items, std::vector<std::string> options = {},
        std::map<std::string, int> kinds = standardKinds())
    {
        dir_.write("a.va", "module m(a, b);\nelectrical a, b;\n" + items + "\nendmodule\n");
        session_ = std::make_unique<ScanSession>(dir_, options);
        context_ = &session_->context("a.va");
        context_->setKeepParsedItems(true);
        try {
            if (context_->parse() != 0) parseError = "parse failed";
        } catch (const VLX::CompilerError& e) {
            parseError = firstLine(e.what());
        }
        module = std::make_unique<CheckModule>(context_, std::move(kinds));
        // A module whose items declare `ground gnd;` has gnd as ground node.
        if (items.find("ground gnd;") != std::string::npos) module->declareGround("gnd");
        const auto& modules = session_->unit().design()->modules();
        if (modules.size() != 1 || modules[0]->items() == nullptr) return;
        for (VLX::DeclarationItem* item : *modules[0]->items()) {
            if (auto* analog = dynamic_cast<VLX::GramAnalogBlockDecl*>(item)) {
                root = analog->statement();
                kind = analog->isInitial() ? 2 : 1;
                break;
            }
        }
        top = std::make_unique<VLX::TopStmntContainer>(
            context_, SourceLocation(), kind, module.get());
    }

    // Runs the module check; the first line of its error, "" when there is none.
    std::string check()
    {
        return run([&] { root->checkInModule(module.get(), top.get(), nullptr); });
    }
    // Runs the check and then the expression scan.
    std::string checkAndScan()
    {
        return run([&] {
            root->checkInModule(module.get(), top.get(), nullptr);
            root->scanExpressions(module.get());
        });
    }
    template <typename Action>
    std::string run(Action action)
    {
        errorId.reset();
        if (root == nullptr) return "no statement: " + parseError;
        try {
            action();
        } catch (const VLX::CompilerError& e) {
            errorId = testsupport::idOf(e);
            return firstLine(e.what());
        }
        return "";
    }
    std::string messages() const { return scannertest::collectedMessages(); }
    ParseContext* context() const { return context_; }

    std::string parseError;
    // The catalogue id of the error of the last run; none when it raised none or one without.
    testsupport::RaisedId errorId;
    std::unique_ptr<CheckModule> module;
    std::unique_ptr<VLX::TopStmntContainer> top;
    VLX::StatementRep* root = nullptr;
    int kind = 1;
};

// True when the text contains the part.
using testsupport::contains;

} // namespace stmttest
