// One parsed module under test: its first error line, the module itself, the declaration of
// its items as the end of the module makes it (items first, generate regions after them), and
// the statement of its analog block.
#pragma once

#include "../support/RaisedError.h"
#include "../support/SourceUnderTest.h"
#include "../support/TextLines.h"
#include "../lexer/ScannerTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "driver/ground/CompilerError.h"
#include "module/Design.h"
#include "module/ModuleRep.h"
#include "parser/GramAnalogBlockDecl.h"
#include "parser/GramGenerateRegion.h"
#include "parser/ParseContext.h"

namespace stmttest {

using scannertest::ScanSession;
using scannertest::TempDir;

using testsupport::errorOf;
using testsupport::firstLine;

struct ParsedModule : testsupport::SourceUnderTest {
    // The natures and the discipline of electrical nets on the line before the module; the items
    // stay as the grammar built them, and the tests declare them step by step.
    explicit ParsedModule(const std::string& body, std::vector<std::string> options = {})
        : SourceUnderTest(std::string(testsupport::electricalPrelude()) + "module m;\n" + body +
                  "\nendmodule\n",
              ParsedItems, std::move(options))
    {
    }
    ParseContext* context() { return &session->context("a.va"); }

    std::vector<VLX::DeclarationItem*> items() const
    {
        if (module == nullptr || module->items() == nullptr) return {};
        return *module->items();
    }
    // Declares every item but the analog blocks, then attaches the generate regions with the
    // instance counter starting at 1; the first error line, or "".
    std::string declareItems()
    {
        return errorOf([this] {
            for (VLX::DeclarationItem* item : items())
                if (item && !dynamic_cast<VLX::GramGenerateRegion*>(item) &&
                    !dynamic_cast<VLX::GramAnalogBlockDecl*>(item))
                    item->declareInModule(module, nullptr);
            module->setGenerateInstanceCounter(1);
            for (VLX::DeclarationItem* item : items())
                if (auto* region = dynamic_cast<VLX::GramGenerateRegion*>(item))
                    region->setParent(module, nullptr);
        });
    }
    // The generate regions in item order.
    std::vector<VLX::GramGenerateRegion*> regions() const
    {
        std::vector<VLX::GramGenerateRegion*> found;
        for (VLX::DeclarationItem* item : items())
            if (auto* region = dynamic_cast<VLX::GramGenerateRegion*>(item))
                found.push_back(region);
        return found;
    }
    VLX::StatementRep* analogStatement() const
    {
        for (VLX::DeclarationItem* item : items())
            if (auto* block = dynamic_cast<VLX::GramAnalogBlockDecl*>(item))
                return block->statement();
        return nullptr;
    }
};

} // namespace stmttest
