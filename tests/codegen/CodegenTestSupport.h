// Support for the code generation tests: a module stand-in whose storage texts, evaluation
// state and reversed branches the tests set, and builders of bound expression nodes.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "../expr/BindingStandIns.h"
#include "codegen/ModuleCodeGen.h"
#include "codegen/expr/CodeValue.h"
#include "codegen/expr/TempNameRegistry.h"

namespace codegentest {

using namespace VLX;
using exprtest::at;
using exprtest::errorOf;
using exprtest::ExprSession;

// Lets a test steer the answers that expression code generation gets from its module, and builds
// the expression trees to ask about. A test fills the module's public fields, makes nodes through
// the builder and binds the root to the builder's statement; dependency levels or C text can then
// be asked of the bound tree. Nodes come back as raw pointers, which the tests put into a
// unique_ptr after binding. Session and module are held by reference and have to outlive the
// builder and its nodes.
class CodegenModule : public exprtest::ModuleStandIn {
public:
    CodegenModule(std::map<std::string, int> kinds, ParseContext* context)
        : ModuleStandIn(std::move(kinds), context)
    {
    }
    // The state of a generator that writes this module for the rest of the test.
    ModuleEmissionState& writingState()
    {
        // The generator is made on the first call and kept, so later calls answer the same state
        // and the reference stays good as long as the module lives.
        if (!writing_) writing_ = std::make_unique<ModuleCodeGen>(*this);
        return writing_->state();
    }
    // "pInst->S_" + name unless the test gives a text.
    std::string getMangledSymbolName(const char* symbol, void*) const override
    {
        // A null symbol is looked up as the empty name, because a std::string can't be built from
        // null. With storage["a"] = "0" the symbol a reads as "0", while an x without an entry
        // reads as "pInst->S_x".
        std::string name = symbol ? symbol : "";
        auto found = storage.find(name);
        return found != storage.end() ? found->second : "pInst->S_" + name;
    }
    // A branch between the same nodes named in the other order is the same branch.
    Branch* getUnnamedBranch(const char* access, const char* first, GenericExpr* firstIndex,
        const char* second, GenericExpr* secondIndex, bool& swapped,
        const SourceLocation& location) override
    {
        swapped = false;
        if (second) {
            // Asked for first "b" and second "a", this looks for "_ub_a_b". If that branch exists
            // it is returned with swapped set, so the caller can tell that the direction is
            // reversed. With a single node there is no other order to look for, and the base class
            // decides.
            std::string reversed = std::string("_ub_") + second + "_" + first;
            if (Branch* existing = branch(reversed)) {
                swapped = true;
                return existing;
            }
        }
        return ModuleStandIn::getUnnamedBranch(
            access, first, firstIndex, second, secondIndex, swapped, location);
    }
    bool isEmittingEvalBlock() const override { return evalBlock; }
    bool isEvalInput(const std::string& name) const override { return evalInputs.count(name) != 0; }
    int paramOomrIndex(const NameList&) const override { return oomrIndex; }
    int findNetOomr(const NameList*, const GenericExpr*, int, int) const override
    {
        return netOomrIndex;
    }
    int arraySize(const char* name) const override
    {
        // An unlisted name has size 0, and a null name is looked up as the empty one.
        auto found = dimensions.find(name ? name : "");
        return found == dimensions.end() ? 0 : found->second;
    }

    std::map<std::string, std::string> storage;
    std::map<std::string, int> dimensions;
    bool evalBlock = false;
    std::set<std::string> evalInputs;
    // Both indexes are answered as they stand, whatever names or arguments the query brings, so a
    // test sets them before the code that asks.
    int oomrIndex = -1;
    int netOomrIndex = -1;

private:
    std::unique_ptr<ModuleCodeGen> writing_;
};

// Builds bound nodes over one session, module and statement.
class Nodes {
public:
    Nodes(ExprSession& session, CodegenModule& module) : s_(session), m_(module) { }

    // Binds the tree inside the statement; answers the root.
    GenericExpr* bind(GenericExpr* node)
    {
        // A tree that reads variables needs its statement's input state; the tests set that state
        // before they bind.
        node->bindInModule(&statement, &m_);
        return node;
    }
    GenericExpr* V(const char* a, const char* b = nullptr)
    {
        // A missing second node is passed on as null and not interned, which makes this an access
        // with one node.
        return new BranchValue(s_.context(), s_.intern("V"), s_.intern(a), nullptr,
            b ? s_.intern(b) : nullptr, nullptr, at(1), &m_);
    }
    GenericExpr* I(const char* a, const char* b = nullptr)
    {
        return new BranchValue(s_.context(), s_.intern("I"), s_.intern(a), nullptr,
            b ? s_.intern(b) : nullptr, nullptr, at(1), &m_);
    }
    GenericExpr* id(const char* name, SelectList* list = nullptr)
    {
        return new SymbolicIdentifier(s_.context(), s_.intern(name), list, at(1), &m_);
    }
    GenericExpr* num(int value) { return new IntegerConst(s_.context(), value, at(1), &m_); }
    GenericExpr* real(const char* text)
    {
        // The constant is given as text, so the test chooses its exact spelling, such as "2.0" or
        // "1.5".
        return new RealConst(s_.context(), s_.intern(text), at(1), &m_);
    }
    GenericExpr* str(const char* text)
    {
        return new StringConst(s_.context(), s_.intern(text), at(1), &m_);
    }
    GenericExpr* add(GenericExpr* l, GenericExpr* r)
    {
        return new AddExpr(s_.context(), l, r, at(1), &m_);
    }
    GenericExpr* sub(GenericExpr* l, GenericExpr* r)
    {
        return new SubtractExpr(s_.context(), l, r, at(1), &m_);
    }
    GenericExpr* mul(GenericExpr* l, GenericExpr* r)
    {
        return new MultExpr(s_.context(), l, r, at(1), &m_);
    }
    GenericExpr* div(GenericExpr* l, GenericExpr* r)
    {
        return new DivExpr(s_.context(), l, r, at(1), &m_);
    }
    GenericExpr* rem(GenericExpr* l, GenericExpr* r)
    {
        return new RemainderExpr(s_.context(), l, r, at(1), &m_);
    }
    GenericExpr* neg(GenericExpr* e) { return new UnaryNegation(s_.context(), e, at(1), &m_); }

    // One statement serves all the nodes bound through the same builder. It is public so that a
    // test can give it an input state.
    exprtest::StatementStandIn statement;

private:
    ExprSession& s_;
    CodegenModule& m_;
};

} // namespace codegentest
