// An analog function: a scope of its own holding its return variable, arguments, locals and
// arrays. Names it does not declare are asked of its module, which shows only its parameters.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ast/stmt/FunctionItem.h"
#include "ast/stmt/StatementRep.h"
#include "driver/ground/TopItem.h"
#include "module/Symbol.h"

namespace VLX {

class ModuleCodeGen;
class ModuleRep;
class StatementRep;
class TempNameRegistry;
class UserFunctionCall;
class VarDepState;

class AnalogFunctionSpec : public TopItem {
public:
    // Declares the return variable, the locals and then the arguments with every declaration
    // check; takes the body over. Of the items only the array range lists are kept (by
    // reference). Return type 0 real, 1 integer.
    AnalogFunctionSpec(TreeHost* context, const char* name, const FunctionItemList& items,
        StatementRep* body, int returnType, ModuleRep* module, const SourceLocation& location);
    // A function scope without declarations.
    AnalogFunctionSpec(
        TreeHost* context, const char* name, TopItem* parent, const SourceLocation& location);
    ~AnalogFunctionSpec() override;

    SourceLocation location() const override;
    bool isAnalogFunction() const override { return true; }
    AnalogFunctionSpec* asAnalogFunction() override { return this; }
    std::string getMangledSymbolName(const char* symbol, void* further) const override;
    int getSymbolKind(const char* name) const override;
    int arraySize(const char* name) const override;
    // The states belong to the function; the caller must not delete them.
    VarDepState* cloneVarDepState(const VarDepState* state) override;
    VarDepState* newVarDepState(TempNameRegistry* registry, const VarDepState* copyFrom) override;
    // The temporaries and derivative names the function's body declares; the registry is made
    // on the first request by the code generator, which owns its type
    // (codegen/expr/AnalogFunctionSpecRegistry.cpp).
    TempNameRegistry* scopeNameSets() override;

    // The function's module; a function without one is an internal error.
    ModuleRep& owningModule() const;
    // The kind of a name the function declares itself; 0 for others.
    virtual int ownSymbolKind(const char* name) const;
    // The function's symbol, else the module's; null when neither has one.
    Symbol* findVariable(const std::string& name) const;
    virtual bool isBiasDependentArgument(const std::string& name) const
    {
        return biasDependentArguments_.count(name) != 0;
    }

    // Enters a name into the variable table; "Symbol '%s' being redefined." when present. A
    // non-zero flag marks the symbol as a temporary of an inline expansion.
    std::string declareSymbol(const char* name, int kind, int expansionFlag);
    // The variable table in byte-wise name order.
    const std::map<std::string, std::unique_ptr<Symbol>>& variables() const { return variables_; }
    // True when the function declares an array of the name (arguments, locals and the arrays
    // that expansions declared in it).
    bool declaresArray(const std::string& name) const { return arrays_.count(name) != 0; }
    std::string declareRealArrayLocal(const char* name, RangeList* ranges);
    std::string declareIntArrayLocal(const char* name, RangeList* ranges);

    int returnType() const { return returnType_; }
    const std::vector<std::string>& argumentNames() const { return argumentNames_; }
    // The kind of the argument at the position (below the argument count).
    int argumentKind(size_t position) const;
    // "input", "output" or "inout"; empty for a name that is not an argument.
    std::string argumentDirection(const std::string& name) const;
    // The range list of a function array (the name must be one).
    RangeList* findLocal(const std::string& name) const { return arrays_.at(name); }
    // (name, is real) of the real and integer arrays that are not input arguments.
    std::set<std::pair<std::string, bool>> arrayLocals() const;
    bool isCallable() const { return !notCallable_; }
    bool usesRandom() const { return usesRandom_; }
    void markUsesRandom() { usesRandom_ = true; }
    bool hasSideEffects() const { return hasSideEffects_; }
    void markHasSideEffects() { hasSideEffects_ = true; }
    // A function with a system task in its body: its calls are never invariant.
    void markHasSystemTask() { hasSideEffects_ = true; }
    int limiterFlag() const { return limiterFlag_; }
    void setLimiterFlag() { limiterFlag_ = 1; }
    StatementRep* body() const { return body_.get(); }
    // The expanded body replaces the body (which is deleted).
    void replaceBody(StatementRep* body) { body_.reset(body); }

