// Shared pieces of the load code of statements: the names of derivative variables, the
// switch-branch flow change, the resets of scanned variables, the AC stimulus reads of an
// expression and the settings the load forms read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ast/expr/ExprCollection.h"
#include "ast/expr/ExprList.h"
#include "ast/expr/SelectList.h"
#include "codegen/expr/CodeValue.h"

namespace VLX {

class Branch;
class BranchContribStmnt;
class EmitContext;
class GenericExpr;
class ModuleRep;
class StatementRep;

// base + "_d" + unknown, or the element reference "(*VLX_realRef(" ... "))" of a real array's
// derivative array when an element index text is given.
std::string derivativeVariableText(
    const std::string& base, const std::string& unknown, const std::string& index);

// The call that tells the module's flow-change function whether the switch branch is now
// loaded as a flow (access kind 2) or a potential, clearing its derivatives when asked.
std::string changeFlowCall(
    const Branch& branch, int accessKind, const ModuleRep& module, bool zeroDerivs);

// The noise of a contribution with a noise record: the argData coefficients under the noise
// flag in the evaluation block, else the additions under the loader's noise test; empty
// without a record.
std::string contributionNoiseText(
    const BranchContribStmnt& contribution, const ModuleRep& module, const EmitContext& ctx);

// A code value that is deleted with its holder.
struct CodeValueDeleter {
    void operator()(CodeValue* value) const { deleteCodeValue(value); }
};
using CodeValuePtr = std::unique_ptr<CodeValue, CodeValueDeleter>;

// Generates the expression with an empty pre-code and temporaries numbered from 0; appends
// the pre-code to the text.
CodeValuePtr generateWithPreCode(GenericExpr& expression, std::string& text);

// A select list that reads a statement's index list without taking it over; kind 1 for a
// range select, 0 otherwise.
class BorrowedSelect {
public:
    BorrowedSelect(ExprList* indices, int kind) : list_(indices, kind) { }
    ~BorrowedSelect() { list_.releaseIndices(); }
    BorrowedSelect(const BorrowedSelect&) = delete;
    BorrowedSelect& operator=(const BorrowedSelect&) = delete;
    const SelectList* get() const { return list_.indices() ? &list_ : nullptr; }

private:
    SelectList list_;
};

class Symbol;
class SymbolicIdentifier;
class VarDepState;

class SysCall_scanf;
class DdxRequestSet;
class TempNameRegistry;

// The resets of what the variables a scan call writes carried before the statement: the
// derivative variables of each real variable or real array element a scan in the expression
// stores, by the unknowns and stimuli it carried, take the derivatives of the scanned value,
// which are zero. Only the companions of ddt operators loaded as branches when ddtOnly is set
// (the evaluation form keeps no others). The written variable 'except' (an assignment's own
// target, which stores its own) is left out. Each scan call holds its targets' resets while
// the guard lives, so the statement's code must be written within it: the call's text clears
// a target's derivatives only when it stored that target, since a failed conversion keeps the
// value and so its derivatives. Without a state before the statement only what 'more' gives a
// target (the resets of its ddx variables in an assignment) is reset.
class ScanTargetResets {
public:
    using MoreResets = std::function<std::string(const SymbolicIdentifier&)>;
    ScanTargetResets(GenericExpr* expression, const VarDepState* before, const Symbol* except,
        const ModuleRep* module, bool ddtOnly, const MoreResets& more = MoreResets());
    ~ScanTargetResets();
    ScanTargetResets(const ScanTargetResets&) = delete;
    ScanTargetResets& operator=(const ScanTargetResets&) = delete;

private:
    // One target's resets joined by commas; empty when it carried nothing.
    static std::string targetResets(GenericExpr* target, const VarDepState* before,
        const Symbol* except, const ModuleRep* module, bool ddtOnly, const MoreResets& more);

    std::vector<const SysCall_scanf*> calls_;
};

// The resets of the ddx variables of a real scalar variable a scan stores, for the requests the
// scanning statement holds; defined with the assignment code, which keeps the ddx variables.
std::string scanDdxResets(const DdxRequestSet& requests, const SymbolicIdentifier& target,
    TempNameRegistry* registry, const VarDepState* before, bool unknownDerivatives);

// The nodes of the expression that name an AC stimulus, in tree order.
ExprCollection stimulusNodes(GenericExpr& expression);
// The occurrences of real scalar variables in the expression, in tree order.
std::vector<SymbolicIdentifier*> realScalarReads(GenericExpr& expression);

// The statement's compiler settings.
bool cmOptSetting(const StatementRep& statement);
bool minimizeMemorySetting(const StatementRep& statement);

} // namespace VLX
