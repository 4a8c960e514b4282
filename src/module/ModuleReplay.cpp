// The end of a module: its header parameters, header ports, system parameters and items are
// declared into it in a fixed order, then control-parameter overrides, port ranges, generate
// regions, defparams, vector bounds, alias parameters and the child instances with their
// parameter lists and connected nets are checked. Also the module's digital registers and its
// child-instance records.
#include <cstdlib>
#include <cstring>

#include "ast/expr/ConnTerm.h"
#include "ast/expr/FoldedInteger.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/IdentifierOrOverride.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/InitDeclSpec.h"
#include "ast/stmt/NamedBlock.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/CompilerSettings.h"
#include "driver/ground/Diagnostics.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleInstanceRecords.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Building a std::string from a null pointer is undefined, so names and paths pass through here
// before they become map keys or message arguments; null and "" become the same key.
const char* replayTextOf(const char* text)
{
    return text ? text : "";
}

// checkInstanceParameters uses this to find named values that are nothing but the name of an array
// parameter: those are kept as a name and not bound as an expression.
bool isArrayParameterKind(int kind)
{
    return kind == SymbolIntArrayParam || kind == SymbolRealArrayParam;
}

// Gate of checkConnectionNet. SymbolRegPort is not in the list, so a net that declareNetOrReg has
// turned into a port register is not checked there.
bool isRegKind(int kind)
{
    return kind == SymbolReg || kind == SymbolRegVector || kind == SymbolRegArray ||
        kind == SymbolRegVector2;
}

// Declares the directions, nets and registers a header node of the declaration form carries;
// nodes of a plain port list carry none.
void declarePortNode(ModuleRep& module, const PortNode& node)
{
    // Members are declared before the node itself, and each carries its own type, direction and
    // range.
    if (node.members != nullptr)
        for (const PortNode* member : *node.members)
            if (member != nullptr) declarePortNode(module, *member);
    // A type below 2 declares no net or register here, so the direction carries the range itself.
    if (node.type < 2) {
        if (node.direction != PortDirNone)
            module.declarePortDirection(node.name, node.direction, node.range);
        return;
    }
    // Header nodes bring no attributes and stand in no named block, hence the empty list and the
    // null blocks below.
    AttributeList attributes;
    if (node.range != nullptr)
        module.addRegArray(node.name, node.type, node.range, nullptr, attributes, nullptr);
    else
        module.declareNetOrReg(node.name, node.type, attributes, nullptr, false);
    // The range is left out here because addRegArray above has already received it.
    if (node.direction != PortDirNone)
        module.declarePortDirection(node.name, node.direction, nullptr);
}

// Enters every net name of a port expression as a header port.
void addPortNames(ModuleRep& module, const PortNode& node)
{
    // The walk is depth first: a node's own name, then its members from left to right, then the
    // inner expression. Header ports are therefore entered in reading order, and a nested
    // expression contributes each net it names.
    if (node.name != nullptr && node.name[0] != '\0') module.addHeaderPort(node.name);
    if (node.members != nullptr)
        for (const PortNode* member : *node.members)
            if (member != nullptr) addPortNames(module, *member);
    if (node.inner != nullptr) addPortNames(module, *node.inner);
}

// The joined defparam target: the name parts separated by a blank.
std::string joinedPath(const NameList* path)
{
    // Used for message text only: the parts "top", "x1" and "r" give "top x1 r". A null path gives
    // an empty text.
    std::string text;
    if (path == nullptr) return text;
    for (const char* part : *path) {
        if (!text.empty()) text += ' ';
        text += replayTextOf(part);
    }
    return text;
}

// Single indices of a selection (a trailing part-select's two bounds not counted), and whether
// the selection ends in a part-select.
void countSelection(const SelectList* selection, size_t& indices, bool& partSelect)
{
    // The entry list holds a part-select's two bounds as its last two entries. With flags set, 3
    // entries mean 1 index and a part-select; without flags they mean 3 indices. The test for size
    // >= 2 keeps the unsigned subtraction from wrapping around.
    indices = 0;
    partSelect = false;
    if (selection == nullptr) return;
    partSelect = selection->flags() != 0;
    size_t size = selection->size();
    indices = partSelect ? (size >= 2 ? size - 2 : 0) : size;
}

} // namespace

