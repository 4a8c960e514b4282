// How a module becomes C text, stage by stage:
//
//   source -> tokens -> AST -> declared module -> checked module -> derivatives -> C -> stored text
//
// The first two stages run as the file is read; the grammar action at `endmodule` makes the
// module record and calls finishModule, which runs the stages up to the C text in their fixed
// order (later steps read what earlier ones leave) and advances the module's stage
// (module/ModuleStage.h) as it goes. It stands above every stage it runs: nothing below calls
// it. The text is stored with the rest of the design at the end of the compilation unit.
#include "driver/ground/TreeHost.h"
#include "pipeline/FinishModule.h"

#include "codegen/ModuleCodeGen.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "module/Branch.h"
#include "module/CompletionRecords.h"
#include "module/Design.h"
#include "module/ModuleDescriber.h"
#include "module/ModuleRep.h"

namespace VLX {

CompletionRecords finishModule(ModuleRep& module)
{
    // Source -> tokens: the scanner (src/lexer) has read the module's text, macros expanded and
    // files included, as tokens.
    // Tokens -> AST: the grammar actions (src/parser) have built the module's items, statements
    // and expressions (src/ast) from the tokens; the `endmodule` action holds them in the module.

    // AST -> declared module: the header parameters and ports, the system parameters and the
    // items are declared into the module; overrides, ranges, defparams, aliases and the child
    // instances are checked.
    module.processDefparams();
    module.enterStage(ModuleStage::declared);

    // Declared module -> checked module -> derivatives -> C (completeModule below). With the
    // interface description asked for, it is gathered from the declarations now and written
    // after the completion, with the variables of the named blocks that the completion enters;
    // a module that fails to complete still gets the description of its declarations.
    TreeHost* context = module.context();
    if (!context || !context->session().createVerilogXml()) return module.completeModule();
    Design* design = context->design();
    if (!design)
        raiseCompileError(module.headerLocation(), VLX_MSG(InternalNoDesignHoldsModule),
            module.name() ? module.name() : "");
    std::unique_ptr<ModuleDescriber::InterfaceDescription> description =
        design->describer(module).gatherInterface(module);
    CompletionRecords records;
    try {
        records = module.completeModule();
    } catch (...) {
        description->write();
        throw;
    }
    description->addNamedBlockVariables();
    description->write();

    // C -> stored text: Design::storeAll puts the structure text and the C text into the work
    // database when the compilation unit ends (ModuleRep::store, in StoreDesign.cpp).
    return records;
}

CompletionRecords ModuleRep::completeModule()
{
    // What a step decides for a later one it returns as a record (module/CompletionRecords.h),
    // which is handed on here to the steps that read it.
    CompletionRecords records;
    // A completion that fails ends all the same: from then on the branches keep no answers.
    try {
        const CompilerSettings* settings =
            context() ? &context()->session().options().settings() : nullptr;

        // Checked module: the analog functions and blocks (call expansion, context checks),
        // the branch table, the dependency and definition analyses, the operators and the
        // memory states. The steps are in module/ModuleCompletion.cpp, ModuleBranches.cpp and
        // ModuleAnalyses.cpp; the dependency analysis and the data-flow steps in
        // deriv/ModuleRepDataFlow.cpp, the operator checks in functions/, the order of the
        // analog functions and the analysis of their call sites and bodies in
        // deriv/AnalogFunctionCallSites.cpp, those of the block cache in
        // deriv/ModuleRepBlockCacheSteps.cpp. The block cache's switch, started from the
        // setting and turned off by time-varying constructs, decides whether the block cache
        // is prepared; the checked order of the analog functions is the order their bodies
        // are analysed in. The other records (the branches' census, numbers and structural
        // shorts, the given-flag bits, the memory states) tell what the module now holds for
        // the text.
        records.blockCacheSwitch = startInvarianceOptimisation(settings);
        convertVerilogInitialBlocks();
        checkAnalogFunctions();
        checkAnalogInitialBlock();
        records.branchPathCensus = checkAnalogBlock();
        bindDeferredExpressions();
        if (context() && context()->session().allCurrentsForOutput()) createPortBranches();
        records.branchNumbering = numberBranches();
        markVectorElementBranches();
        checkBranchAccesses();
        analyseDependencies();
        uncountDigitalSymbols();
        records.structuralBranches = findStructuralBranches();
        scanAnalogBlockExpressions();
        checkOperators();
        records.givenFlagBits = assignGivenFlagBits();
        records.analogFunctionOrder = checkAnalogFunctionOrder();
        analyseAnalogFunctionBodies(records.analogFunctionOrder);
        noteFunctionBehaviour();
        records.blockCacheSwitch = reportTimeVarying(records.blockCacheSwitch);
        records.memoryStateClasses = classifyMemoryStates();
        records.blockCachePlan = prepareBlockCache(records.blockCacheSwitch);
        dropBranchGroundNodes();

        // From here on the branches, their nodes and the data flow stay as they are: each
        // branch keeps the first answer to whether it is statically shorted, which the
        // equations, the branch counters and the text ask for again and again.
        enterStage(ModuleStage::checked);

        // Derivatives: the Jacobian entries of the branches' equations and of the analog
        // operators, from the dependencies found above (src/deriv; the derivative expressions
        // themselves are written with the C text). The -Xinfo summary is in ModuleSummary.cpp.
        registerBranchEquations();
        enterStage(ModuleStage::derived);
        if (settings && settings->outputModuleSummary()) printSummary();

        // C: the evaluation-optimisation decision, the branch counters and the static
        // initial-block check that the text reads, then the text itself (src/codegen), which
        // the module keeps for the store and the describer.
        records.evalOptDecision = decideEvalOptimisation();
        records.branchKindCensus = countBranchKinds();
        if (isCompactModel()) checkStaticInitialBlock();
        if (settings) adoptGeneratedText(VLX::generateCText(*this, *settings));
        enterStage(ModuleStage::completed);
    } catch (...) {
        if (stage() < ModuleStage::completed) enterStage(ModuleStage::completed);
        throw;
    }
    return records;
}

} // namespace VLX
