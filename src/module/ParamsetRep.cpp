// A paramset as the parser files it and its elaboration: declarations, the hierarchical system
// parameters, the parameter checks, the symbol table and the binding of its statements.
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TreeHost.h"
#include "module/ParamsetRep.h"

#include "ast/expr/GenericExpr.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/ParamsetImportVal.h"
#include "ast/expr/RealConst.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/DeclarationItem.h"
#include "ast/stmt/ParamsetAssignStmnt.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/TopStmntContainer.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// Turns a parsed paramset into a symbol table and checked statements. The constructor takes over
// the parsed lists, and elaborate works through them in a fixed order: declarations, system
// parameters, parameter checks, statements. Variables and parameters alike enter symbols_ through
// defineSymbol, which refuses a second use of a name, and the C names are later read from that
// table. outvarDependent_ holds the variables whose value comes from an imported one, updated and
// queried assignment by assignment, so statement order matters.
SourceLocation firstStatementLocation(const ParamsetStatementList* statements)
{
    if (statements == nullptr || statements->empty() || statements->front() == nullptr)
        return SourceLocation();
    return statements->front()->location();
}

// The hierarchical system parameters in the order they are added.
constexpr const char* kParamsetSystemParams[] = {
    "$mfactor", "$angle", "$hflip", "$vflip", "$xposition", "$yposition"};

// A range bound is acceptable when it is infinite or static.
bool acceptableBound(const GenericExpr* bound)
{
    // A missing bound passes as well, so callers need not test for null first.
    return bound == nullptr || bound->infinitySign() != 0 || bound->isStatic();
}

// Whether the statement stands directly in its tree's top container.
bool isAtContainerTop(const StatementRep& statement)
{
    // A statement with no parent counts as not at the top.
    const StatementRep* up = statement.parentStatement();
    return up != nullptr && up->statementKind() == StmtKind::TopContainer;
}

} // namespace

// Defined here, where TopStmntContainer is a complete type; deleting it through an incomplete one
// would be undefined.
void ParamsetRep::ContainerDeleter::operator()(TopStmntContainer* container) const
{
    delete container;
}

// Takes ownership of both lists, which the destructor frees. With no first statement the location
// is a default one.
ParamsetRep::ParamsetRep(TreeHost* context, int fileId, const char* name, const char* moduleName,
    ItemList* declarations, ParamsetStatementList* statements, int index)
    : DeclItem(context, name, nullptr, firstStatementLocation(statements)), fileId_(fileId),
      index_(index), moduleName_(moduleName), statements_(statements), declarations_(declarations)
{
}

// The statement list holds raw pointers, so each statement is deleted before the list itself.
ParamsetRep::~ParamsetRep()
{
    deleteItemList(declarations_);
    if (statements_ != nullptr) {
        for (StatementRep* statement : *statements_) delete statement;
        delete statements_;
    }
}

// The statements come last because they are checked against the container and the symbols that the
// earlier steps set up.
void ParamsetRep::elaborate()
{
    if (declarations_ != nullptr)
        for (DeclarationItem* item : *declarations_)
            if (item != nullptr) item->declareInParamset(this);
    // Appended before the checks, so the system parameters are checked and given symbols in the
    // same loop as the declared ones.
    addSystemParameters();
    for (auto& param : params_) checkParam(*param);
    container_.reset(new TopStmntContainer(context(), location(), 0, this));
    if (statements_ != nullptr)
        for (StatementRep* statement : *statements_)
            if (statement != nullptr) statement->checkInParamset(this, container_.get(), nullptr);
}

// Only files the parameter. Its symbol is entered later by checkParam, so a duplicate name is
// reported there and not here.
void ParamsetRep::addParam(const char* name, std::unique_ptr<GenericExpr> defaultValue,
    std::unique_ptr<ValueRangeList> valueRanges, int typeCode, int local)
{
    // Tested before the move below, which leaves valueRanges empty.
    if (local && valueRanges) ++localRangedCount_;
    auto param = std::make_unique<ParamsetParam>();
    param->name = name;
    param->defaultValue = std::move(defaultValue);
    param->ranges = std::move(valueRanges);
    param->type = typeCode;
    param->owner = this;
    params_.push_back(std::move(param));
}

// Unlike a parameter, a variable gets its symbol at once, so it is already in the table when the
// parameter defaults are bound. Only one with attributes is recorded as an output variable.
void ParamsetRep::addVariable(const char* name, int kind, const AttributeList& attributes)
{
    defineSymbol(name, kind);
    if (!attributes.empty()) outputVariables_[name ? name : ""] = attributes;
}

void ParamsetRep::addIntegerVar(const char* name, const AttributeList& attributes)
{
    addVariable(name, SymbolInteger, attributes);
}