// The order of the steps matters. Names are declared first, expressions are bound against them
// afterwards, and the child instances come last because their parameter values and nets may refer
// to anything declared before, alias parameters included.
void ModuleRep::processDefparams()
{
    if (paramPorts_ != nullptr)
        for (DeclarationItem* item : *paramPorts_)
            if (item != nullptr) item->declareInModule(this, nullptr);
    declareHeaderPortList();
    addSystemParameters();
    if (items_ != nullptr) {
        // Branch declarations and generate regions are held back. Branches are declared once
        // declareVectorPorts has settled which ports are vectors, and regions are attached after
        // that.
        for (DeclarationItem* item : *items_) {
            if (item == nullptr || item->isBranchDeclaration() || item->isGenerateRegion())
                continue;
            item->declareInModule(this, nullptr);
        }
    }
    // This is a second pass over the header: declareHeaderPortList entered the names, and this one
    // adds the directions, nets and registers given in the header itself.
    if (ports_ != nullptr)
        for (const PortNode* node : *ports_)
            if (node != nullptr) declarePortNode(*this, *node);
    // The override table is looked up by module name, so a module with neither name has nothing to
    // look up.
    if (plainName_ != nullptr || name() != nullptr) applyControlParamOverrides();
    if (ports_ != nullptr) {
        for (const PortNode* node : *ports_) {
            if (node == nullptr) continue;
            // For a named port the ranges belong to the inner expression; it is null when the port
            // connects to nothing, and then there is nothing to check.
            const PortNode* checked = node->named ? node->inner : node;
            if (checked != nullptr) checkPortRanges(checked);
        }
    }
    for (const NetDisciplineDecl& declaration : netDisciplineDecls_)
        for (GenericExpr* index : declaration.indices)
            if (index != nullptr) index->bindInModule(nullptr, this);
    declareVectorPorts();
    if (items_ != nullptr)
        for (DeclarationItem* item : *items_)
            if (item != nullptr && item->isBranchDeclaration())
                item->declareInModule(this, nullptr);
    {
        // Instances inside the regions take their generate numbers from 1.
        setGenerateInstanceCounter(1);
        // The destructor puts the counter back to 0 however the block is left, by an exception
        // too. addInstance reads generate number 0 as "outside any region" and only then rejects a
        // repeated instance name.
        struct ResetCounter {
            ModuleRep& module;
            ~ResetCounter() { module.setGenerateInstanceCounter(0); }
        } reset {*this};
        attachGenerateRegions();
    }
    // From here on the regions are attached, so defparams and instances they have added by now go
    // through the same checks as those of the module's own items.
    checkDefparams();
    for (auto& entry : instances_) entry.second->createImplicitConnectionNets();
    checkVectorBounds();
    addQueuedBranches();
    declareAliasParams();
    // One set serves the whole loop: it remembers across instances which shared parameter lists
    // have been bound.
    std::set<const void*> boundLists;
    for (auto& entry : instances_) checkInstanceParameters(*entry.second, boundLists);
}

void ModuleRep::addQueuedBranches()
{
    for (DeclarationItem* item : queuedBranchDecls_)
        if (item != nullptr) item->addBranches(this);
}

void ModuleRep::attachGenerateRegions()
{
    if (items_ == nullptr) return;
    for (DeclarationItem* item : *items_)
        if (item != nullptr && item->isGenerateRegion()) item->attachAtModuleLevel(this);
}

// Adds exactly one external connection per header position, empty positions included, so the index
// in externalConnections_ is the port's position. The header port names need not run in step with
// it: a port expression can enter several names, and an empty position enters none.
void ModuleRep::declareHeaderPortList()
{
    if (ports_ == nullptr) return;
    for (const PortNode* node : *ports_) {
        ExternalConnection connection;
        if (node == nullptr) {
            externalConnections_.push_back(connection);
            continue;
        }
        // The outer name becomes a SymbolNamedPort symbol and the connection's name, while the
        // header port names come from the nets of the inner expression.
        if (node->named) {
            defineScopedSymbol(node->name, SymbolNamedPort, nullptr, "", nullptr, false);
            if (node->inner != nullptr) {
                addPortNames(*this, *node->inner);
                connection.name = replayTextOf(node->name);
                connection.expression = node->inner;
            } else {
                // A named port without an expression enters an empty name and leaves its
                // connection empty; declareVectorPorts skips such names.
                addHeaderPort("");
            }
        } else if (node->direction != PortDirNone ||
            (node->range == nullptr && node->index == nullptr && node->members == nullptr)) {
            // A port declared in the header is listed by its name: the range of a declared
            // vector port is its declaration's, not a part of the port.
            addHeaderPort(node->name);
            connection.name = replayTextOf(node->name);
        } else {
            // Reached only without a direction and with a range, an index or members: the port is
            // an expression over nets, so its connection has an expression and no name.
            addPortNames(*this, *node);
            connection.expression = node;
        }
        externalConnections_.push_back(connection);
    }
}

