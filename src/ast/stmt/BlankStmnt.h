// The empty statement `;` and the marker statements of expansion (a label and a text).
#pragma once

#include <string>

#include "ast/stmt/StatementRep.h"
#include "ast/stmt/StatementVisitor.h"

namespace VLX {

class BlankStmnt : public StatementRep {
public:
    void debugPrint(std::string& text, int depth) const override;
    BlankStmnt(
        TreeHost* context, const SourceLocation& location, std::string label, std::string text)
        : StatementRep(context, location, 0), label_(std::move(label)), text_(std::move(text))
    {
    }

    const std::string& label() const { return label_; }
    const std::string& text() const { return text_; }

    const char* className() const override { return "BlankStmnt"; }
    // A plain blank statement (also for the statements derived from it).
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    bool inStaticContext() const override { return true; }
    bool accept(StatementVisitor& visitor) override
    {
        return visitor.filter(*this) && visitor.enterBlank(*this) && visitor.visitStatement(*this);
    }

    // --- Statement passes: checks, classification, data flow and expansion -----------------
    bool isCacheableContext() const override { return true; }
    bool isInvariant() const override { return true; }
    void classifyFlow(FlowContext&) override { }
    StatementRep* expandCallsInFunction(AnalogFunctionSpec*, bool& keep) override
    {
        keep = true;
        return this;
    }
    StatementRep* expandCallsInModule(ModuleRep*, bool& keep) override
    {
        keep = true;
        return this;
    }

private:
    std::string label_;
    std::string text_;
};

} // namespace VLX
