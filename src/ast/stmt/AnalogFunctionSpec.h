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
#include "driver/TopItem.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"

namespace VLX {

class ModuleRep;
class StatementRep;

class AnalogFunctionSpec : public TopItem {
public:
    // Declares the return variable, the locals and then the arguments with every declaration
    // check; takes the body over. Of the items only the array range lists are kept (by
    // reference). Return type 0 real, 1 integer.
    AnalogFunctionSpec(ParseContext* context, const char* name, const FunctionItemList& items,
        StatementRep* body, int returnType, ModuleRep* module, const SourceLocation& location);
    // A function scope without declarations.
    AnalogFunctionSpec(
        ParseContext* context, const char* name, TopItem* parent, const SourceLocation& location);
    ~AnalogFunctionSpec() override;

    SourceLocation location() const override;
    bool isAnalogFunction() const override { return true; }
    std::string getMangledSymbolName(const char* symbol, void* further) const override;
    int getSymbolKind(const char* name) const override;
    int arraySize(const char* name) const override;

    // The kind of a name the function declares itself; 0 for others.
    virtual int ownSymbolKind(const char* name) const;
    // The function's symbol, else the module's; null when neither has one.
    virtual Symbol* findVariable(const std::string& name) const;
    virtual bool isBiasDependentArgument(const std::string& name) const
    {
        return biasDependentArguments_.count(name) != 0;
    }

    // Enters a name into the variable table; "Symbol '%s' being redefined." when present.
    std::string declareSymbol(const char* name, int kind, int expansionFlag);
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
    bool hasSideEffects() const { return hasSideEffects_; }
    void markHasSideEffects() { hasSideEffects_ = true; }
    int limiterFlag() const { return limiterFlag_; }
    void setLimiterFlag() { limiterFlag_ = 1; }
    StatementRep* body() const { return body_.get(); }
    // Names in byte-wise order with their kinds, and the order in which they were declared.
    const std::vector<std::string>& declarationOrder() const { return declarationOrder_; }

private:
    void declareItems(const FunctionItemList& items);

    int returnType_ = 0;
    std::map<std::string, std::unique_ptr<Symbol>> variables_;
    std::vector<std::string> declarationOrder_;
    std::vector<std::string> argumentNames_;
    std::map<std::string, std::string> directions_;
    std::unique_ptr<StatementRep> body_;
    std::set<std::string> biasDependentArguments_;
    std::map<std::string, RangeList*> arrays_;
    bool notCallable_ = false;
    bool usesRandom_ = false;
    bool hasSideEffects_ = false;
    int limiterFlag_ = 0;
};

} // namespace VLX
