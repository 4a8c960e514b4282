// Declaration specifications: the records a module keeps for its parameters and for its array
// or initialised variables, which declare the name with every declaration check, collect the
// parameters the declaration refers to and give its C texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ast/expr/AttributeList.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ParseAllocations.h"
#include "ast/expr/ValueRange.h"

namespace VLX {

class ModuleRep;
class SequenceBlock;
class Symbol;

// The parameters a declaration refers to, each once, in the order first met.
using ReferencedParameters = std::vector<Symbol*>;

class InitDeclSpec {
public:
    explicit InitDeclSpec(ModuleRep* owner) : owner_(owner) { }
    InitDeclSpec(const InitDeclSpec&) = delete;
    InitDeclSpec& operator=(const InitDeclSpec&) = delete;
    virtual ~InitDeclSpec() = default;

    // Enters the name into the module with the declaration checks; the named block is null at
    // module level.
    virtual void declare(ModuleRep* module, SequenceBlock* block) = 0;
    virtual std::string emitDeclaration() const = 0;
    virtual std::string emitRangeCheck() const { return std::string(); }
    virtual const ValueRangeList* rangeList() const { return nullptr; }
    virtual const char* name() const = 0;
    virtual void collectDependencies() { }
    // True for the parameter declarations, BaseParamDeclSpec and the classes below it, and for
    // no other class: a declaration that answers true is a BaseParamDeclSpec.
    virtual bool isParameter() const { return false; }

    // Appends the records of the list (shared, not copied).
    void addAttributes(const AttributeList& attributes);
    const AttributeList& attributes() const { return attributes_; }
    ModuleRep* owner() const { return owner_; }

protected:
    void setOwner(ModuleRep* owner) { owner_ = owner; }

private:
    ModuleRep* owner_;
    AttributeList attributes_;
};

class BaseParamDeclSpec : public InitDeclSpec {
public:
    // Takes the initialiser over; the attribute list is copied.
    BaseParamDeclSpec(const char* name, GenericExpr* initialiser, int declaredType,
        const AttributeList& attributes, ModuleRep* owner);

    std::string emitRangeCheck() const override;
    const char* name() const override { return name_; }
    bool isParameter() const override { return true; }

    GenericExpr* initialiser() const { return initialiser_.get(); }
    // 0 untyped, 1 integer, 2 real, 3 string.
    int declaredType() const { return declaredType_; }
    const ReferencedParameters& referencedParameters() const { return referenced_; }
    // A hierarchical system parameter ($mfactor and the placement parameters), or a parameter
    // marked with the instance-parameter attribute.
    bool isInstanceParameter() const;

protected:
    // Binds the expression in the module before it is tested.
    void bind(GenericExpr* expression, ModuleRep* module) const;
    // Adds the symbols of the parameters the expressions name.
    void collectFrom(const std::vector<GenericExpr*>& expressions);
    // Binds every range's bounds and checks that each is static or infinite, and for a numeric
    // parameter that none is a string.
    void checkRanges(const ValueRangeList* ranges, ModuleRep* module, bool numeric) const;
    [[noreturn]] void errorAtName(const char* format) const;
    void warningAtName(const char* format) const;
    std::vector<GenericExpr*> rangeBounds(const ValueRangeList* ranges) const;

private:
    const char* name_;
    std::unique_ptr<GenericExpr> initialiser_;
    int declaredType_;
    ReferencedParameters referenced_;
};

class ParamDeclSpec : public BaseParamDeclSpec {
public:
    // Takes the range list (and its ranges) over; it may be null.
    ParamDeclSpec(const char* name, GenericExpr* initialiser, int declaredType,
        const AttributeList& attributes, ModuleRep* owner, ValueRangeList* ranges);
    ~ParamDeclSpec() override;