// Turns the session's override texts for this module into constants in paramOverrides_. Without a
// context or an entry for the module it changes nothing.
void ModuleRep::applyControlParamOverrides()
{
    TreeHost* parse = context();
    if (parse == nullptr) return;
    const auto& table = parse->session().controlParamOverrides();
    // plainName_ takes precedence over name() as the key when both are set.
    auto module = table.find(replayTextOf(plainName_ ? plainName_ : name()));
    if (module == table.end()) return;
    for (const auto& entry : module->second) {
        const std::string& parameter = entry.first;
        const std::string& text = entry.second;
        Symbol* symbol = findSymbol(parameter);
        int kind = symbol ? symbol->kind() : SymbolNone;
        // Only scalar integer and real parameters can be overridden here; a name that is unknown
        // or of another kind is passed over without a message.
        if (kind != SymbolIntegerParam && kind != SymbolRealParam) continue;
        // The text goes into the generated code as a constant: it must read as a number.
        if (!isNumericOverrideText(text))
            raiseCompileError(
                location(), VLX_MSG(InvalidValueParameterGiven), text.c_str(), parameter.c_str());
        // An integer parameter gets a converted value, while a real one keeps its spelling: "1.50"
        // is handed on as interned text and not as a double.
        GenericExpr* constant = nullptr;
        if (kind == SymbolIntegerParam)
            constant = new IntegerConst(parse, std::atoi(text.c_str()), location(), this);
        else
            constant = new RealConst(parse, parse->internText(text), location(), this);
        // paramOverrides_ stores a bare pointer, so the new constant is given to held_ as well.
        held_.takeExpression(constant);
        paramOverrides_[parameter] = constant;
    }
}

// Binds the range, index or member expressions of a port and requires them to be static. One form
// is examined per node: a range comes before an index, and an index before members, which are
// checked recursively.
void ModuleRep::checkPortRanges(const PortNode* node)
{
    // Both bounds are bound before either is judged, since isStatic is asked of a bound
    // expression.
    if (node->range != nullptr) {
        GenericExpr* left = node->range->left;
        GenericExpr* right = node->range->right;
        if (left != nullptr) left->bindInModule(nullptr, this);
        if (right != nullptr) right->bindInModule(nullptr, this);
        if (left != nullptr && !left->isStatic())
            raiseCompileError(left->location(), VLX_MSG(InvalidNonStaticValue));
        if (right != nullptr && !right->isStatic())
            raiseCompileError(right->location(), VLX_MSG(InvalidNonStaticValueRight));
    } else if (node->index != nullptr) {
        node->index->bindInModule(nullptr, this);
        if (!node->index->isStatic())
            raiseCompileError(node->index->location(), VLX_MSG(InvalidNonStaticValuePort));
    } else if (node->members != nullptr) {
        for (const PortNode* member : *node->members)
            if (member != nullptr) checkPortRanges(member);
    }
}

// Brings the symbols of header ports into line with their ranges. A port "a" with a range gets a
// new SymbolVectorPort symbol if it has none, and a SymbolScalarPort one is raised to
// SymbolVectorPort. Any other kind, such as SymbolRegPort, stays as it is.
void ModuleRep::declareVectorPorts()
{
    for (const char* name : headerPortNames_) {
        if (name == nullptr || name[0] == '\0') continue;
        if (findVectorRange(name) == nullptr) continue;
        auto found = symbols_.find(name);
        if (found == symbols_.end()) {
            symbols_.emplace(name, std::make_unique<Symbol>(name, name, SymbolVectorPort));
        } else if (found->second->kind() == SymbolScalarPort) {
            found->second->setKind(SymbolVectorPort);
        }
    }
}

