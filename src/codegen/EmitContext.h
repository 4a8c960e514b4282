// What the statement emitters are handed while the code generator writes a function body: which
// block the body is (the evaluation block of the evaluation-optimised form reads the evaluation
// vector and tests its flags, every other body reads through the runtime and asks the loader),
// the text the C goes onto and the generator that writes. The generator makes one for each body
// it writes; an emitter that builds a piece of text apart writes it through a context on that
// text in the same block.
#pragma once

#include <string>

#include "codegen/CWriter.h"

namespace VLX {

class ModuleCodeGen;
class ModuleRep;

// The kind of function body being written.
enum class EmitBlock {
    Function, // a load function, the initial step, an analog function, a paramset
    Evaluation, // the evaluation block of the evaluation-optimised form
};

class EmitContext {
public:
    EmitContext(std::string& text, EmitBlock block, ModuleCodeGen* generator = nullptr)
        : block_(block), generator_(generator), out_(text)
    {
    }

    // A context that writes onto another text in the same block, for the same generator.
    EmitContext onText(std::string& text) const { return EmitContext(text, block_, generator_); }

    EmitBlock block() const { return block_; }
    bool inEvaluationBlock() const { return block_ == EmitBlock::Evaluation; }
    // The module's code generator that writes the body; none where a statement's text is asked
    // for outside the writing of a module (a paramset, a test of one statement).
    ModuleCodeGen* generator() const { return generator_; }

    CWriter& out() { return out_; }
    std::string& text() { return out_.text(); }

private:
    EmitBlock block_;
    ModuleCodeGen* generator_;
    CWriter out_;
};

// The block the module's code generator is writing now (a function body when there is no
// module), for the emitters that are not handed a context.
EmitBlock currentEmitBlock(const ModuleRep* module);

// Makes the module's code generator write the given block until it goes out of scope, and puts
// back the block it wrote before on every way out.
class EmitBlockScope {
public:
    EmitBlockScope(ModuleRep& module, EmitBlock block);
    ~EmitBlockScope();
    EmitBlockScope(const EmitBlockScope&) = delete;
    EmitBlockScope& operator=(const EmitBlockScope&) = delete;

private:
    ModuleRep& module_;
    bool saved_;
};

} // namespace VLX
