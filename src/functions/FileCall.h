// The file-handle system functions: $fopen (a descriptor numbered per call of the module),
// $feof, $ferror and $fgets, each a call of the runtime with the instance.
#pragma once

#include <string>

#include "module/AssignableVariable.h"
#include "functions/SystemCall.h"

namespace VLX {

// Expression nodes for the four file calls, which keep their operands under role names so that
// visitors need not count argument positions. A node is built from an argument list, can be bound
// in a module, an analog function or a paramset, and writes itself as C text. $fopen and $feof
// stand alone, while $ferror and $fgets share StringReadCall, which handles one string and one
// descriptor in either order. They differ in what they show to analyses: $feof and $ferror yield
// nothing to collectMatching, and $fgets alone leaves isBiasIndependentGiven to its base.
class SysCall_fopen : public SystemCallConstArgs {
public:
    SysCall_fopen(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    int fileIndex() const { return fileIndex_; }
    // The flow context and the operands are both ignored, so even a file name or mode that depends
    // on bias leaves the answer true.
    bool isBiasIndependentGiven(const FlowContext&) const override { return true; }
    GenericExpr* fileNameArg() const { return fileNameArg_; }
    GenericExpr* modeArg() const { return modeArg_; }
    std::string displayName() const override { return "$fopen()"; }
    bool accept(ExprVisitor& visitor) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    // The file name is what the call reads.
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;

private:
    // Takes the binding step as a callable, so the module, analog function and paramset variants
    // can share one treatment of the operands.
    template <typename Bind>
    void bindOperands(Bind bind);

    GenericExpr* fileNameArg_;
    GenericExpr* modeArg_;
    // Stays -1 until the call is numbered, and fileIndex() returns it unchecked, so a caller must
    // ask only after numbering.
    int fileIndex_ = -1;
};

class SysCall_feof : public SystemCallConstArgs {
public:
    SysCall_feof(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    bool isBiasIndependentGiven(const FlowContext&) const override { return true; }
    GenericExpr* fdArg() const { return fdArg_; }
    std::string displayName() const override { return "$feof()"; }
    bool accept(ExprVisitor& visitor) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    // Empty, so a search matches neither the call nor anything inside its descriptor; code that
    // needs the descriptor must go through fdArg().
    void collectMatching(ExprCollection&, const ExprPredicate&) override { }

private:
    GenericExpr* fdArg_;
};

// $ferror(fd, str) and $fgets(str, fd): the runtime stores a text into the string variable.
class StringReadCall : public SystemCallConstArgs {
public:
    GenericExpr* stringArg() const { return stringArg_; }
    GenericExpr* fdArg() const { return fdArg_; }
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    // Neither derived call overrides this, so a difference between their C texts has to come from
    // what each passed to the constructor.
    std::string toCText() const override;
    // The string variable is written.
    void collectWrittenVariables(ExprCollection& written) override;

protected:
    // The string comes second in $ferror(fd, str) but first in $fgets(str, fd), so stringPosition
    // tells the shared code which argument is which.
    StringReadCall(TreeHost* context, const char* name, ExprList* arguments,
        const SourceLocation& location, TopItem* owner, int stringPosition, const char* runtimeName,
        const char* stringMessage);

private:
    template <typename Bind>
    void bindOperands(Bind bind);

    GenericExpr* stringArg_;
    GenericExpr* fdArg_;
    // This and the message are plain pointers that the class never frees, so the texts must live
    // as long as the node.
    const char* runtimeName_;
    const char* stringMessage_;
};

class SysCall_ferror : public StringReadCall {
public:
    SysCall_ferror(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    bool isBiasIndependentGiven(const FlowContext&) const override { return true; }
    std::string displayName() const override { return "$ferror()"; }
    bool accept(ExprVisitor& visitor) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    // The variable that $ferror fills is not found by this search; it is reported through the
    // inherited collectWrittenVariables.
    void collectMatching(ExprCollection&, const ExprPredicate&) override { }
};

class SysCall_fgets : public StringReadCall {
public:
    SysCall_fgets(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    std::string displayName() const override { return "$fgets()"; }
    bool accept(ExprVisitor& visitor) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    void collectMatching(ExprCollection& found, const ExprPredicate& predicate) override;
};

} // namespace VLX