// Only queues the assignment: the value is neither bound nor tested until checkDefparams runs, so
// it may name parameters that are declared later. held_ takes the value, and defparams_ keeps
// plain pointers.
void ModuleRep::addDefparam(NameList* path, GenericExpr* value)
{
    held_.takeExpression(value);
    defparams_.push_back({path, value});
}

// Binds each value in the scope of this module, not of the target, and then requires it to be
// static. The target path is used only to word the message; it is not looked up here.
void ModuleRep::checkDefparams()
{
    for (const Defparam& defparam : defparams_) {
        if (defparam.value == nullptr) continue;
        defparam.value->bindInModule(nullptr, this);
        if (!defparam.value->isStatic())
            raiseCompileError(defparam.value->location(), VLX_MSG(InvalidNonStaticInitialization),
                joinedPath(defparam.path).c_str());
    }
}

// Checks the bounds of each vector range in stages: bind, require static, look at the value type,
// then test the size of literals. The types are asked for only after binding and after both bounds
// have proved static.
void ModuleRep::checkVectorBounds()
{
    for (const auto& entry : vectorRanges_) {
        const RangePair* range = entry.second;
        if (range == nullptr) continue;
        const char* name = entry.first.c_str();
        GenericExpr* bounds[2] = {range->left, range->right};
        // The name stands in the declaration that gave the range.
        SourceLocation at = location();
        // The last bound present decides, so the right one wins when both exist; the module's own
        // location remains when there is none.
        for (GenericExpr* bound : bounds)
            if (bound != nullptr) at = bound->location();
        for (GenericExpr* bound : bounds)
            if (bound != nullptr) bound->bindInModule(nullptr, this);
        for (GenericExpr* bound : bounds)
            if (bound != nullptr && !bound->isStatic())
                raiseCompileError(at, VLX_MSG(VectorBoundsDependConstants), name);
        bool real = false;
        bool text = false;
        for (GenericExpr* bound : bounds) {
            if (bound == nullptr) continue;
            real = real || bound->valueType() == ValueReal;
            text = text || bound->valueType() == ValueString;
        }
        // A real bound draws only a warning, and only when there is a context to report through; a
        // string bound is an error.
        if (real && context() != nullptr)
            warnAtLocation(context(), at, VLX_MSG(RealValuedArrayBounds), name);
        if (text) raiseCompileError(at, VLX_MSG(ConflictSettingBounds), name);
        // Only literals are evaluated, since a bound that depends on a parameter has no fixed
        // value yet. With a 32-bit int, 3000000000 is refused, and the message points at that
        // bound itself.
        for (GenericExpr* bound : bounds)
            if (bound != nullptr && bound->isNumericLiteral() &&
                !roundsIntoInt(bound->evaluateConstant()))
                raiseCompileError(bound->location(), VLX_MSG(BoundsOutsideIntegerRange), name);
    }
}

// Handles the queue in order and defines each alias after its target has been found. A name
// starting with "$" is refused because it belongs to system parameters, and a target that is null,
// unknown or not a parameter is refused as well.
void ModuleRep::declareAliasParams()
{
    for (const auto& entry : aliasQueue_) {
        const char* alias = entry.first;
        const char* target = entry.second;
        if (alias != nullptr && alias[0] == '$')
            raiseErrorAtName(context(), alias, VLX_MSG(AttemptUseRestrictedSystem), alias);
        Symbol* symbol = target ? findSymbol(target) : nullptr;
        if (symbol == nullptr || !isParameterKind(symbol->kind()))
            raiseErrorAtName(context(), target, VLX_MSG(NotParameterType), replayTextOf(target));
        defineScopedSymbol(alias, SymbolAliasParam, nullptr, "", nullptr, false);
        // The target is stored as written and not followed further: if it is itself an alias,
        // aliasTarget returns that alias.
        aliasTargets_[replayTextOf(alias)] = replayTextOf(target);
    }
}

// An empty result means that the key is not an alias.
std::string ModuleRep::aliasTarget(const std::string& key) const
{
    auto found = aliasTargets_.find(key);
    return found == aliasTargets_.end() ? std::string() : found->second;
}

// ---------------------------------------------------------------------------------------------
// Child instances
// ---------------------------------------------------------------------------------------------

