// The C text and the code with derivatives of a branch access: the quantity of the branch, or
// its entry of the solution vector in the evaluation block, with the derivative by its unknown.
#include "ast/expr/BranchValue.h"
#include "codegen/expr/CTextHelpers.h"
#include "codegen/expr/CodeValue.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"

namespace VLX {

// Gives the access as a read of the solution vector, for use while the evaluation block is
// written. Both toCText and generateCode take the result unchanged, so the sign from reversed_ has
// to be complete here. Access kind 1 is formed from the branch's nodes, the other kind from the
// branch's own entry.
std::string BranchValue::solutionVectorText(const ModuleRep& module) const
{
    const std::string& a = branch_->firstNode();
    const std::string& b = branch_->secondNode();
    bool r = reversed_;
    if (branch_->accessKind(accessName_) == 1) {
        // A node whose C identifier is n1 becomes "realVars[_V_SOLn1]"; a node without a module
        // symbol ends in a compile error inside symbolIdentifier.
        auto sol = [&](const std::string& node) {
            return "realVars[_V_SOL" + symbolIdentifier(module, node, location()) + "]";
        };
        if (!a.empty() && !b.empty())
            return r ? "(" + sol(b) + " - " + sol(a) + ")" : "(" + sol(a) + " - " + sol(b) + ")";
        // With one node named, the missing one counts as zero: a alone gives a - 0, b alone gives
        // 0 - b. Reversing therefore adds the minus for a and removes it for b.
        if (!a.empty()) return r ? "(-" + sol(a) + ")" : sol(a);
        if (!b.empty()) return r ? sol(b) : "(-" + sol(b) + ")";
        return std::string();
    }
    if (branch_->name().empty()) return "0";
    std::string text =
        "realVars[_I_SOL" + symbolIdentifier(module, branch_->name(), location()) + "]";
    return r ? "(-" + text + ")" : text;
}

// Unlike generateCode, this accepts an expression without an enclosing module; it then skips the
// solution vector and writes the runtime access macros.
std::string BranchValue::toCText() const
{
    if (!branch_) raiseCompileError(location(), VLX_MSG(InternalBranchAccessNotBound));
    ModuleRep* module = enclosingModule(this);
    if (module && module->isEmittingEvalBlock() && module->isEvalInput(branch_->name()))
        return solutionVectorText(*module);
    const std::string& first = branch_->firstNode();
    const std::string& second = branch_->secondNode();
    if (branch_->accessKind(accessName_) == 1) {
        std::string text;
        if (!first.empty() && !second.empty())
            text = "VLX_V2(" + storageText(*this, first, firstIndex_.get()) + ", " +
                storageText(*this, second, secondIndex_.get()) + ", ldr, pInst)";
        else if (!first.empty())
            text = "VLX_V(" + storageText(*this, first, firstIndex_.get()) + ", ldr, pInst)";
        else if (!second.empty())
            text = "(-VLX_V(" + storageText(*this, second, secondIndex_.get()) + ", ldr, pInst))";
        else
            return "0";
        // The inner text brings its own parentheses, so a reversed access with only the second
        // node reads "(-(-VLX_V(...)))". Without them the two signs would join into C's "--"
        // operator.
        return reversed_ ? "(-" + text + ")" : text;
    }
    if (branch_->name().empty()) return "0";
    std::string storage = storageText(*this, branch_->name(), firstIndex_.get());
    return reversed_ ? "(-VLX_I(" + storage + ", ldr, pInst))"
                     : "VLX_I(" + storage + ", ldr, pInst)";
}

// Produces the value text together with its derivative by the branch unknown. No statements are
// added to the pre-code and no temporary is used, so the incoming temporary number is handed on
// unchanged in the CodeValue.
CodeValue* BranchValue::generateCode(std::string& /*preCode*/, unsigned nextTemporary)
{
    if (!branch_) raiseCompileError(location(), VLX_MSG(InternalBranchAccessNotBound));
    ModuleRep* module = enclosingModule(this);
    // The module is required here because it names the unknown of the derivative, in addition to
    // choosing the solution vector text.
    if (!module) raiseCompileError(location(), VLX_MSG(InternalBranchAccessOutsideModule));
    int next = static_cast<int>(nextTemporary);
    const std::string& first = branch_->firstNode();
    const std::string& second = branch_->secondNode();
    bool potential = branch_->accessKind(accessName_) == 1;
    std::string text;
    bool evaluation = module->isEmittingEvalBlock() && module->isEvalInput(branch_->name());
    if (evaluation) {
        text = solutionVectorText(*module);
    } else if (potential) {
        // The sum is built term by term with the sign in front of each node: nodes a and b give
        // "(VLX_V(a)-VLX_V(b))", reversed "(-VLX_V(a)+VLX_V(b))", with the loader and instance
        // arguments left out here. With neither node it becomes "(0)".
        text = "(";
        if (!first.empty())
            text += std::string(reversed_ ? "-VLX_V(" : "VLX_V(") +
                storageText(*this, first, firstIndex_.get()) + ", ldr, pInst)";
        if (!second.empty())
            text += std::string(reversed_ ? "+VLX_V(" : "-VLX_V(") +
                storageText(*this, second, secondIndex_.get()) + ", ldr, pInst)";
        if (first.empty() && second.empty()) text += "0";
        text += ")";
    } else if (branch_->name().empty()) {
        text = "0";
    } else {
        std::string storage = storageText(*this, branch_->name(), firstIndex_.get());
        text = reversed_ ? "(-VLX_I(" + storage + ", ldr, pInst))"
                         : "VLX_I(" + storage + ", ldr, pInst)";
    }
    auto* value = new CodeValue(text, next);
    // A quantity that is always zero has no unknown.
    if (potential ? !(first.empty() && second.empty()) : !branch_->name().empty()) {
        // The unknown is looked up with the nodes in branch order even for a reversed access. Both
        // directions thus share one unknown and differ only in the derivative, 1.0 or -1.0, which
        // must agree with the sign written into the text.
        std::string unknown = potential ? module->dependencyVarName(first.c_str(), second.c_str())
                                        : module->dependencyVarName(branch_->name().c_str());
        value->setDerivative(unknown, reversed_ ? "-1.0" : "1.0");
    }
    return value;
}

} // namespace VLX
