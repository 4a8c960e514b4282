// Random numbers: $random/$arandom and the $rdist_ and $dist_ distributions; each bound call
// owns one random descriptor of its instance.
#pragma once

#include <string>

#include "functions/SystemCall.h"

namespace VLX {

// What the three random calls share: the seed, the descriptor index and the type code.
class RandomCallBase : public SystemCall {
public:
    int randDescIndex() const { return randDescIndex_; }
    int typeCode() const { return typeCode_; }
    GenericExpr* seed() const { return argument(0); }
    // Whether the seed is an integer variable (passed by address).
    bool seedIsVariable() const;
    // A draw is known before the analysis only when what it is drawn from is: a seed or a
    // parameter that reads a variable makes the draw depend on that variable's value.
    bool isStaticUnder(StaticQuery query) const override;
    void collectWrittenVariables(ExprCollection& written) override;
    void bindInParamset(StatementRep* scope, TopItem* owner) override;

protected:
    RandomCallBase(TreeHost* context, const char* name, ExprList* arguments,
        const SourceLocation& location, TopItem* owner, ValueType valueType);
    // Takes a trailing "global" or "instance" literal off the list as the type code; false
    // when the last argument is not one.
    bool takeTypeString();
    // Takes the next descriptor index of the module (through the analog function when bound
    // in one).
    void allocateDescriptor(TopItem* owner, bool inFunction);

    int randDescIndex_ = -1;
    int typeCode_ = 0;
};

// $random and $arandom.
class SysCall_random : public RandomCallBase {
public:
    SysCall_random(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        TopItem* owner, int typeCode = 0, const char* name = "$random");
    std::string displayName() const override { return "$random()"; }
    bool accept(ExprVisitor& visitor) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    std::string toStructureText() const override;

private:
    template <typename Bind>
    void bindSeed(Bind bind, TopItem* owner, bool inFunction);
};

// $rdist_<name>: a real draw from the named distribution.
class SysCall_rdist : public RandomCallBase {
public:
    SysCall_rdist(TreeHost* context, const char* distName, ExprList* arguments,
        const SourceLocation& location, TopItem* owner, int typeCode = 0);
    const std::string& distName() const { return distName_; }
    std::string displayName() const override { return "$rdist_" + distName_ + "()"; }
    bool accept(ExprVisitor& visitor) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;
    std::string toStructureText() const override;

private:
    // Raises at a string-valued argument.
    void rejectStringArgument(const GenericExpr* bound) const;

    std::string distName_;
};

// $dist_<name>: an integer draw; every argument is integer-valued.
class SysCall_IntegerDist : public RandomCallBase {
public:
    SysCall_IntegerDist(TreeHost* context, const char* distName, ExprList* arguments,
        const SourceLocation& location, TopItem* owner);
    const std::string& distName() const { return distName_; }
    bool isStaticUnder(StaticQuery) const override { return false; }
    std::string displayName() const override { return "$dist_" + distName_ + "()"; }
    bool accept(ExprVisitor& visitor) override;
    void bindInModule(StatementRep* scope, TopItem* owner) override;
    void bindInAnalogFunction(StatementRep* scope, TopItem* owner) override;
    GenericExpr* clone(const SubstitutionMap& map) const override;
    std::string toCText() const override;

private:
    std::string distName_;
};

} // namespace VLX