void ModuleRep::addInstance(const char* instanceName, const InstanceEntry& entry,
    const ExprList* orderedValues, NamedParamValueList& namedValues, const char* moduleName,
    int /*flag*/, int generateNumber, const SourceLocation& location,
    const AttributeList& attributes)
{
    // Two instances may not share a name outside generate regions. Inside them the generate number
    // is not 0 and the test is skipped, because one instantiation can be repeated under the same
    // name.
    std::string name = replayTextOf(instanceName);
    if (generateNumber == 0 && instances_.count(name) != 0)
        raiseErrorAtName(context(), instanceName, VLX_MSG(InstanceNameCollisionHad), name.c_str());
    // The number is the count of instances so far, so it differs for each instance of the module:
    // with cName_ "res" and two instances present, the next is "_chldres_2". addChildInstance
    // counts in the same sequence.
    std::string cName = "_chld" + cName_ + "_" + std::to_string(instanceOrder_.size());
    auto instance = std::make_unique<ChildInstance>(this, instanceName, &entry, orderedValues,
        &namedValues, replayTextOf(moduleName), std::move(cName), generateNumber, location);
    // The raw pointer is taken before the move; instances_ owns the record, and instanceOrder_
    // only refers to it in order of creation.
    ChildInstance* added = instance.get();
    instances_.emplace(name, std::move(instance));
    instanceOrder_.push_back(added);
    instanceNames_.insert(added->masterName);
    if (!attributes.empty()) declaredAttributes_[name] = attributes;
}

// Records a child known by its master name alone: no instance name, lists or instance item.
// checkInstanceParameters therefore finds nothing to bind or check on it.
void ModuleRep::addChildInstance(const std::string& masterName)
{
    std::string cName = "_chld" + cName_ + "_" + std::to_string(instanceOrder_.size());
    auto instance = std::make_unique<ChildInstance>(
        this, "", nullptr, nullptr, nullptr, masterName, std::move(cName), 0, location());
    ChildInstance* added = instance.get();
    instances_.emplace(std::string(), std::move(instance));
    instanceOrder_.push_back(added);
    instanceNames_.insert(masterName);
}

void ModuleRep::checkInstanceParameters(ChildInstance& instance, std::set<const void*>& boundLists)
{
    // The instances of one instantiation share its lists: they are bound once.
    if (instance.namedParams != nullptr && boundLists.insert(instance.namedParams).second) {
        // A plain name, without index or path, that denotes an array parameter is not an
        // expression value: the name moves to spare and the value is dropped. The name must be
        // read before reset, which destroys the identifier node. All other values are bound as
        // expressions.
        for (NamedParamValue& named : *instance.namedParams) {
            if (!named.value) continue;
            auto* identifier = exprAs<SymbolicIdentifier>(named.value.get());
            if (identifier != nullptr && identifier->indexList() == nullptr &&
                identifier->namePath() == nullptr) {
                Symbol* symbol = findSymbol(replayTextOf(identifier->name()));
                if (symbol != nullptr && isArrayParameterKind(symbol->kind())) {
                    named.spare = identifier->name();
                    named.value.reset();
                    continue;
                }
            }
            named.value->bindInModule(nullptr, this);
        }
    }
    if (instance.orderedParams != nullptr && boundLists.insert(instance.orderedParams).second) {
        // Counts from 0 and advances over null entries too, so the message gives the place in the
        // list as written.
        int position = 0;
        for (GenericExpr* value : *instance.orderedParams) {
            if (value != nullptr) {
                value->bindInModule(nullptr, this);
                if (!value->isStaticWithOomr())
                    raiseCompileError(value->location(),
                        VLX_MSG(InvalidNonStaticInitializationPosition), position);
            }
            ++position;
        }
    }
    const InstanceEntry* entry = instance.instanceItem;
    // Records made by addChildInstance have no instance item and so no connections.
    if (entry == nullptr) return;
    // The connections are either all by name or all by order; after this test at most one of the
    // two loops below has work.
    if (entry->named && entry->ordered)
        raiseCompileError(instance.location, VLX_MSG(MixedUseOrderedParameters), instance.name);
    if (entry->named)
        for (const std::unique_ptr<ConnTerm>& term : entry->named->terms)
            if (term) checkConnectionNet(instance, *term);
    if (entry->ordered)
        for (const std::unique_ptr<ConnTerm>& term : *entry->ordered)
            if (term) checkConnectionNet(instance, *term);
}

