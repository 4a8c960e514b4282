// A paramset: the parameters, variables and statements that configure a module, as the parser
// files it in the design, elaborates it and, after the unit is parsed, stores its C text.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ast/expr/AttributeList.h"
#include "ast/expr/ValueRange.h"
#include "ast/stmt/DeclarationItem.h"
#include "driver/ground/DeclItem.h"
#include "module/HeldDeclarationParts.h"
#include "module/Symbol.h"

class WorkDatabase;

namespace VLX {

class GenericExpr;
class ParamsetRep;
class StatementRep;
class TopStmntContainer;

// A paramset's statements in source order; the paramset owns them.
using ParamsetStatementList = std::vector<StatementRep*>;

// One declared or system parameter of a paramset.
struct ParamsetParam {
    const char* name = nullptr; // interned
    std::unique_ptr<GenericExpr> defaultValue;
    std::unique_ptr<ValueRangeList> ranges; // none when the parameter has no ranges
    int type = 0; // 0 untyped, 1 integer, 2 real
    ParamsetRep* owner = nullptr;

    // "if(!_gvn[C]) M = D;"
    std::string defaultAssignment() const;
    // "if(!(R1 && R2 ...)) { ... return; }"; empty without ranges.
    std::string rangeCheck() const;
};

class ParamsetRep : public DeclItem {
public:
    using DeclItem::DeclItem;
    // The parser's paramset: the two lists pass into the paramset's ownership; it is located
    // at its first statement.
    ParamsetRep(TreeHost* context, int fileId, const char* name, const char* moduleName,
        ItemList* declarations, ParamsetStatementList* statements, int index);
    ~ParamsetRep() override;

    bool isParamset() const override { return true; }
    ParamsetRep* asParamset() override { return this; }
    // The C storage text of a symbol of the paramset.
    std::string getMangledSymbolName(const char* symbol, void*) const override;
    int getSymbolKind(const char* name) const override;

    int fileId() const { return fileId_; }
    const char* moduleName() const { return moduleName_; }
    int index() const { return index_; }
    const ItemList* declarations() const { return declarations_; }
    const ParamsetStatementList* statements() const { return statements_; }
    TopStmntContainer* container() const { return container_.get(); }

    // Declares the items, adds the system parameters, checks the parameters and binds the
    // statements.
    void elaborate();

    Symbol* findSymbol(const std::string& key) const override;
    // A new symbol of the kind; a name already defined is an error at the name.
    Symbol* defineSymbol(const char* name, int kind);
    const std::map<std::string, std::unique_ptr<Symbol>>& symbols() const { return symbols_; }

    // A parameter with type code 0 untyped, 1 integer or 2 real (params() counts them).
    virtual void addParam(const char* name, std::unique_ptr<GenericExpr> defaultValue,
        std::unique_ptr<ValueRangeList> valueRanges, int typeCode, int local);
    // A variable; with attributes it is an output variable.
    virtual void addIntegerVar(const char* name, const AttributeList& attributes);
    virtual void addRealVar(const char* name, const AttributeList& attributes);
    virtual void addAliasParam(const char* alias, const char* target);
    const std::vector<std::unique_ptr<ParamsetParam>>& params() const { return params_; }
    int localRangedCount() const { return localRangedCount_; }
    const std::vector<std::pair<const char*, const char*>>& aliasQueue() const
    {
        return aliasQueue_;
    }
    bool isOutputVariable(const std::string& name) const
    {
        return outputVariables_.count(name) != 0;
    }
    // Output parameters (by key) whose assigned value is real; the assignment check adds.
    std::set<std::string>& realOutputParams() { return realOutputParams_; }

    // Outvar dependence of variables: tracked at assignments, checked at every use.
    void trackOutvarDependence(StatementRep* statement, const char* name, GenericExpr* value);
    virtual void checkOutvarDependentUse(const char* name, StatementRep* statement);

    // Writes the paramset's C text and stores it with its table entry in the work database.
    // The C text is the code generator's (codegen/ParamsetCText.cpp).
    void generateAndStore(WorkDatabase& database);
    // The section writers append their section to the text.
    void writeEnums(std::string& text) const;
    void writeParamDescriptors(std::string& text) const;
    void writeImportList(std::string& text) const;
    void writeOutVarDescriptors(std::string& text) const;
    void writeEvalFunction(std::string& text) const;
    void writeComputeOutVarFunction(std::string& text) const;
    void writeTableEntry(std::string& text) const;
    // The C identifier of a symbol of the paramset; the name itself when there is none.
    std::string cIdentifierOf(const std::string& key) const;

private:
    void addSystemParameters();
    void checkParam(ParamsetParam& param);
    void addVariable(const char* name, int kind, const AttributeList& attributes);
    // Symbols other than $mfactor in key order, with $mfactor first.
    std::vector<const Symbol*> symbolsMfactorFirst() const;
    void writeLocalVariables(std::string& text) const;
    void writeInputSetup(std::string& text) const;
    void writeStatements(std::string& text) const;
    void writeParamDescriptorRow(
        const Symbol& symbol, std::string& inputs, std::string& outputs) const;
    void writeOutputParamResets(std::string& text) const;

    HeldDeclarationParts held_;
    int fileId_ = 0;
    int index_ = 0;
    const char* moduleName_ = nullptr;
    ParamsetStatementList* statements_ = nullptr;
    std::map<std::string, std::unique_ptr<Symbol>> symbols_;
    std::vector<std::pair<const char*, const char*>> aliasQueue_;
    int localRangedCount_ = 0;
    std::vector<std::unique_ptr<ParamsetParam>> params_;
    std::map<std::string, AttributeList> outputVariables_;
    std::set<std::string> realOutputParams_;
    std::set<std::string> importedVars_;
    std::set<std::string> outvarDependent_;
    ItemList* declarations_ = nullptr;
    struct ContainerDeleter {
        void operator()(TopStmntContainer* container) const;
    };
    std::unique_ptr<TopStmntContainer, ContainerDeleter> container_;
};

} // namespace VLX