void ParamsetRep::addRealVar(const char* name, const AttributeList& attributes)
{
    addVariable(name, SymbolReal, attributes);
}

// Only queues the pair; no symbol is made for the alias here.
void ParamsetRep::addAliasParam(const char* alias, const char* target)
{
    aliasQueue_.emplace_back(alias, target);
}

void ParamsetRep::addSystemParameters()
{
    TreeHost* parse = context();
    // Without a tree host there are no settings to ask, and the full set is added.
    bool all = !parse || parse->session().options().settings().hierarchicalSystemParams();
    const SourceLocation at = parse && name() ? parse->nameLocation(name()) : location();
    auto real = [&](const char* text) { return new RealConst(parse, text, at, this); };
    auto integer = [&](int value) { return new IntegerConst(parse, value, at, this); };
    // Takes ownership of the raw value and ranges passed in.
    auto add = [&](const char* paramName, int type, GenericExpr* value, ValueRangeList* ranges) {
        auto param = std::make_unique<ParamsetParam>();
        param->name = paramName;
        param->defaultValue.reset(value);
        param->ranges.reset(ranges);
        param->type = type;
        param->owner = this;
        params_.push_back(std::move(param));
    };
    // A flip is -1 or 1: from [-1:1], zero excluded.
    auto flipRanges = [&]() {
        // Built anew on each call, since each flip parameter owns and frees its own list.
        auto* ranges = new ValueRangeList;
        ranges->push_back(std::make_unique<ValueRange>('[', integer(-1), integer(1), ']', true));
        ranges->push_back(std::make_unique<ValueRange>('[', integer(0), integer(0), ']', false));
        return ranges;
    };
    for (const char* paramName : kParamsetSystemParams) {
        std::string text = paramName;
        if (text == "$mfactor") {
            auto* ranges = new ValueRangeList;
            // Both ends are open, so 0 itself is refused.
            ranges->push_back(std::make_unique<ValueRange>(
                '(', real("0"), new RealInfinity(parse, at, this), ')', true));
            add(paramName, 2, real("1.0"), ranges);
            // With the setting off only $mfactor is added, which works because it stands first in
            // the table.
            if (!all) return;
        } else if (text == "$angle") {
            auto* ranges = new ValueRangeList;
            // Half open: 0 is allowed and 360 is not.
            ranges->push_back(std::make_unique<ValueRange>('[', real("0"), real("360"), ')', true));
            add(paramName, 2, real("0"), ranges);
        } else if (text == "$hflip" || text == "$vflip") {
            add(paramName, 1, integer(1), flipRanges());
        } else {
            add(paramName, 2, real("0"), nullptr);
        }
    }
}

// Binds the default and the bounds before testing them, then enters the symbol. While a default is
// being bound, the table therefore holds the variables and the earlier parameters but not the
// parameter itself.
void ParamsetRep::checkParam(ParamsetParam& param)
{
    GenericExpr* value = param.defaultValue.get();
    if (value != nullptr) value->bindInParamset(nullptr, this);
    // A missing default is refused too. The switch below reads value without a null test and
    // relies on this call not returning.
    if (value == nullptr || !value->isStatic())
        raiseErrorAtName(
            context(), param.name, VLX_MSG(InvalidNonStaticInitializationParameter), param.name);
    if (param.ranges) {
        for (const auto& range : *param.ranges) {
            if (range == nullptr) continue;
            if (range->low()) range->low()->bindInParamset(nullptr, this);
            // Both bounds may be the same expression, which must not be bound twice.
            if (range->high() && range->high() != range->low())
                range->high()->bindInParamset(nullptr, this);
            // Every paramset parameter is numeric: no bound is a string.
            if (!acceptableBound(range->low()) || !acceptableBound(range->high()) ||
                (range->low() && range->low()->valueType() == ValueString) ||
                (range->high() && range->high()->valueType() == ValueString))
                raiseErrorAtName(
                    context(), param.name, VLX_MSG(InvalidRangeSpecParameter), param.name);
        }
    }
    switch (param.type) {
    case 1:
        defineSymbol(param.name, SymbolIntegerParam);
        // A real default for an integer parameter draws only a warning, and the parameter stays an
        // integer.
        if (value->valueType() == ValueReal)
            warnAtName(
                context(), param.name, VLX_MSG(AttemptInitializeIntegerParameter), param.name);
        break;
    case 0:
        // A string value would make an integer parameter hold a string in C.
        if (value->valueType() == ValueString)
            raiseErrorAtName(context(), param.name, VLX_MSG(StringParametersNotSupported));
        // Type code 0 takes the type from the default: 2.5 makes a real parameter, 3 an integer
        // one.
        defineSymbol(
            param.name, value->valueType() == ValueReal ? SymbolRealParam : SymbolIntegerParam);
        break;
    default:
        defineSymbol(param.name, SymbolRealParam);
        break;
    }
}

