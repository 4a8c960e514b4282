// $simparam (a named simulator option, read through a per-instance callback) and $simprobe
// (a value the simulator names by two strings).
#pragma once

#include <string>

#include "functions/SystemCall.h"

namespace VLX {

// The name and default pointers refer to entries of the argument list and are filled during
// binding, not by the constructor. Code that needs them must run after the call is bound.
class SysCallSimParam : public SystemCallConstArgs {
public:
    SysCallSimParam(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    int simParamIndex() const { return simParamIndex_; }
    // The query is ignored, so the call counts as static under every one of them. SysCallSimProbe
    // has no such override and keeps the answer of its base class.
    bool isStaticUnder(StaticQuery) const override { return true; }
    bool isBiasIndependentGiven(const FlowContext&) const override { return true; }
    // Set when the call is bound.
    GenericExpr* nameArg() const { return nameArg_; }
    // Null before binding, and still null afterwards when the call has only a name.
    GenericExpr* defaultArg() const { return defaultArg_; }
    std::string displayName() const override { return "$simparam()"; }
    bool accept(ExprVisitor& visitor) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    std::string toStructureText() const override;
    // The lines that fetch the callback when the instance's topology is finalised.
    std::string emitSetupCode() const;

private:
    // Defined in the source file, where both of its uses are. A use from another source file would
    // not find the body.
    template <typename Bind>
    void bindArguments(Bind bind);

    // Stays -1 until bindArguments gets a number from the module.
    int simParamIndex_ = -1;
    GenericExpr* nameArg_ = nullptr;
    GenericExpr* defaultArg_ = nullptr;
};

// Unlike SysCallSimParam, this class picks out its arguments in the constructor, so the accessors
// work before binding; only the index waits for it.
class SysCallSimProbe : public SystemCallConstArgs {
public:
    SysCallSimProbe(
        TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner);
    int probeIndex() const { return probeIndex_; }
    bool isBiasIndependentGiven(const FlowContext&) const override { return true; }
    GenericExpr* probeArg1() const { return probeArg1_; }
    GenericExpr* probeArg2() const { return probeArg2_; }
    GenericExpr* defaultArg() const { return defaultArg_; }
    std::string displayName() const override { return "$simprobe()"; }
    bool accept(ExprVisitor& visitor) override;
    void registerDependencies() override;
    void checkStatementContext(StatementRep* statement) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;
    // Run at the end of both successful bindings, since the argument types are read there.
    void typeCheck() override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;

private:
    GenericExpr* probeArg1_;
    GenericExpr* probeArg2_;
    // Null when the call has no third argument, so each use tests it first.
    GenericExpr* defaultArg_;
    // Stays -1 until a module or analog function binding takes an index.
    int probeIndex_ = -1;
};

} // namespace VLX