    // The module's end-of-module steps for the function: the calls of the body that are to be
    // expanded are expanded, the body is checked and bound in the function's context with its
    // array bounds; later the call sites are examined, and the body's data flow runs and its
    // load code is written (deriv/AnalogFunctionCallSites.cpp).
    void checkBody();
    void checkCallSites();
    void analyzeBody();

    // Calls of this function, in binding order; each call adds itself when it is bound.
    void addCallSite(UserFunctionCall* call) { callSites_.push_back(call); }
    const std::vector<UserFunctionCall*>& callSites() const { return callSites_; }
    // The analog functions whose bodies call this one, in name order; with checkCallSites in
    // AnalogFunctionCallSites.cpp.
    std::vector<AnalogFunctionSpec*> callingFunctions() const;

    // The block that call expansion copies into each caller: the begin marker, the resets of
    // the output arguments (in name order) and of the return variable, a copy of the body and
    // the exit marker. Made on the first request; later requests give the same block.
    StatementRep* expandInline();
    // The cached inline expansion of the body (owned); none until it is first made.
    StatementRep* inlineExpansion() const { return inlineExpansion_.get(); }
    void setInlineExpansion(StatementRep* block) { inlineExpansion_.reset(block); }
    bool bodyFinished() const { return bodyFinished_; }
    void markBodyFinished() { bodyFinished_ = true; }
    bool callSitesAnalysed() const { return callSitesAnalysed_; }
    void markCallSitesAnalysed() { callSitesAnalysed_ = true; }
    // A real input argument that receives a solution-dependent value at some call site.
    void addBiasDependentArgument(const std::string& name, int position)
    {
        biasDependentArguments_.insert(name);
        biasDependentPositions_.insert(position);
    }
    const std::set<int>& biasDependentPositions() const { return biasDependentPositions_; }
    const std::string& codeText() const { return codeText_; }
    void setCodeText(const std::string& text) { codeText_ = text; }
    // The root container of the body (owned); none until the body is checked.
    StatementRep* topContainer() const { return topContainer_.get(); }
    void setTopContainer(StatementRep* container) { topContainer_.reset(container); }
    size_t ownedStateCount() const { return ownedStates_.size(); }