// The table owns the symbol; the returned pointer is borrowed. A null name is filed under the
// empty key.
Symbol* ParamsetRep::defineSymbol(const char* name, int kind)
{
    std::string key = name ? name : "";
    if (symbols_.count(key) != 0)
        raiseErrorAtName(context(), name, VLX_MSG(SymbolBeingRedefined), key.c_str());
    SymbolNaming naming;
    // Without a tree host the naming keeps its default values.
    if (TreeHost* parse = context()) {
        Session& session = parse->session();
        naming.identifiers = &session.cIdentifiers();
        naming.mode = session.options().settings().mangleMode();
        naming.debug = session.options().settings().debugMangling();
        naming.console = session.console();
    }
    auto symbol =
        std::make_unique<Symbol>(naming, key, key, kind, nullptr, this, nullptr, nullptr, false);
    // Taken before the move hands the symbol to the table.
    Symbol* result = symbol.get();
    symbols_.emplace(key, std::move(symbol));
    return result;
}

Symbol* ParamsetRep::findSymbol(const std::string& key) const
{
    auto found = symbols_.find(key);
    return found == symbols_.end() ? nullptr : found->second.get();
}

int ParamsetRep::getSymbolKind(const char* name) const
{
    // Tested first because findSymbol takes a std::string, which cannot be built from null.
    if (name == nullptr) return 0;
    Symbol* symbol = findSymbol(name);
    return symbol ? symbol->kind() : 0;
}

// An unknown name comes back unchanged.
std::string ParamsetRep::cIdentifierOf(const std::string& key) const
{
    Symbol* symbol = findSymbol(key);
    return symbol ? symbol->cIdentifier() : key;
}

// Gives the C expression that reads the symbol, not just its identifier: an integer parameter with
// the identifier p becomes _inp[p].ival. Variables yield the bare identifier, and unknown names
// come back as given.
std::string ParamsetRep::getMangledSymbolName(const char* name, void*) const
{
    std::string key = name ? name : "";
    Symbol* symbol = findSymbol(key);
    if (symbol == nullptr) return key;
    const std::string& c = symbol->cIdentifier();
    switch (symbol->kind()) {
    case SymbolRealParam:
        return "_inp[" + c + "].dval";
    case SymbolIntegerParam:
        return "_inp[" + c + "].ival";
    case SymbolOutputParam:
        // The symbol kind does not tell real from integer here, so realOutputParams_ chooses the
        // member.
        return "outputParamVals[" + c + "]" +
            (realOutputParams_.count(key) != 0 ? ".dval" : ".ival");
    case SymbolImportedOutvar:
        return "importedModuleVars[" + c + "]";
    default:
        return c;
    }
}

// Records whether an assignment makes the variable depend on an imported value. The search looks
// for import nodes in the assigned expression.
void ParamsetRep::trackOutvarDependence(
    StatementRep* statement, const char* name, GenericExpr* value)
{
    std::string key = name ? name : "";
    ExprCollection imported;
    if (value != nullptr)
        value->collectMatching(imported, [](const GenericExpr& node, const ExprCollection&) {
            return dynamic_cast<const ParamsetImportVal*>(&node) != nullptr;
        });
    // Any assignment can add the mark, but only one at the top removes it. After v takes an
    // imported value, a nested v = 1 may not run and leaves the mark, while a top-level v = 1
    // clears it.
    if (!imported.empty())
        outvarDependent_.insert(key);
    else if (statement != nullptr && isAtContainerTop(*statement))
        outvarDependent_.erase(key);
}

// A marked variable may be used only in a plain assignment at the container's top. The order of
// the tests picks the message: a paramset assignment gets its own wherever it stands, and a nested
// statement is reported for its place before its kind is looked at.
void ParamsetRep::checkOutvarDependentUse(const char* name, StatementRep* statement)
{
    if (name == nullptr || outvarDependent_.count(name) == 0 || statement == nullptr) return;
    if (statement->statementKind() == StmtKind::ParamsetAssignment)
        raiseErrorAtName(context(), name, VLX_MSG(VariableCannotUsedParamset), name);
    if (!isAtContainerTop(*statement))
        raiseErrorAtName(context(), name, VLX_MSG(VariableDependsModuleOutvars), name);
    if (statement->statementKind() != StmtKind::Assignment)
        raiseErrorAtName(context(), name, VLX_MSG(VariableDependsModuleOutvarsUse), name);
}

} // namespace VLX