// Checks that a register net is selected in a form its declaration allows. Terms without a net
// name, terms with a hierarchical path, and names that are unknown or not registers pass without a
// check here.
void ModuleRep::checkConnectionNet(const ChildInstance& instance, const ConnTerm& term)
{
    const char* name = term.netName();
    if (name == nullptr || term.netPath() != nullptr) return;
    Symbol* symbol = findSymbol(name);
    if (symbol == nullptr || !isRegKind(symbol->kind())) return;
    int kind = symbol->kind();
    size_t indices = 0;
    bool partSelect = false;
    countSelection(term.indexList(), indices, partSelect);
    bool legal = false;
    const char* what = "";
    int dimensions = arrayDimensionCount(name);
    // For an array, each dimension needs an index. With one dimension and kind SymbolRegArray only
    // x[2] is legal. For the other kinds x[2], x[2][1] and x[2][3:0] are legal, the last counting
    // as 1 index plus a part-select; x alone and x[2][1][3:0] are not.
    if (dimensions > 0) {
        size_t m = static_cast<size_t>(dimensions);
        what = " array";
        if (kind == SymbolRegArray)
            legal = indices == m && !partSelect;
        else
            legal = indices == m || (indices == m + 1 && !partSelect);
    } else if (kind == SymbolReg) {
        // A scalar register takes no selection at all.
        legal = indices == 0 && !partSelect;
    } else {
        // A vector may be connected whole, by one element or by a part-select: v, v[2] and v[3:0]
        // pass, v[2][1:0] does not.
        legal = indices == 0 || (indices == 1 && !partSelect);
    }
    if (!legal)
        raiseCompileError(
            term.location(), VLX_MSG(IllegalReferenceNetChild), what, name, instance.name);
}

const char* ModuleRep::checkPortConnection(
    const char* name, const SelectList* selection, int& connectionType, bool rangeCheck)
{
    // connectionType goes in as the caller's request and comes out as the form found: 2 for a
    // plain name without a range, 3 for one vector element, 4 for one array element, and 5 for a
    // whole vector or a selection whose entry count does not fit.
    int dimensions = arrayDimensionCount(replayTextOf(name));
    size_t entries = selection ? selection->size() : 0;
    if (dimensions > 0 && entries < static_cast<size_t>(dimensions))
        raiseErrorAtName(context(), name, VLX_MSG(ArrayMemoryNotAllowed), replayTextOf(name));
    bool vector = findVectorRange(replayTextOf(name)) != nullptr;
    // The request must be saved now, because connectionType is overwritten below and the request
    // still decides the form of the returned name.
    int requested = connectionType;
    if (entries > 0) {
        // With one dimension and a vector range 2 entries are expected, so x[1][3] gives 3 and
        // x[1] gives 5. A part-select counts as two entries, so v[3:0] on a plain vector gives 5,
        // not 3.
        size_t expected = static_cast<size_t>(dimensions) + (vector ? 1 : 0);
        if (entries != expected)
            connectionType = 5;
        else
            connectionType = vector ? 3 : 4;
    } else {
        connectionType = vector ? 5 : 2;
    }
    // Type 3 is set only when there are entries, so selection is not null here. The last index is
    // the one into the vector; those before it select the array element.
    if (connectionType == 3 && requested == 1) {
        SourceLocation at = context() ? context()->nameLocation(name) : location();
        const GenericExpr* last = selection->indices()->back();
        // The element name's own check of a literal index decides with the declared range.
        (void)rangeCheck;
        return encodeVectorElementName(name, last, at);
    }
    // The name is interned when there is a context; without one the caller's own pointer goes back
    // and lives only as long as the caller keeps it.
    return context() ? context()->internText(replayTextOf(name)) : name;
}

void ModuleRep::markConnectedNet(const char* name, int connectionType)
{
    // Only single elements are marked here; the other connection types leave the symbols
    // untouched.
    if (connectionType != 3 && connectionType != 4) return;
    // A connected element of a vector (3) or of an array (4) is marked on its vector or array:
    // the element is no symbol of its own, so that the analog block, the topology and the
    // structure text reach it by its index in that vector, like every other element.
    std::string key = replayTextOf(name);
    Symbol* symbol = nullptr;
    auto found = symbols_.find(key);
    if (found != symbols_.end()) symbol = found->second.get();
    // A name without a symbol under its bare key gets one in looseSymbols_, outside symbols_, so
    // marking it does not add a declared name to the module.
    if (symbol == nullptr) {
        looseSymbols_.push_back(std::make_unique<Symbol>(key, key, SymbolReg));
        symbol = looseSymbols_.back().get();
    }
    symbol->setChildRef(true);
}

