// Gathering the view of a module under compilation from the module and its parse context.
#include "codegen/ModuleCodeGen.h"
#include "describe/ModuleView.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "config/AmsConfig.h"
#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/Discipline.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/InitDeclSpec.h"
#include "describe/ConnectionBinding.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleInstanceRecords.h"
#include "module/ModuleRep.h"
#include "module/VectorElementName.h"
#include "driver/session/Session.h"

namespace VLX {

namespace {

// Copies what the description writers need out of a ModuleRep into a plain ModuleView.
// ModuleView::ofModule fills the header fields, runs the gather functions one after another and
// finally binds the child connections, which needs both the symbols and the children in place.
// Names are copied, with null turned into the empty string, but expressions, attributes and ranges
// remain pointers into the module, so the module must outlive the view. Binding then adds nets to
// the view alone and leaves the module's own symbol table as it was.
const char* orEmpty(const char* text)
{
    return text ? text : "";
}

std::vector<std::string> namesOf(const NameList* path)
{
    // A null name inside the path keeps its place as an empty string; a null path gives an empty
    // list.
    std::vector<std::string> names;
    if (path)
        for (const char* name : *path) names.push_back(orEmpty(name));
    return names;
}

ExprPair pairOf(const RangePair* range)
{
    // Two null bounds stand for no range; InstanceWriter, for one, writes such a child as a
    // scalar.
    return range ? ExprPair(range->left, range->right) : ExprPair(nullptr, nullptr);
}

// The vector's name for the name of a vector element; the name itself otherwise.
std::string baseNodeName(const ModuleRep& module, const std::string& name)
{
    if (!isVectorElementName(name.c_str())) return name;
    std::string base;
    const GenericExpr* index = nullptr;
    int kind = 0;
    long long element = 0;
    // Decoding also yields the index, kind and element, but only the base name matters here. A
    // name that looks like an element and cannot be decoded is kept whole.
    if (module.decodeVectorElementName(name.c_str(), base, index, kind, element)) return base;
    return name;
}

// The parameter and variable declarations in source order, with the parameter tables.
void gatherDeclarations(const ModuleRep& module, ModuleView& view)
{
    view.declarations.reserve(module.declSpecs().size());
    for (const auto& owned : module.declSpecs()) {
        const InitDeclSpec* spec = owned.get();
        if (!spec) continue;
        DeclarationView declaration;
        declaration.name = orEmpty(spec->name());
        declaration.isParameter = spec->isParameter();
        declaration.attributes = &spec->attributes();
        // A declaration without a symbol keeps the default kind and offset of its view.
        if (const Symbol* symbol = module.findSymbol(declaration.name)) {
            declaration.symbolKind = symbol->kind();
            declaration.offset = module.generatedText().enumIndex(symbol->cIdentifier());
        }
        if (const ValueRangeList* ranges = spec->rangeList())
            for (const auto& range : *ranges)
                if (range) declaration.ranges.push_back(range.get());
        if (spec->isParameter()) {
            // The unchecked cast relies on isParameter() being true just for specs derived from
            // BaseParamDeclSpec.
            const auto* parameter = static_cast<const BaseParamDeclSpec*>(spec);
            declaration.typeCode = parameter->declaredType();
            declaration.defaultValue = parameter->initialiser();
            // Dependencies are kept as symbol keys, not pointers, so they can be matched by name
            // within the view.
            for (const Symbol* referenced : parameter->referencedParameters())
                if (referenced) declaration.referencedParams.push_back(referenced->key());
            if (const auto* text = dynamic_cast<const StringParamDeclSpec*>(parameter))
                declaration.stringRange = text->valueRange();
        }
        view.declarations.push_back(std::move(declaration));
    }
    // The module declares its system parameters before replaying its items; the description
    // lists them after the parameters of the source, as the module body ends with them.
    std::stable_partition(
        view.declarations.begin(), view.declarations.end(), [](const DeclarationView& declaration) {
            // False sends a declaration to the end. The partition is stable, so $a, r, $b, c
            // becomes r, c, $a, $b.
            return !(
                declaration.isParameter && !declaration.name.empty() && declaration.name[0] == '$');
        });
    // givenFlagIndex looks parameters up in this table when a child's parameter value is written
    // as a reference.
    view.paramIndex = module.givenFlagBits();
    for (const auto& bounds : module.arrayParamBounds())
        view.arrayBounds.emplace_back(bounds.first, pairOf(bounds.second));
    for (const auto& alias : module.aliasQueue()) {
        if (!alias.first) continue;
        // The target the module resolves is preferred; the one queued with the alias serves only
        // when that is empty.
        std::string target = module.aliasTarget(alias.first);
        if (target.empty()) target = orEmpty(alias.second);
        view.aliases.emplace(alias.first, target);
    }
}

// Out-of-module references, defparams and the structural lists.
void gatherRegistries(const ModuleRep& module, ModuleView& view)
{
    // The module maps each reference to its index. The view turns this round into a list where the
    // position is the index, so a token that carries the index can be matched to its entry.
    const auto& paramOomrs = module.paramOomrTable();
    view.paramOomrs.resize(paramOomrs.size());
    for (const auto& entry : paramOomrs) {
        // The list is sized to the table beforehand, so an index outside it has no slot and is
        // skipped.
        if (entry.second < 0 || static_cast<std::size_t>(entry.second) >= paramOomrs.size())
            continue;
        std::vector<std::string>& path = view.paramOomrs[static_cast<std::size_t>(entry.second)];
        std::size_t start = 0;
        // Splits the key at its blanks. For "top u1 r" the blanks are at 3 and 6, giving "top",
        // "u1" and, with no blank left, the rest from position 7. Two blanks in a row give an
        // empty part.
        for (;;) {
            std::size_t blank = entry.first.find(' ', start);
            path.push_back(
                entry.first.substr(start, blank == std::string::npos ? blank : blank - start));
            if (blank == std::string::npos) break;
            start = blank + 1;
        }
    }
    // The same inversion for nets. termOf later finds the index of a connection in the module's
    // table, and it refers to the position filled here.
    const auto& netOomrs = module.netOomrTable();
    view.netOomrs.resize(netOomrs.size());
    for (const auto& entry : netOomrs) {
        if (entry.second < 0 || static_cast<std::size_t>(entry.second) >= netOomrs.size()) continue;
        NetOomrView& net = view.netOomrs[static_cast<std::size_t>(entry.second)];
        net.path = entry.first.path;
        net.range = ExprPair(entry.first.left, entry.first.right);
        net.subscript = entry.first.subscript;
        net.accessKind = entry.first.accessCode;
        net.flow = entry.first.flag;
    }
    for (const ModuleRep::Defparam& defparam : module.defparams())
        view.defparams.push_back(DefparamView {namesOf(defparam.path), defparam.value});
    view.generateParams = module.generateParams();
    view.structuralParams = module.structuralCondParams();
    for (const GenericExpr* expression : module.structuralExpressions())
        view.structuralExprs.push_back(expression);
}

PortExprView portExprOf(const PortNode& node)
{
    PortExprView expression;
    expression.name = orEmpty(node.name);
    expression.range = pairOf(node.range);
    expression.index = node.index;
    if (node.members) {
        // Set even when the member list is empty or holds only nulls, so a list of members stays
        // distinct from a plain name.
        expression.hasElements = true;
        for (const PortNode* member : *node.members)
            if (member) expression.elements.push_back(portExprOf(*member));
    }
    return expression;
}

// Ports, directions, vector ranges and the symbol table.
void gatherInterface(const ModuleRep& module, ModuleView& view)
{
    for (const char* port : module.headerPortNames()) {
        std::string name = orEmpty(port);
        view.ports.push_back(name);
        int direction = module.portDirection(name);
        // Ports without a positive direction get no entry, so a reader must expect a port to be
        // missing from portDirections.
        if (direction > 0) view.portDirections[name] = direction;
    }
    for (const auto& entry : module.vectorRangeTable())
        if (entry.second) view.vectorRanges[entry.first] = pairOf(entry.second);
    view.symbols.reserve(module.symbols().size());
    // The view takes over the order of the module's table. It has to be ascending by key, because
    // the connection binding finds and inserts symbols by binary search on this list.
    for (const auto& entry : module.symbols()) {
        const Symbol& symbol = *entry.second;
        SymbolView record;
        record.kind = symbol.kind();
        record.hierarchicalName = symbol.hierarchicalName();
        record.key = entry.first;
        record.netType = symbol.netType();
        record.assignState = symbol.assignState();
        record.hidden = symbol.hidden() != 0;
        record.childRef = symbol.childRef();
        record.digRef = symbol.digRef();
        record.enumIndex = module.generatedText().enumIndex(symbol.cIdentifier());
        // The pointer stays null for a symbol without an inherited connection, which is how
        // readers tell the two apart.
        if (const InheritedConnection* inherited = symbol.inheritedConnection())
            record.inheritedConn = std::make_shared<InheritedConnView>(
                InheritedConnView {inherited->propertyName, inherited->defaultValue});
        view.symbols.push_back(std::move(record));
    }
    // Clamped before the conversion, since a negative count would become a huge unsigned number.
    view.vectorEnumCount =
        static_cast<std::size_t>(std::max(0, module.generatedText().vectorCount));
    view.stateVarEnumCount =
        static_cast<std::size_t>(std::max(0, module.generatedText().localStateVarCount));
    for (const ModuleRep::ExternalConnection& connection : module.externalConnections()) {
        ExtConnView entry;
        entry.name = orEmpty(connection.name);
        // A connection without an expression is still listed, with a null expression.
        if (connection.expression)
            entry.expression = std::make_shared<PortExprView>(portExprOf(*connection.expression));
        view.externalConnections.push_back(std::move(entry));
    }
}

// Array dimensions, attributes, branches, shorted nodes, grounds, disciplines and functions.
void gatherConnectivity(const ModuleRep& module, ModuleView& view)
{
    for (const auto& entry : module.arrayVariableTable()) {
        // The entry is made before the dimensions are tested, so an array without a dimension list
        // is still known as an array.
        std::vector<ExprPair>& dimensions = view.arrayDimensions[entry.first];
        if (entry.second)
            for (const RangePair* range : *entry.second) dimensions.push_back(pairOf(range));
    }
    // One table holds the attributes of instances and of declared symbols alike. Instance names
    // are collected first to separate them: an entry whose name is an instance goes to
    // statementAttributes, any other to symbolAttributes.
    std::set<std::string> instanceNames;
    for (const auto& entry : module.instances()) instanceNames.insert(entry.first);
    for (const auto& entry : module.declaredAttributeTable()) {
        if (instanceNames.count(entry.first))
            view.statementAttributes[entry.first] = &entry.second;
        else
            view.symbolAttributes[entry.first] = &entry.second;
    }
    for (const auto& entry : module.branches()) {
        const Branch& branch = *entry.second;
        BranchView record;
        // An end that is a vector element is recorded under the name of its vector, so branches to
        // different elements of one vector share that node name.
        record.first = baseNodeName(module, branch.firstNode());
        record.second = baseNodeName(module, branch.secondNode());
        record.independentSource = branch.isIndependentSource();
        view.branches.push_back(std::move(record));
    }
    // A node of a statically shorted branch that the alias table knows is a shorted node.
    const auto& aliasTable = module.branchesAtNodeTable();
    const auto& shortingTable = module.shortedBranchesAtNode();
    for (const auto& entry : module.branches()) {
        const Branch& branch = *entry.second;
        if (!branch.isStaticallyShorted()) continue;
        // Both tables must know the node. The loop below relies on this when it reads them with
        // at(), which throws for a missing key.
        for (const std::string* node : {&branch.firstNode(), &branch.secondNode()})
            if (!node->empty() && aliasTable.count(*node) && shortingTable.count(*node))
                view.shortedNodes.insert(*node);
    }
    for (const std::string& node : view.shortedNodes) {
        const auto& shorting = shortingTable.at(node);
        // When several branches short a node, the first in the table's order stands for it. Its
        // symbol's C identifier is used, or the branch name if it has no symbol.
        if (!shorting.empty()) {
            const Branch* first = *shorting.begin();
            const Symbol* symbol = module.findSymbol(first->name());
            view.shortingBranchIds[node] = symbol ? symbol->cIdentifier() : first->name();
        }
        const auto& aliases = aliasTable.at(node);
        // A node with an empty alias list gets the text "0", so each shorted node has an entry.
        view.shortedAliases[node] = aliases.empty() ? std::string("0") : *aliases.begin();
    }
    view.shortedGroups = module.nodeAliases();
    view.groundNodes = module.groundNodeSet();
    for (const auto& entry : module.nodeDisciplineTable()) {
        DisciplineView discipline;
        // A node without a discipline still gets an entry, with an empty name.
        if (entry.second) {
            discipline.name = orEmpty(entry.second->name());
            discipline.domain = entry.second->domain();
        }
        view.nodeDisciplines[entry.first] = discipline;
    }
    // Only the names are kept; writeConnectionTerm tests them to choose the external form of a
    // name.
    for (const auto& entry : module.portBranches()) view.portBranches.insert(entry.first);
    for (const NetDisciplineDecl& declaration : module.netDisciplineDecls()) {
        NetDisciplineDeclView record;
        record.path = namesOf(declaration.path);
        for (const GenericExpr* index : declaration.indices) record.subscripts.push_back(index);
        if (declaration.discipline) record.discipline = orEmpty(declaration.discipline->name());
        view.netDisciplineDecls.push_back(std::move(record));
    }
    for (const AnalogFunctionSpec* function : module.analogFunctions()) {
        if (!function || !function->name()) continue;
        AnalogFunctionView record;
        record.argumentCount = static_cast<int>(function->argumentNames().size());
        for (const std::string& argument : function->argumentNames()) {
            std::string direction = function->argumentDirection(argument);
            // One argument that can carry a value out is enough, and inout counts as output.
            if (direction == "output" || direction == "inout") record.hasOutputArgument = true;
        }
        view.analogFunctions[function->name()] = record;
    }
}

SelectionView selectionOf(const SelectList* selection)
{
    SelectionView view;
    if (!selection) return view;
    // Zero means plain indices. Any other kind means that the last two elements are the bounds of
    // a range, and the elements ahead of them are indices.
    view.kind = selection->flags();
    if (selection->indices())
        for (const GenericExpr* element : *selection->indices()) view.elements.push_back(element);
    return view;
}

// Declared ahead because the functions call each other in a circle: a term can hold a
// concatenation, whose elements are terms or further concatenations. The recursion ends with the
// nesting of the source.
std::shared_ptr<ConcatView> concatenationOf(const ModuleRep& module, const ConcatExpr& concat);

// An element of a concatenation used as a connection: a term, or a name as a term would read it.
ConnTermView elementTermOf(const ModuleRep& module, const GenericExpr* element);

ConnTermView termOf(const ModuleRep& module, const ConnTerm& term)
{
    ConnTermView view;
    view.netName = orEmpty(term.netName());
    view.hasOomr = term.netPath() != nullptr;
    if (view.hasOomr) {
        // The reference the connection binding registered: the path, the bounds of a range
        // and the first index, from a port connection.
        view.netName.clear();
        const SelectList* selection = term.indexList();
        int kind = selection ? selection->flags() : 0;
        const GenericExpr* first = nullptr;
        const GenericExpr* left = nullptr;
        const GenericExpr* right = nullptr;
        if (selection && selection->size() > 0) {
            const ExprList& elements = *selection->indices();
            // For a range kind with elements i, 7, 0 the bounds are 7 and 0 and the first index is
            // i.
            if (kind != 0 && elements.size() >= 2) {
                left = elements[elements.size() - 2];
                right = elements[elements.size() - 1];
            }
            // With exactly two elements and a range kind both are bounds, so there is no index and
            // the subscript to look for stays null.
            if (!(elements.size() == 2 && kind != 0)) first = elements.front();
        }
        std::vector<std::string> path = namesOf(term.netPath());
        for (const auto& entry : module.netOomrTable()) {
            const NetOomrKey& key = entry.first;
            // Bounds and subscript are compared by identity, not by value: they must be the very
            // expression objects that were registered. Access code and flag narrow the search to
            // references made by port connections. Without a match the index keeps its default.
            if (key.accessCode == 0 && !key.flag && key.path == path && key.subscript == first &&
                key.left == left && key.right == right) {
                view.oomrIndex = entry.second;
                break;
            }
        }
    }
    const SelectList* selection = term.indexList();
    // An empty index list counts as no selection, so the term is written as the bare token.
    view.hasSelection = selection && selection->size() > 0;
    view.selection = selectionOf(selection);
    view.hasExpression = term.expression() != nullptr;
    // The name of the implicit net is not known yet; bindChildConnections sets it from the child
    // and the position.
    if (term.concatenation()) view.concatenation = concatenationOf(module, *term.concatenation());
    return view;
}

ConnTermView elementTermOf(const ModuleRep& module, const GenericExpr* element)
{
    if (const auto* term = dynamic_cast<const ConnTerm*>(element)) return termOf(module, *term);
    ConnTermView view;
    const auto* identifier = dynamic_cast<const SymbolicIdentifier*>(element);
    // Only a simple name can stand for a net here. A hierarchical name or any other expression
    // becomes an expression term, and a null element a term with neither name nor expression.
    if (identifier && identifier->namePath() == nullptr) {
        view.netName = orEmpty(identifier->name());
        view.hasSelection = identifier->indexList() && identifier->indexList()->size() > 0;
        view.selection = selectionOf(identifier->indexList());
    } else {
        view.hasExpression = element != nullptr;
    }
    return view;
}

std::shared_ptr<ConcatView> concatenationOf(const ModuleRep& module, const ConcatExpr& concat)
{
    auto view = std::make_shared<ConcatView>();
    if (concat.elements()) {
        // Set for an empty list too, because writeConcatenation chooses between the element form
        // and the replication form by this flag.
        view->hasElements = true;
        for (const GenericExpr* element : *concat.elements()) {
            ConcatElementView entry;
            // A null element fails the cast and goes on to elementTermOf, so it keeps its position
            // among the others.
            if (const auto* nested = dynamic_cast<const ConcatExpr*>(element))
                entry.nested = concatenationOf(module, *nested);
            else
                entry.term = elementTermOf(module, element);
            view->elements.push_back(std::move(entry));
        }
    }
    view->count = concat.count();
    // The same count seen a second way: null unless the count is itself a concatenation, which the
    // writer prints differently.
    view->concatenationCount = dynamic_cast<const ConcatExpr*>(concat.count());
    if (concat.replicated()) view->inner = concatenationOf(module, *concat.replicated());
    return view;
}

// The child instances in the order added, with their connections and parameter values.
void gatherChildren(const ModuleRep& module, ModuleView& view)
{
    // The order in which instances were added is kept here. The binding visits them by instance
    // name but sorts only indices, so the children stay in this order.
    for (const ChildInstance* instance : module.childInstances()) {
        if (!instance) continue;
        ChildView child;
        child.masterName = instance->masterName;
        child.instanceName = orEmpty(instance->name);
        child.cName = instance->cName;
        child.generateSequence = instance->generateDepth;
        // Without an instance entry the child has no range, terms or attributes of its own, but
        // its parameter values are still gathered.
        if (const InstanceEntry* entry = instance->instanceItem) {
            child.range = pairOf(entry->range);
            if (entry->ordered) {
                child.hasOrderedTerms = true;
                // A null term becomes an empty view instead of being dropped, because the position
                // is what links a term to its port.
                for (const auto& term : *entry->ordered)
                    child.orderedTerms.push_back(term ? termOf(module, *term) : ConnTermView());
            }
            if (entry->named) {
                child.hasNamedTerms = true;
                // Port names and terms are filled from parallel lists and must stay aligned, as
                // InstanceWriter pairs them by index.
                child.portNames = entry->named->ports;
                child.namedCount = static_cast<int>(entry->named->ports.size());
                for (const auto& term : entry->named->terms)
                    child.namedTerms.push_back(term ? termOf(module, *term) : ConnTermView());
            }
            child.ownAttributes = &entry->attributes;
        }
        if (instance->namedParams)
            for (const NamedParamValue& named : *instance->namedParams) {
                NamedParamView parameter;
                parameter.name = orEmpty(named.name);
                // The instance keeps ownership of the value; the view only borrows it.
                parameter.value = named.value.get();
                parameter.valueIsString = named.value && named.value->isStringValued();
                // Used when there is no value: the writer looks this name up with givenFlagIndex
                // and writes a reference in place of a value.
                parameter.parameterReference = orEmpty(named.spare);
                child.namedParams.push_back(std::move(parameter));
            }
        // Recorded apart from the values, so an empty list can be told from none. Null values are
        // kept to hold their positions.
        if (instance->orderedParams) {
            child.hasOrderedParams = true;
            for (const GenericExpr* value : *instance->orderedParams)
                child.orderedParams.push_back(value);
        }
        view.children.push_back(std::move(child));
    }
}

} // namespace

int ModuleView::givenFlagIndex(const std::string& parameter) const
{
    // An unknown parameter gives -1, not an error, and the writers print that number as it is.
    auto found = paramIndex.find(parameter);
    return found == paramIndex.end() ? -1 : found->second;
}

const SymbolView* ModuleView::findSymbol(const std::string& key) const
{
    // A linear search, so it works whatever the order of the symbols. The pointer is valid only
    // until a symbol is inserted, as that can move the whole list.
    for (const SymbolView& symbol : symbols)
        if (symbol.key == key) return &symbol;
    return nullptr;
}

SymbolView* ModuleView::findSymbol(const std::string& key)
{
    for (SymbolView& symbol : symbols)
        if (symbol.key == key) return &symbol;
    return nullptr;
}

ModuleView ModuleView::ofModule(ModuleRep& module)
{
    ModuleView view;
    view.name = module.name() ? module.name() : "";
    view.cName = module.cName();
    view.sourcePath = module.sourcePath();
    if (module.context() != nullptr) view.startDirectory = module.context()->startDirectory();
    // Used without a context or when the context has no directory. The error-code form does not
    // throw; if it fails, the path and so the directory stay empty.
    if (view.startDirectory.empty()) {
        std::error_code error;
        view.startDirectory = std::filesystem::current_path(error).string();
    }
    // A module made outside a run (no parse context) has no configuration that could name the
    // kind of its file.
    view.fileKind = module.context() != nullptr
        ? static_cast<int>(module.context()->session().config().fileKind(view.sourcePath))
        : static_cast<int>(SourceUnknown);
    view.attributes = module.attributes();
    view.items = module.items();
    for (const ChildInstance* child : module.childInstances())
        view.masterNames.insert(child->masterName);

    view.context = module.context();
    view.variantCode = module.variantCode();
    view.hasCompiledCode = module.hasBehaviour();
    view.portsDeclaredInHeader = module.portsDeclaredInHeader();
    AllocationCounts& counts = view.allocations;
    counts.limexpCalls = module.limexps().size();
    counts.noiseSources = module.noiseSourceList().size();
    counts.acStimuli = module.acStimulusList().size();
    counts.events = module.events().size();
    counts.fileDescriptors = module.fileOpenCount();
    counts.simprobeCalls = module.simProbeCount();

    gatherDeclarations(module, view);
    gatherRegistries(module, view);
    // The text is generated when the function is called, not here, so views that never need it
    // cost no code generation. It refers to the module, which must still exist then. Without an
    // analog block the function stays empty and must be tested before a call.
    if (module.analogBlock() != nullptr)
        view.analogBlockText = [&module] { return ModuleCodeGen(module).genAnalogBlockText(); };
    gatherInterface(module, view);
    gatherConnectivity(module, view);
    gatherChildren(module, view);
    // Comes last because it looks each net name up among the gathered symbols: a parameter turns
    // the term into an expression, and an undeclared name is added as a new node. Run before
    // gatherInterface, it would take parameters for nets.
    bindChildConnections(view);
    return view;
}

} // namespace VLX
