// The functor that a post-order walk applies to every node of an expression tree, with the
// statement whose expression is walked and the module that owns the walk (each may be null).
#pragma once

namespace VLX {

class GenericExpr;
class ModuleRep;
class StatementRep;

class ExprAction {
public:
    explicit ExprAction(StatementRep* statement = nullptr, ModuleRep* module = nullptr)
        : statement_(statement), module_(module)
    {
    }
    // The work done on one node; the node when the action acted on it, else null.
    virtual GenericExpr* apply(GenericExpr& node) = 0;
    virtual bool isEnabled() const { return true; }
    virtual ~ExprAction() = default;

    StatementRep* statement() const { return statement_; }
    ModuleRep* module() const { return module_; }

private:
    StatementRep* statement_;
    ModuleRep* module_;
};

} // namespace VLX
