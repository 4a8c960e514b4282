// The functor that a post-order walk applies to every node of an expression tree.
#pragma once

namespace VLX {

class GenericExpr;

class ExprAction {
public:
    virtual void apply(GenericExpr& node) = 0;
    virtual bool isEnabled() const { return true; }
    virtual ~ExprAction() = default;
};

}  // namespace VLX
