// One parsed module under test: its first error line, the module itself, the declaration of
// its items as the end of the module makes it (items first, generate regions after them), and
// the statement of its analog block.
#pragma once

#include "../support/TextLines.h"
#include "../lexer/ScannerTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "driver/CompilerError.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/GramAnalogBlockDecl.h"
#include "parser/GramGenerateRegion.h"
#include "parser/ParseContext.h"

namespace stmttest {

using scannertest::ScanSession;
using scannertest::TempDir;

using testsupport::firstLine;

// The first line of the error an action raises; "" when it raises none.
template <typename Action>
std::string errorOf(Action action)
{
    try {
        action();
    } catch (const VLX::CompilerError& error) {
        return firstLine(error.what());
    }
    return "";
}

struct ParsedModule {
    TempDir dir;
    std::unique_ptr<ScanSession> session;
    std::string error;
    VLX::ModuleRep* module = nullptr;

    explicit ParsedModule(const std::string& body, std::vector<std::string> options = {})
    {
        // The natures and the discipline of electrical nets, on the line before the module.
        dir.write("a.va",
            "nature V_n; units = \"V\"; access = V; abstol = 1e-6; endnature "
            "nature I_n; units = \"A\"; access = I; abstol = 1e-12; endnature "
            "discipline electrical; potential V_n; flow I_n; enddiscipline\n"
            "module m;\n" +
                body + "\nendmodule\n");
        session = std::make_unique<ScanSession>(dir, std::move(options));
        try {
            // The items stay as the grammar built them; the tests declare them step by step.
            ParseContext& parsing = session->context("a.va");
            parsing.setKeepParsedItems(true);
            if (parsing.parse() != 0) error = "parse failed";
        } catch (const VLX::CompilerError& e) {
            error = firstLine(e.what());
        }
        const auto& modules = session->unit().design()->modules();
        if (modules.size() == 1) module = const_cast<VLX::ModuleRep*>(modules[0]);
    }
    ParseContext* context() { return &session->context("a.va"); }

    std::vector<VLX::GramModuleItem*> items() const
    {
        if (module == nullptr || module->items() == nullptr) return {};
        return *module->items();
    }
    // Declares every item but the analog blocks, then attaches the generate regions with the
    // instance counter starting at 1; the first error line, or "".
    std::string declareItems()
    {
        return errorOf([this] {
            for (VLX::GramModuleItem* item : items())
                if (item && !dynamic_cast<VLX::GramGenerateRegion*>(item) &&
                    !dynamic_cast<VLX::GramAnalogBlockDecl*>(item))
                    item->declareInModule(module, nullptr);
            module->setGenerateInstanceCounter(1);
            for (VLX::GramModuleItem* item : items())
                if (auto* region = dynamic_cast<VLX::GramGenerateRegion*>(item))
                    region->setParent(module, nullptr);
        });
    }
    // The generate regions in item order.
    std::vector<VLX::GramGenerateRegion*> regions() const
    {
        std::vector<VLX::GramGenerateRegion*> found;
        for (VLX::GramModuleItem* item : items())
            if (auto* region = dynamic_cast<VLX::GramGenerateRegion*>(item))
                found.push_back(region);
        return found;
    }
    VLX::StatementRep* analogStatement() const
    {
        for (VLX::GramModuleItem* item : items())
            if (auto* block = dynamic_cast<VLX::GramAnalogBlockDecl*>(item))
                return block->statement();
        return nullptr;
    }
};

} // namespace stmttest
