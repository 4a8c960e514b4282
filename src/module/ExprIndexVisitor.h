// Numbers the symbols that a module's analog block touches, in the order the walk first
// meets them.
#pragma once

#include <cstdint>
#include <string>

#include "ast/expr/ExprVisitor.h"

namespace VLX {

class ModuleRep;

class ExprIndexVisitor : public ExprVisitor {
public:
    explicit ExprIndexVisitor(ModuleRep* module) : module_(module) { }

    bool enterBranchAccess(GenericExpr& node) override;
    bool enterIdentifier(GenericExpr& node) override;
    uint64_t counter() const { return counter_; }
    // The running counter, shared with the statement walk that numbers written symbols.
    uint64_t& runningCounter() { return counter_; }

private:
    void numberSymbol(const std::string& name);

    ModuleRep* module_;
    uint64_t counter_ = 0;
};

} // namespace VLX
