// Shared pieces of the analog-operator tests: stand-in operands and statements, a module to
// bind operators in, error capture, value descriptions, and a compiler run for emitted C.
#pragma once

#include "../lexer/ScannerTestSupport.h"
#include "../support/ChildProcess.h"
#include "../support/RaisedError.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ast/stmt/StatementRep.h"
#include "codegen/expr/CodeValue.h"
#include "driver/ground/CompilerError.h"
#include "module/Design.h"
#include "module/ModuleRep.h"

extern char** environ;

namespace optest {

using namespace VLX;
using scannertest::ScanSession;
using scannertest::TempDir;

using testsupport::errorOf;
using testsupport::firstLine;

// An operand that emits like a branch access: its text, one derivative text per unknown, the
// dependency levels and, when asked, noise.
class Operand : public GenericExpr {
public:
    Operand(TreeHost* context, std::string text, DerivativeMap derivatives,
        DependencyLevelMap levels = {})
        : GenericExpr(context, nullptr, SourceLocation()), text_(std::move(text)),
          derivatives_(std::move(derivatives)), levels_(std::move(levels))
    {
    }
    ValueType valueType() const override { return ValueReal; }
    bool isNumericLiteral() const override { return false; }
    bool isStaticUnder(StaticQuery) const override { return derivatives_.empty(); }
    bool isGenvarExpression() const override { return false; }
    bool isBiasDependent() const override { return !derivatives_.empty(); }
    void bindInModule(StatementRep*, TopItem*) override { }
    void bindInAnalogFunction(StatementRep*, TopItem*) override { }
    void checkStatementContext(StatementRep*) override { }
    void registerDependencies() override { }
    void typeCheck() override { }
    DependencyLevelMap dependencyLevels() const override { return levels_; }
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override
    {
        collectNode(found, predicate);
    }
    GenericExpr* clone(const SubstitutionMap&) const override
    {
        return new Operand(context(), text_, derivatives_, levels_);
    }
    std::string toCText() const override { return text_; }
    CodeValue* generateCode(std::string&, unsigned next) override
    {
        auto* value = new CodeValue(text_, static_cast<int>(next));
        for (const auto& entry : derivatives_) value->setDerivative(entry.first, entry.second);
        return value;
    }
    GenericExpr* derivative(const GenericExpr*) const override
    {
        return derivatives_.empty() ? nullptr : new Operand(context(), "d" + text_, {});
    }

private:
    std::string text_;
    DerivativeMap derivatives_;
    DependencyLevelMap levels_;
};

// A statement that answers the static-context question as told.
class Statement : public StatementRep {
public:
    Statement(TreeHost* context, bool isStatic)
        : StatementRep(context, SourceLocation(), 0), static_(isStatic)
    {
    }
    bool inStaticContext() const override { return static_; }
    const char* className() const override { return "Statement"; }

private:
    bool static_;
};

// A module parsed under a configuration (an empty one unless a source is given); operators
// are built over stand-in operands and bound in it.
class Fixture {
public:
    explicit Fixture(const std::string& config = "",
        const std::string& source = "module m; endmodule\n", std::vector<std::string> options = {})
    {
        if (!config.empty()) dir_.write("home/ams.cfg", config);
        dir_.write("input.va", source);
        session_ = std::make_unique<ScanSession>(dir_, std::move(options));
        EXPECT_EQ(session_->context("input.va").parse(), 0);
        module_ = session_->unit().design()->modules().at(0);
    }
    TreeHost* context() const { return module_->context(); }
    ModuleRep* module() const { return module_; }

    // A stand-in operand owned by the caller's tree.
    GenericExpr* operand(const std::string& text, DerivativeMap derivatives = {},
        DependencyLevelMap levels = {}) const
    {
        return new Operand(context(), text, std::move(derivatives), std::move(levels));
    }
    template <class Node>
    Node* keep(Node* node)
    {
        nodes_.emplace_back(node);
        return node;
    }
    ExprList* list(std::vector<GenericExpr*> entries) const { return new ExprList(entries); }

private:
    TempDir dir_;
    std::unique_ptr<ScanSession> session_;
    ModuleRep* module_ = nullptr;
    std::vector<std::unique_ptr<GenericExpr>> nodes_;
};

inline std::string describe(const CodeValue& value)
{
    std::string text = value.text() + " next " + std::to_string(value.nextTemp());
    if (value.derivatives())
        for (const auto& entry : *value.derivatives())
            text += " " + entry.first + ":" + entry.second;
    return text;
}

} // namespace optest