// Finds or creates a symbol with the given name in the same scope as the source, copying its kind,
// block, event-only state, assign state and net type.
Symbol* ModuleRep::cloneSymbolAs(const Symbol* source, const std::string& name)
{
    // A symbol in a named block has a key that ends in its name; what stands before it is the
    // scope prefix. A key of 10 characters with a name of 3 keeps the first 7, and the clone's key
    // is those 7 plus the new name.
    std::string prefix;
    if (source->namedBlock() != nullptr && source->key().size() >= source->name().size())
        prefix = source->key().substr(0, source->key().size() - source->name().size());
    std::string key = prefix + name;
    TreeHost* parse = context();
    if (parse != nullptr && parse->session().options().settings().debugMangling()) {
        parse->session().console().toOutput("Cloning '" + key + "'\n", false);
    }
    auto found = symbols_.find(key);
    // A symbol already under that key is returned as it stands; nothing is copied from the source
    // onto it.
    if (found != symbols_.end()) return found->second.get();
    const char* text = parse ? parse->internText(name) : name.c_str();
    Symbol* symbol =
        defineScopedSymbol(text, source->kind(), source->namedBlock(), prefix, nullptr, false);
    if (!source->isEventOnly()) symbol->clearEventOnly();
    symbol->setAssignState(source->assignState());
    symbol->setNetType(source->netType());
    return symbol;
}

// ---------------------------------------------------------------------------------------------
// Registers and array variables
// ---------------------------------------------------------------------------------------------

void ModuleRep::declareNetOrReg(
    const char* name, int type, const AttributeList& attributes, NamedBlock* block, bool assigned)
{
    // A name in the port list reuses its port symbol, or gets a scalar port first, and becomes
    // SymbolRegPort, so port and register are one symbol. Any other name gets a register symbol of
    // its own.
    std::string key = replayTextOf(name);
    Symbol* symbol = nullptr;
    if (isInPortList(name)) {
        symbol = findSymbol(key);
        if (symbol == nullptr)
            symbol = defineScopedSymbol(name, SymbolScalarPort, nullptr, "", nullptr, false);
        symbol->setKind(SymbolRegPort);
    } else {
        symbol = defineRegisterSymbol(name, SymbolReg, block);
        // The symbol's key can differ from the written name when it stands in a block, and the
        // attributes below must be filed under that key.
        if (symbol != nullptr) key = symbol->key();
    }
    if (symbol == nullptr) return;
    symbol->setNetType(type);
    symbol->setAssignState(2);
    // Sets the two lowest bits of the reference mask and keeps those already there: 4 becomes 7.
    if (assigned) symbol->setDigRef(symbol->digRef() | 3);
    if (!attributes.empty()) fileAttributes(key, attributes);
}

void ModuleRep::addRegArray(const char* name, int type, const RangePair* range,
    const RangeList* ranges, const AttributeList& attributes, NamedBlock* block)
{
    // The attributes must be on the spec before declareSpec takes it. The casts only fit the
    // constructor's parameter types.
    auto* spec = new VarArrayDeclSpec(
        name, const_cast<RangePair*>(range), const_cast<RangeList*>(ranges), type, this);
    if (!attributes.empty()) spec->addAttributes(attributes);
    declareSpec(spec, block);
    // Inside a block the key is read from the spec after it has been declared, not from the name
    // passed in.
    std::string key = block ? std::string(replayTextOf(spec->name())) : replayTextOf(name);
    if (!attributes.empty()) fileAttributes(key, attributes);
}

// The dimensions are kept by pointer, so the list must outlive the module's use of it. emplace
// does not replace: the first list entered for a key stays.
void ModuleRep::addArrayVariable(const std::string& key, RangeList* dimensions)
{
    if (dimensions == nullptr) return;
    arrayVariables_.emplace(key, dimensions);
}

// 0 means that the key is not an array variable, which the connection checks use as their test.
// The list needs no null test because addArrayVariable turns null away.
int ModuleRep::arrayDimensionCount(const std::string& key) const
{
    auto found = arrayVariables_.find(key);
    return found == arrayVariables_.end() ? 0 : static_cast<int>(found->second->size());
}

} // namespace VLX
