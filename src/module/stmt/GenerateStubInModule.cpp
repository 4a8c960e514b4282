// How an old-style generate statement expands, in a module or in an analog function of one:
// calls in its body first, then the block of the body's copies that replaces the stub.
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/GenerateStubStmnt.h"
#include "ast/stmt/UnrollGenerate.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// The block of the body's copies that replaces the stub. The stub keeps its bounds and body,
// of which the expansion takes nothing, so the caller releases the replaced stub once: the
// keep flag is cleared.
StatementRep* expandOldStyleGenerate(GenerateStubStmnt& stub, ModuleRep* module, bool& keep)
{
    StatementRep* expansion = expandGenerateStatement(stub.context(), stub.indexName(),
        stub.start(), stub.stop(), stub.step(), stub.body(), module);
    keep = false;
    return expansion;
}

} // namespace

StatementRep* GenerateStubStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    if (body_ != nullptr) {
        StatementRep* old = body_;
        StatementRep* result = old->expandCallsInFunction(function, keep);
        // The stub takes the new body before the old one goes, so it never holds a freed body.
        body_ = result;
        if (result != old && !keep) delete old;
        adopt(body_);
    }
    return expandOldStyleGenerate(*this, enclosingModule(function), keep);
}

StatementRep* GenerateStubStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    if (body_ != nullptr) {
        StatementRep* old = body_;
        StatementRep* result = old->expandCallsInModule(module, keep);
        body_ = result;
        if (result != old && !keep) delete old;
        adopt(body_);
    }
    return expandOldStyleGenerate(*this, module, keep);
}

} // namespace VLX