    void declare(ModuleRep* module, SequenceBlock* block) override;
    std::string emitDeclaration() const override;
    const ValueRangeList* rangeList() const override { return ranges_; }
    void collectDependencies() override;

private:
    ValueRangeList* ranges_;
};

class ArrayParamDeclSpec : public ParamDeclSpec {
public:
    // The array range stays with the allocation registry of the unit being parsed.
    ArrayParamDeclSpec(const char* name, GenericExpr* initialiser, int declaredType,
        const AttributeList& attributes, ModuleRep* owner, ValueRangeList* ranges,
        RangePair* arrayRange);

    void declare(ModuleRep* module, SequenceBlock* block) override;
    std::string emitDeclaration() const override;
    void collectDependencies() override;
    const RangePair* arrayRange() const { return arrayRange_; }

private:
    RangePair* arrayRange_;
};

class StringParamDeclSpec : public BaseParamDeclSpec {
public:
    // Takes the value range (the allowed strings) over; it may be null.
    StringParamDeclSpec(const char* name, GenericExpr* initialiser, const AttributeList& attributes,
        ModuleRep* owner, ValueRange* valueRange);

    void declare(ModuleRep* module, SequenceBlock* block) override;
    std::string emitDeclaration() const override;
    void collectDependencies() override;
    const ValueRange* valueRange() const { return valueRange_.get(); }

private:
    std::unique_ptr<ValueRange> valueRange_;
};

class ScalarVarDeclSpec : public InitDeclSpec {
public:
    // Takes the initialiser over; kind 10 real, 11 integer, 12 string.
    ScalarVarDeclSpec(ModuleRep* owner, const char* name, GenericExpr* initialiser, int kind);

    void declare(ModuleRep* module, SequenceBlock* block) override;
    std::string emitDeclaration() const override { return std::string(); }
    const char* name() const override { return name_; }
    const std::string& symbolKey() const { return key_; }
    int symbolKind() const { return kind_; }

private:
    const char* name_;
    std::unique_ptr<GenericExpr> initialiser_;
    int kind_;
    std::string key_;
};

class VarArrayDeclSpec : public InitDeclSpec {
public:
    // Array variables (kind 16 real, 17 integer): takes the initialiser over.
    VarArrayDeclSpec(const char* name, RangeList* dimensions, GenericExpr* initialiser, int kind,
        ModuleRep* owner);
    // Regs (kind 18) with their vector range, dimensions and discipline domain.
    VarArrayDeclSpec(const char* name, RangePair* vectorRange, RangeList* dimensions, int domain,
        ModuleRep* owner);

    void declare(ModuleRep* module, SequenceBlock* block) override;
    std::string emitDeclaration() const override;
    // Creation and bound lists of the array, and its memory copy when the module keeps one.
    std::string emitArrayCreation() const;
    // The symbol key; empty before declare.
    const char* name() const override { return key_.c_str(); }
    const char* declaredName() const { return name_; }
    bool isDeclared() const { return declared_ != 0; }
    int symbolKind() const { return kind_; }

private:
    // The three bound checks of one range; warns of real bounds once per call.
    void checkBounds(const RangePair& range, ModuleRep* module) const;

    unsigned char declared_ = 0;
    std::string key_;
    const char* name_;
    RangePair* vectorRange_ = nullptr; // with the allocation registry
    RangeList* dimensions_ = nullptr; // with the allocation registry
    // Kept here; the defined symbol refers to it as its initial expression.
    std::unique_ptr<GenericExpr> initialiser_;
    int kind_;
    int domain_ = 0;
};

// The argument text of a replicated array initialiser: nested replicate calls whose arguments
// are (instance, repeat count, item count, items...); type is "Int" or "Real".
std::string emitArrayReplicateInit(const ConcatExpr& concatenation, const std::string& type);
// The statement that stores the values of the concatenation in the array whose C text is
// target: "VLX_init" type "ArrayByConcat(" target ", VLX_" type "Replicate(pInst, 1" ... "));".
std::string emitArrayConcatInit(
    const ConcatExpr& values, const std::string& type, const std::string& target);
// True when no element is itself a concatenation; false for a null list.
bool isConcatFreeInitList(const ExprList* elements);

} // namespace VLX