    // The C functions of a callable function. The headers set the text to the prototype
    // without ";"; the bodies set it to the whole function, written for the generator of the
    // function's module.
    void emitDerivFunctionHeader(std::string& text) const;
    void emitDerivFunctionBody(std::string& text, ModuleCodeGen& generator);
    void emitRhsFunctionHeader(std::string& text) const;
    void emitRhsFunctionBody(std::string& text, ModuleCodeGen& generator);
    void emitScalarDerivHeader(std::string& text) const;
    void emitScalarDerivBody(std::string& text) const;
    // Raise "String variables are not supported in limiting functions." for an argument that
    // is neither a real nor an integer input.
    void emitLimitWrapperHeader(std::string& text) const;
    void emitLimitWrapperBody(std::string& text) const;
    // Appends the export wrapper.
    void emitExportWrapper(std::string& text) const;
    // The name of one of the function's C functions: the prefix, the module's C name and the
    // function's name in its C form.
    std::string cFunctionName(const char* prefix) const;
    // Appends the declarations that open the body of "_fn_": temporaries, locals, derivative
    // arrays and the bound lists of the local arrays.
    void emitLocalDeclarations(std::string& text) const;
    // The statements that create the instance's copies of the local arrays.
    std::string emitArrayCreation() const;
    // The parameter pointers that a call in the body passes on to the value-only function of
    // its callee. The value-only function may run without an instance (an exported call gives
    // the model's parameters instead), so while its body is written the calls pass on the
    // pointers it received; the other bodies run with an instance and pass none.
    const char* valuePointersArgument() const { return writingValueOnlyBody_ ? "valuePtrs" : "0"; }
    // Names in byte-wise order with their kinds, and the order in which they were declared.
    const std::vector<std::string>& declarationOrder() const { return declarationOrder_; }
    // The C form of a name the function declares, for the C names built from it (the
    // temporaries of an inline expansion): the name itself when it is a C identifier; for an
    // escaped name, its valid C form, made unique among the function's names in declaration
    // order.
    std::string cNameTextOf(const std::string& name) const;
    // The unknown that a real input argument stands for in the derivatives of the function's
    // body ("<variable>_d<unknown>"): the argument's C form, with the first free numeric suffix
    // where another argument has it already or where some variable of the function is named
    // "..._d<unknown>" already. An internal error for a name that is no argument.
    const std::string& argumentUnknown(const std::string& argument) const;

private:
    // The parts the function holds out of line, so that this header stays free of their types:
    // the name registry, made by the code generator, and the data-flow states, made by the data
    // flow; each pointer brings its deleter from where it was made, as the module's states do.
    std::shared_ptr<TempNameRegistry> temporaries_;
    void declareItems(const FunctionItemList& items);
    // Pieces of the C texts.
    std::string cIdentifierOf(const std::string& name) const;
    std::string argumentParameterText(size_t position) const;
    std::string argumentListText() const;
    std::string resultTypeText() const;
    std::string returnVariable() const;
    void emitLocalVariableDeclarations(std::string& text) const;
    // The counters of the body's repeat loops (numbered in the module's series).
    void emitRepeatCounterDeclarations(std::string& text) const;
    void emitArrayBoundLists(std::string& text) const;
    [[noreturn]] void raiseStringInLimiter() const;

    int returnType_ = 0;
    std::map<std::string, std::unique_ptr<Symbol>> variables_;
    std::vector<std::string> declarationOrder_;
    std::vector<std::string> argumentNames_;
    std::map<std::string, std::string> directions_;
    std::unique_ptr<StatementRep> body_;
    std::set<std::string> biasDependentArguments_;
    std::map<std::string, RangeList*> arrays_;
    bool notCallable_ = false;
    bool writingValueOnlyBody_ = false;
    bool usesRandom_ = false;
    bool hasSideEffects_ = false;
    int limiterFlag_ = 0;
    std::unique_ptr<StatementRep> inlineExpansion_;
    bool bodyFinished_ = false;
    std::vector<UserFunctionCall*> callSites_; // not owned
    bool callSitesAnalysed_ = false;
    std::set<int> biasDependentPositions_;
    std::string codeText_;
    // argumentUnknown's answers, made on the first request.
    mutable std::map<std::string, std::string> argumentUnknowns_;
    std::vector<std::shared_ptr<VarDepState>> ownedStates_;
    std::unique_ptr<StatementRep> topContainer_;
};

// The private-data member that holds a function's local array: "_fnarr_" + function + "_" +
// array, with any character that cannot stand in a C identifier encoded as "_x" and two hex
// digits.
std::string functionArrayMemberName(const std::string& function, const std::string& array);
// The module's texts of its analog functions, in name order: the prototypes of the header
// part, and the functions with the export table of the body part.
void appendAnalogFunctionPrototypes(const ModuleRep& module, std::string& text);
void appendAnalogFunctions(ModuleCodeGen& generator, std::string& text);

// Services of the calls and tasks inside a function body.
// The module's next $fopen descriptor number.
int allocateFileDescriptorIndex(AnalogFunctionSpec* function);
// Marks the function as using random numbers and gives the module's next seed number.
int allocateRandomSeedIndex(AnalogFunctionSpec* function, bool seedIsVariable);
// Marks the module as using $fscanf or $sscanf; gives the module.
ModuleRep* markModuleUsesScanf(AnalogFunctionSpec* function);

} // namespace VLX
