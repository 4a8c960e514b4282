// The element operations of the ddx engine: the interface every operation implements, the
// creators and the process-wide registry that maps a C operation name to its creator.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "deriv/ddx/StackValue.h"

namespace VLX {

class DdxContext;

enum ElemOpTextKind : int { ElemOpInfix = 0, ElemOpPrefix = 1, ElemOpCall = 2 };

class ElemOp {
public:
    // The name is kept by reference: the registry's keys and the rules' names last for the
    // process.
    ElemOp(const std::string& name, int kind, StackValuePtr first, StackValuePtr second);
    ElemOp(const ElemOp&) = delete;
    ElemOp& operator=(const ElemOp&) = delete;
    virtual ~ElemOp() = default;

    // The operation whose value is the partial derivative of target (the temporary holding
    // this operation's result) by the quantity; may push operations into the context.
    virtual std::unique_ptr<ElemOp> derivative(
        DdxContext& context, const Differentiator& by, StackValuePtr target) = 0;
    // 1 integer, 2 real.
    virtual int resultType() const = 0;
    std::string toCText() const;
    // Appends the C text to out: by the text kind, unless the operation prints otherwise.
    virtual void appendCText(std::string& out) const;

    const StackValuePtr& operand(int index) const { return operands_[index]; }
    int operandCount() const { return operandCount_; }
    const std::string& name() const { return *name_; }
    int textKind() const { return kind_; }

private:
    StackValuePtr operands_[2];
    int operandCount_;
    const std::string* name_;
    int kind_;
};

// Starting at 1, the larger of that and each present operand's result type.
int arithmeticResultType(const StackValuePtr& first, const StackValuePtr& second);

class ElemOpCreator {
public:
    virtual ~ElemOpCreator() = default;
    virtual std::unique_ptr<ElemOp> create(StackValuePtr first, StackValuePtr second) const = 0;
};

// The creator of one class; it enters itself in the registry under its key.
template <class Op>
class ConcreteElemOpCreator : public ElemOpCreator {
public:
    ConcreteElemOpCreator(const std::string& key, int kind, bool unary);
    std::unique_ptr<ElemOp> create(StackValuePtr first, StackValuePtr second) const override
    {
        if (unary_) second.reset();
        return std::unique_ptr<ElemOp>(new Op(key_, kind_, std::move(first), std::move(second)));
    }

private:
    std::string key_;
    int kind_;
    bool unary_;
};

// Fills the registry once; later calls do nothing.
void fillElemOpRegistry();
// The creator registered under the name; null when there is none.
const ElemOpCreator* findElemOpCreator(const std::string& name);
// The same for a name the derivative rules spell.
const ElemOpCreator* findElemOpCreator(const char* name);
// The registered names, in key order.
std::vector<std::string> elemOpRegistryKeys();

} // namespace VLX
