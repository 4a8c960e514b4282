// The module under compilation: destruction, the symbol table and its queries, the structural
// declarations of ports, nodes, ground, ranges and out-of-module nets, and vector element names.
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleRep.h"

#include <cmath>
#include <cstring>

#include "ast/expr/Discipline.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/InitDeclSpec.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/StatementRep.h"
#include "config/AmsConfig.h"
#include "config/ConfigQueries.h"
#include "driver/ground/Diagnostics.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "module/Design.h"
#include "module/InheritedConnection.h"
#include "module/VectorElementName.h"

namespace VLX {

namespace {

// The hierarchical system parameters a module may define, "$mfactor" first.
const char* const kSystemParams[] = {
    "$mfactor", "$angle", "$hflip", "$vflip", "$xposition", "$yposition"};

// Kinds whose declarations the module counts.
bool isCountedKind(int kind)
{
    // defineScopedSymbol asks this only when it creates a symbol, so a repeated declaration that
    // gets the existing symbol back is not counted again.
    switch (kind) {
    case SymbolReal:
    case SymbolInteger:
    case SymbolString:
    case SymbolGenvar:
    case SymbolRealArray:
    case SymbolIntegerArray:
    case SymbolRealParam:
    case SymbolIntegerParam:
    case SymbolStringParam:
    case SymbolIntArrayParam:
    case SymbolRealArrayParam:
        return true;
    default:
        return false;
    }
}

// Kinds that keep the initial expression of their declaration.
bool keepsInitialExpression(int kind)
{
    // For other kinds defineScopedSymbol drops the expression it is given. isOutputVariable uses
    // the same set to pick out plain variables.
    return kind == SymbolReal || kind == SymbolInteger || kind == SymbolString ||
        kind == SymbolRealArray || kind == SymbolIntegerArray;
}

// Ports, nodes, registers and integers can take a discipline.
bool acceptsDiscipline(int kind)
{
    return kind == SymbolScalarPort || kind == SymbolVectorPort || kind == SymbolInternalNode ||
        kind == SymbolVectorNode || isDigitalKind(kind) || kind == SymbolInteger ||
        kind == SymbolIntegerArray;
}

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

// A copy of the text in the design, or the text itself without one.
const char* intern(Design* design, const std::string& text, const char* original)
{
    // Without a design no copy is made, so the result lives only as long as the original text
    // does.
    if (design) return design->internString(text);
    return original;
}

} // namespace

Design* ModuleRep::unitDesign() const
{
    // Null for a module made outside a run; callers have to allow for that.
    TreeHost* parse = context();
    return parse ? parse->design() : nullptr;
}

Session* ModuleRep::runSession() const
{
    TreeHost* parse = context();
    return parse ? &parse->session() : nullptr;
}

const CompilerSettings* ModuleRep::runSettings() const
{
    Session* session = runSession();
    return session ? &session->options().settings() : nullptr;
}

bool ModuleRep::fpChecksEnabled() const
{
    TreeHost* parse = context();
    return parse != nullptr && parse->fpChecksEnabled();
}

ModuleRep::~ModuleRep()
{
    // The symbols go first, while the ports and items the module owns still exist. Whatever the
    // later deletions run must not count on finding a name in the table.
    symbols_.clear();
    deleteItemList(paramPorts_);
    deletePortList(ports_);
    deleteItemList(items_);
    deleteAnalogFunctions();
}

SymbolNaming ModuleRep::symbolNaming()
{
    SymbolNaming naming;
    if (TreeHost* parse = context()) {
        Session& session = parse->session();
        const CompilerSettings& settings = session.options().settings();
        // Inside a run the identifier set belongs to the session, so all modules that use this
        // session draw their C names from one set.
        naming.identifiers = &session.cIdentifiers();
        naming.mode = settings.mangleMode();
        naming.debug = settings.debugMangling();
        naming.console = session.console();
    } else {
        // Outside a run the module makes its own set on the first call and reuses it afterwards;
        // mode, debug and console keep the defaults of SymbolNaming.
        if (!ownIdentifiers_) ownIdentifiers_ = std::make_unique<CIdentifierSet>();
        naming.identifiers = ownIdentifiers_.get();
    }
    return naming;
}

int ModuleRep::sourceFileKind() const
{
    // A module made outside a run (no parse context) has no configuration that could name the
    // kind of its file.
    TreeHost* parse = context();
    if (!parse) return SourceUnknown;
    // A source path recorded for the module takes precedence over the file kind of the parse.
    if (!sourcePath_.empty()) return parse->session().config().fileKind(sourcePath_);
    return parse->fileKind();
}

unsigned long long ModuleRep::exprSerial(const GenericExpr* expression)
{
    if (!expression) return 0;
    // Serials start at 1, which leaves 0 for a missing expression. The emplace does not touch an
    // existing entry, so an expression keeps the serial it got first.
    auto inserted = exprSerials_.emplace(expression, exprSerials_.size() + 1);
    return inserted.first->second;
}

// ---------------------------------------------------------------------------------------------
// Symbols
// ---------------------------------------------------------------------------------------------

Symbol* ModuleRep::findSymbol(const std::string& key) const
{
    // The exact key wins. Only if it is absent is an element name reduced to its base, so that an
    // element without a symbol of its own answers with the symbol of its vector.
    auto found = symbols_.find(key);
    if (found != symbols_.end()) return found->second.get();
    if (!isVectorElementName(key.c_str())) return nullptr;
    ElementNameParts parts;
    if (!parseElementName(key.c_str(), parts)) return nullptr;
    found = symbols_.find(parts.base);
    return found == symbols_.end() ? nullptr : found->second.get();
}

int ModuleRep::getSymbolKind(const char* name) const
{
    if (!name) return 0;
    Symbol* symbol = findSymbol(name);
    return symbol ? symbol->kind() : 0;
}

Symbol* ModuleRep::defineSymbol(const std::string& name, int kind)
{
    // When the pending name spells the same text, its pointer is passed on, so the caller's own
    // pointer and not that of a temporary string reaches the error functions.
    const char* pointer = pendingName_ && name == pendingName_ ? pendingName_ : name.c_str();
    // Tells the five-argument overload that the pending initial expression was used here. If an
    // override answers instead, the flag stays false.
    definitionDone_ = true;
    return defineScopedSymbol(
        pointer, kind, nullptr, std::string(), pendingInitial_, pendingPlainCName_);
}

Symbol* ModuleRep::defineSymbol(
    const std::string& name, int kind, SequenceBlock* block, GenericExpr* initial, int plainCName)
{
    return defineSymbol(name.c_str(), kind, block, initial, plainCName);
}

Symbol* ModuleRep::defineSymbol(
    const char* name, int kind, SequenceBlock* block, GenericExpr* initial, int plainCName)
{
    // A name declared in a named block is keyed by the block's scope.
    if (block)
        return defineScopedSymbol(
            name, kind, block, block->scopePrefix(" "), initial, plainCName != 0);
    // The two-argument definition is the one tables of other owners answer; it reads the
    // pending parts, which are cleared again however it ends.
    struct Pending {
        ModuleRep& module;
        ~Pending()
        {
            module.pendingName_ = nullptr;
            module.pendingInitial_ = nullptr;
            module.pendingPlainCName_ = false;
            module.definitionDone_ = false;
        }
    } pending {*this};
    pendingName_ = name;
    pendingInitial_ = initial;
    pendingPlainCName_ = plainCName != 0;
    definitionDone_ = false;
    // The string argument selects the two-argument overload, which an owner of another table may
    // override; a null name arrives there as empty text.
    Symbol* symbol = defineSymbol(std::string(name ? name : ""), kind);
    // An override knows nothing of the pending expression, so it is set on the symbol afterwards.
    if (symbol && !definitionDone_) symbol->setInitialExpression(initial);
    return symbol;
}

Symbol* ModuleRep::defineRegisterSymbol(const char* name, int kind, SequenceBlock* block)
{
    // For a register kind the definition returns an existing symbol whatever its kind, after
    // turning an internal node into the register. A name already declared as real therefore comes
    // back as real and is refused by the test below.
    Symbol* symbol = defineSymbol(name, kind, block, nullptr, 0);
    if (symbol && !isDigitalKind(symbol->kind()) && redefinitionQuiet_ == 0)
        raiseErrorAtName(context(), name, VLX_MSG(BeingRedefined), symbolKindDisplay(kind),
            orEmpty(name));
    return symbol;
}

Symbol* ModuleRep::defineScopedSymbol(const char* name, int kind, StatementRep* namedBlock,
    const std::string& scopePrefix, GenericExpr* initial, bool plainCName)
{
    // Creates the symbol if the key is new; otherwise the code after the creation decides whether
    // the repeated declaration is tolerated or an error.
    std::string text = orEmpty(name);
    if (!text.empty() && text[0] == '$') {
        bool allowed = text == "$pwr";
        TreeHost* parse = context();
        // A module outside a run has no settings and accepts the whole list.
        bool hierarchical =
            !parse || parse->session().options().settings().hierarchicalSystemParams();
        for (const char* param : kSystemParams) {
            if (text == param) allowed = true;
            // The break follows the first comparison, so without hierarchical system parameters
            // "$mfactor" still passes while "$angle" is refused.
            if (!hierarchical) break;
        }
        if (!allowed)
            raiseErrorAtName(
                context(), name, VLX_MSG(InvalidAttemptDefineRestricted), text.c_str());
    }
    // The prefix keeps equal names in different blocks apart. The key must be built before the
    // text is moved into the symbol below.
    std::string key = namedBlock ? scopePrefix + text : text;
    auto found = symbols_.find(key);
    if (found == symbols_.end()) {
        if (!keepsInitialExpression(kind)) initial = nullptr;
        // The symbol takes the name and key; the table's entry is keyed by the symbol's key.
        auto symbol = std::make_unique<Symbol>(symbolNaming(), std::move(text), std::move(key),
            kind, namedBlock, this, nullptr, initial, plainCName);
        // The plain pointer is taken before ownership moves into the table; it stays valid because
        // the table holds the symbol by pointer.
        Symbol* result = symbol.get();
        symbols_.emplace(result->key(), std::move(symbol));
        if (isCountedKind(kind)) ++declarationCounts_[kind];
        return result;
    }
    Symbol* existing = found->second.get();
    // A repeated scalar port or block name gets whatever symbol the key already has, and its kind
    // is not changed.
    if (kind == SymbolScalarPort || kind == SymbolBlockName) return existing;
    if (kind == SymbolReg || kind == SymbolRegArray) {
        // A name first declared as a net and then as a register becomes the register; any other
        // kind stays, and defineRegisterSymbol checks it.
        if (existing->kind() == SymbolInternalNode) existing->setKind(kind);
        return existing;
    }
    // While redefinitions are quiet, every remaining repeat yields the existing symbol unchanged.
    if (redefinitionQuiet_ > 0) return existing;
    // In a named block a real, integer or string variable may be entered again with the same kind.
    // The same repeat at module level, or with another kind, is an error.
    if (namedBlock && (kind == SymbolReal || kind == SymbolInteger || kind == SymbolString) &&
        existing->kind() == kind)
        return existing;
    // No symbol is left to return at this point, so the function depends on the raise not coming
    // back.
    raiseErrorAtName(
        context(), name, VLX_MSG(BeingRedefined), symbolKindDisplay(kind), text.c_str());
}

int ModuleRep::symbolDomain(const std::string& key) const
{
    // findSymbol falls back to the base name, so an element of a vector reports the net type of
    // the vector.
    Symbol* symbol = findSymbol(key);
    return symbol ? symbol->netType() : 0;
}

int ModuleRep::symbolAssignState(const char* name) const
{
    Symbol* symbol = name ? findSymbol(name) : nullptr;
    return symbol ? symbol->assignState() : 0;
}

int ModuleRep::declarationCount(int kind) const
{
    auto found = declarationCounts_.find(kind);
    return found == declarationCounts_.end() ? 0 : found->second;
}

int ModuleRep::countSymbolsOfKind(int kind) const
{
    return symbols_.countOfKind(kind);
}

bool ModuleRep::isInstanceParameter(const std::string& name) const
{
    // The declaration registered under the name answers; a parameter without one of its own
    // (declared in a named block) is an instance parameter only by a "$" name.
    if (const auto* declaration = dynamic_cast<const BaseParamDeclSpec*>(findDeclSpec(name)))
        return declaration->isInstanceParameter();
    return !name.empty() && name[0] == '$';
}

bool ModuleRep::isOutputVariable(const Symbol* symbol) const
{
    // With this session setting the answer is true before the symbol is looked at, even for a null
    // symbol, and hasBehaviour_ is left alone.
    if (context() && context()->session().allVariablesForOutput()) return true;
    // Name and key differ for a variable of a named block, whose key carries the scope prefix;
    // such a variable does not qualify by its attributes.
    if (!symbol || symbol->name() != symbol->key()) return false;
    const AttributeList* attributes = declaredAttributes(symbol->key());
    if (!attributes) return false;
    bool output = false;
    // The presence of either attribute is enough; its value is not looked at.
    for (const auto& attribute : *attributes) {
        const char* attributeName = attribute ? attribute->name() : nullptr;
        if (attributeName &&
            (std::strcmp(attributeName, "desc") == 0 || std::strcmp(attributeName, "units") == 0))
            output = true;
    }
    if (!output) return false;
    int kind = symbol->kind();
    // This query can change the module: an output variable whose assign state is not 2 switches
    // hasBehaviour_ on. The flag therefore depends on which symbols were asked about before it is
    // read. Parameters do not switch it.
    if (!hasBehaviour_ && symbol->assignState() != 2 &&
        (keepsInitialExpression(kind) || kind == SymbolImportedOutvar))
        hasBehaviour_ = true;
    return true;
}

bool ModuleRep::isPersistentVariable(const std::string& key) const
{
    // The cheaper answers come first, and they skip isOutputVariable together with its effect on
    // hasBehaviour_.
    if (isMemoryState(key)) return true;
    auto initialised = initVariables_.find(key);
    if (initialised != initVariables_.end() && initialised->second.readInAnalog) return true;
    Symbol* symbol = findSymbol(key);
    return symbol && isOutputVariable(symbol);
}

bool ModuleRep::hasVectorNets() const
{
    for (const auto& entry : symbols_) {
        int kind = entry.second->kind();
        if (kind == SymbolVectorPort || kind == SymbolRegVectorPort || kind == SymbolVectorBranch ||
            kind == SymbolVectorNode)
            return true;
        // Register kinds count as vector nets only when the symbol has a child reference.
        if ((kind == SymbolRegVector || kind == SymbolRegArray || kind == SymbolRegVector2) &&
            entry.second->childRef())
            return true;
    }
    return false;
}

bool ModuleRep::isCompactModel() const
{
    if (context() && context()->session().fastCompact()) return true;
    // The attribute counts by its presence on the module, whatever its value.
    for (const auto& attribute : attributes_)
        if (attribute && attribute->name() &&
            std::strcmp(attribute->name(), "vlx_compact_model") == 0)
            return true;
    return false;
}

int ModuleRep::indexExprNumber(const GenericExpr* index) const
{
    if (!index) return 0;
    // Expressions are told apart by their C text, not by address: two separate expressions that
    // both print as i+1 share one number. Numbers start at 1, and 0 means no index.
    std::string text = index->toCText();
    auto found = indexExprNumbers_.find(text);
    if (found != indexExprNumbers_.end()) return found->second;
    int number = static_cast<int>(indexExprNumbers_.size()) + 1;
    indexExprNumbers_.emplace(text, number);
    // The first expression with a given text stands for all later ones. Only its pointer is kept,
    // so it must outlive the uses of indexExpr.
    indexExprs_[number] = index;
    return number;
}

const GenericExpr* ModuleRep::indexExpr(int number) const
{
    auto found = indexExprs_.find(number);
    return found == indexExprs_.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------------------------
// Ports, directions, nodes, ground and ranges
// ---------------------------------------------------------------------------------------------

void ModuleRep::addHeaderPort(const char* name)
{
    std::string text = orEmpty(name);
    // A name listed twice in the header is ignored without a message, so the ordered list keeps
    // the first position.
    if (!headerPortSet_.insert(text).second) return;
    headerPortNames_.push_back(name ? name : "");
    // A port without a name keeps its place in the list but gets no symbol.
    if (!text.empty()) defineScopedSymbol(name, SymbolScalarPort, nullptr, "", nullptr, false);
}

bool ModuleRep::isInPortList(const char* name) const
{
    if (name == nullptr) return false;
    return headerPortSet_.count(name) != 0;
}

void ModuleRep::declarePortDirection(const char* name, int direction, const RangePair* range)
{
    std::string text = orEmpty(name);
    // The header comes first: a direction for a name that addHeaderPort has not entered is an
    // error.
    if (!isInPortList(name))
        raiseErrorAtName(context(), name, VLX_MSG(IllegalPortDirectionDeclaration), text.c_str());
    auto found = portDirections_.find(text);
    if (found == portDirections_.end()) {
        // The first direction is recorded. Later, a different one is an error and the same one
        // merely a warning.
        portDirections_.emplace(text, direction);
    } else if (found->second != direction) {
        raiseErrorAtName(
            context(), name, VLX_MSG(ConflictingPortDirectionSpecifications), text.c_str());
    } else {
        warnAtName(context(), name, VLX_MSG(RepeatedPortDirectionSpecification), text.c_str());
    }
    // This also runs after a repeated direction, so a second declaration can still supply the
    // range.
    setVectorRange(name, range);
}

int ModuleRep::portDirection(const std::string& name) const
{
    auto found = portDirections_.find(name);
    return found == portDirections_.end() ? 0 : found->second;
}

void ModuleRep::setVectorRange(const char* name, const RangePair* range)
{
    // A null range leaves an earlier one in place, while a new range replaces it. The pointer is
    // stored without a copy, so the range has to outlive the table.
    if (range) vectorRanges_[orEmpty(name)] = range;
}

const RangePair* ModuleRep::findVectorRange(const std::string& name) const
{
    auto found = vectorRanges_.find(name);
    return found == vectorRanges_.end() ? nullptr : found->second;
}

void ModuleRep::declareNode(const char* name, const char* discipline,
    const AttributeList* attributes, const InheritedConnection* connection)
{
    // Works in stages: resolve the discipline, find or create the symbol, derive the net type,
    // then attach the connection and the attributes. An unknown discipline raises before the
    // tables change.
    std::string text = orEmpty(name);
    const Discipline* found = nullptr;
    if (discipline) {
        Design* design = unitDesign();
        // Without a design no discipline can be found, so naming one is an error there.
        found = design ? design->findDiscipline(discipline) : nullptr;
        if (!found)
            raiseErrorAtName(context(), name, VLX_MSG(ReferenceUndefinedDiscipline), discipline);
    }
    std::string plain = text;
    ElementNameParts parts;
    // Disciplines are filed under the vector's base name, so all its elements share one;
    // nodeDiscipline reduces names the same way.
    if (isVectorElementName(name) && parseElementName(name, parts)) plain = parts.base;
    Symbol* symbol = findSymbol(text);
    if (symbol) {
        if (acceptsDiscipline(symbol->kind())) {
            auto entry = nodeDisciplines_.find(plain);
            // An entry may hold null from a declaration without discipline, and a later
            // declaration fills it in. Once it is set, the same discipline or none passes and a
            // different one is an error.
            if (entry != nodeDisciplines_.end() && entry->second) {
                if (found && found != entry->second)
                    raiseErrorAtName(
                        context(), name, VLX_MSG(AttemptToRedefineDisciplineFor), text.c_str());
            } else {
                nodeDisciplines_[plain] = found;
            }
        } else if (sourceFileKind() == SourceVerilogA) {
            raiseErrorAtName(context(), name, VLX_MSG(SymbolAlreadyDeclaredCannot), text.c_str());
        }
    } else {
        // The first mention of an element creates the symbol of the whole vector, under the base
        // name and with the vector kind.
        if (plain != text)
            symbol = defineScopedSymbol(
                intern(unitDesign(), plain, name), SymbolVectorNode, nullptr, "", nullptr, false);
        else
            symbol = defineScopedSymbol(name, SymbolInternalNode, nullptr, "", nullptr, false);
        nodeDisciplines_[plain] = found;
        // The mark lets a later declaration with a discipline still set the net type in the step
        // below.
        if (!found) symbol->setNetType(UnspecifiedNetType);
    }
    // A net type that is already decided is not overwritten. A node declared bare at first and
    // then with a continuous discipline becomes ContinuousNet here.
    if (found && symbol->netType() == UnspecifiedNetType) {
        if (found->domain() == Discipline::ContinuousDomain)
            symbol->setNetType(ContinuousNet);
        else if (found->domain() == Discipline::DiscreteDomain)
            symbol->setNetType(UnknownDiscreteNet);
    }
    if (connection && symbol->kind() == SymbolInternalNode) {
        // The module keeps its own copy of the connection. It is held by pointer, so the address
        // given to the symbol stays good when the list grows.
        connections_.push_back(std::make_unique<InheritedConnection>(*connection));
        symbol->setHidden(1);
        symbol->setInheritedConnection(connections_.back().get());
    }
    // Attributes are filed under the name as given, so those of an element do not land on the base
    // name.
    if (attributes && !attributes->empty()) fileAttributes(text, *attributes);
}

void ModuleRep::declareVectorNode(const char* name, const char* discipline, const RangePair* range)
{
    // The node is declared first, so a refused declaration leaves no range behind. The range entry
    // is what makes isVectorName answer true.
    declareNode(name, discipline, nullptr, nullptr);
    setVectorRange(name, range);
}

void ModuleRep::declareInheritedConnection(
    const char* name, const InheritedConnection& connection, const AttributeList& attributes)
{
    Symbol* symbol = findSymbol(orEmpty(name));
    if (!symbol) symbol = defineScopedSymbol(name, SymbolInternalNode, nullptr, "", nullptr, false);
    // A symbol of another kind is left without the connection and without an error, but its
    // attributes are still filed below.
    if (symbol->kind() == SymbolInternalNode) {
        connections_.push_back(std::make_unique<InheritedConnection>(connection));
        symbol->setHidden(1);
        symbol->setInheritedConnection(connections_.back().get());
    }
    if (!attributes.empty()) fileAttributes(orEmpty(name), attributes);
}

void ModuleRep::declareGround(const char* name)
{
    std::string text = orEmpty(name);
    Symbol* symbol = findSymbol(text);
    // An undeclared name becomes an internal node with no discipline entry. Existing internal
    // nodes and scalar ports are accepted as ground, other kinds are not.
    if (!symbol) {
        defineScopedSymbol(name, SymbolInternalNode, nullptr, "", nullptr, false);
    } else if (symbol->kind() != SymbolInternalNode && symbol->kind() != SymbolScalarPort) {
        raiseErrorAtName(context(), name, VLX_MSG(SymbolPreviouslyDefinedCannot), text.c_str());
    }
    groundNodes_.insert(text);
}

bool ModuleRep::isGroundNode(const char* name) const
{
    return name && groundNodes_.count(name) != 0;
}

void ModuleRep::addNetDisciplineDecl(NameList* path, ExprList* indices, const char* discipline)
{
    NetDisciplineDecl declaration;
    declaration.path = path;
    // The expressions are copied out before the list itself is handed to held_. The handover
    // precedes the discipline check, so it has happened even when that check raises.
    if (indices) declaration.indices = *indices;
    held_.takeExpressionList(indices);
    Design* design = unitDesign();
    declaration.discipline = design && discipline ? design->findDiscipline(discipline) : nullptr;
    // A missing discipline name is treated like an unknown one, so each stored declaration has a
    // discipline.
    if (!declaration.discipline)
        raiseErrorAtName(
            context(), discipline, VLX_MSG(ReferenceUndefinedDiscipline), orEmpty(discipline));
    netDisciplineDecls_.push_back(std::move(declaration));
}

int ModuleRep::staticRangeValue(const NameList* path, GenericExpr* left, GenericExpr* right,
    int carried, GenericExpr* subscript, int accessCode, bool flag)
{
    // Missing parts are allowed; each part that is present must be static before the reference is
    // registered.
    if (left && !left->isStatic())
        raiseCompileError(left->location(), VLX_MSG(InvalidNonStaticValue));
    if (right && !right->isStatic())
        raiseCompileError(right->location(), VLX_MSG(InvalidNonStaticValueRight));
    if (subscript && !subscript->isStatic())
        raiseCompileError(subscript->location(), VLX_MSG(InvalidNonStaticSubscript));
    NetOomrKey key;
    if (path)
        for (const char* name : *path) key.path.push_back(orEmpty(name));
    key.left = left;
    key.right = right;
    key.carried = carried;
    key.subscript = subscript;
    // Expressions new to the module receive their serials here; findNetOomr depends on that to
    // recognise a subscript later.
    key.leftSerial = exprSerial(left);
    key.rightSerial = exprSerial(right);
    key.subscriptSerial = exprSerial(subscript);
    key.accessCode = accessCode;
    key.flag = flag;
    // The size is the index a new key would get. With two entries stored a new key gets 2, while a
    // known key keeps its old index because emplace does not replace it.
    int next = static_cast<int>(netOomrs_.size());
    return netOomrs_.emplace(std::move(key), next).first->second;
}

int ModuleRep::addNetOomr(
    const NameList* path, GenericExpr* subscript, int referenceKind, bool flowAccessed)
{
    // A reference without range is the same registration with both bounds null and nothing
    // carried, so both methods number from one table.
    return staticRangeValue(path, nullptr, nullptr, 0, subscript, referenceKind, flowAccessed);
}

const AttributeList* ModuleRep::declaredAttributes(const std::string& name) const
{
    auto found = declaredAttributes_.find(name);
    return found == declaredAttributes_.end() ? nullptr : &found->second;
}

bool ModuleRep::declaredStringAttribute(
    const std::string& name, const char* attribute, std::string& value) const
{
    const AttributeList* attributes = declaredAttributes(name);
    if (attributes == nullptr) return false;
    bool found = false;
    for (const auto& entry : *attributes) {
        if (!entry || !entry->name() || !entry->isString()) continue;
        if (std::strcmp(entry->name(), attribute) != 0) continue;
        // The loop runs on after a match, so the last string entry wins, and with fileAttributes
        // appending that is the latest declaration. Without a match the caller's value is
        // untouched.
        value = entry->stringValue();
        found = true;
    }
    return found;
}

void ModuleRep::fileAttributes(const std::string& name, const AttributeList& attributes)
{
    AttributeList& list = declaredAttributes_[name];
    // Repeated declarations of a name add up; earlier attributes are neither replaced nor checked
    // for duplicates.
    list.insert(list.end(), attributes.begin(), attributes.end());
}

bool ModuleRep::isProbeNode(const char* name) const
{
    // The name is looked up exactly as given: an element does not inherit the attribute from its
    // vector.
    const AttributeList* attributes = declaredAttributes(orEmpty(name));
    if (!attributes) return false;
    for (const auto& attribute : *attributes)
        if (attribute && attribute->name() && std::strcmp(attribute->name(), "vlx_probe") == 0)
            return true;
    return false;
}

const Discipline* ModuleRep::nodeDiscipline(const char* name) const
{
    std::string plain = orEmpty(name);
    ElementNameParts parts;
    if (isVectorElementName(name) && parseElementName(name, parts)) plain = parts.base;
    auto found = nodeDisciplines_.find(plain);
    // Null means either an unknown name or a node declared without a discipline.
    return found == nodeDisciplines_.end() ? nullptr : found->second;
}

bool ModuleRep::isVectorName(const char* name) const
{
    std::string plain = orEmpty(name);
    ElementNameParts parts;
    if (isVectorElementName(name) && parseElementName(name, parts)) plain = parts.base;
    // An element name also answers true when its vector has a range, since the base is what gets
    // looked up.
    return vectorRanges_.count(plain) != 0;
}

// ---------------------------------------------------------------------------------------------
// Vector element names
// ---------------------------------------------------------------------------------------------

const char* ModuleRep::encodeVectorElementName(
    const char* name, const GenericExpr* index, const SourceLocation& /*location*/) const
{
    if (!index) return name;
    int kind = getSymbolKind(name);
    int typeCode = vectorKindToType(kind);
    // A kind without a type code is reported on the console, and the name is still formed with
    // code 0.
    if (typeCode == 0)
        consoleOf(context()).toOutput(
            "unsupported encodeVectorType = " + std::to_string(kind) + ".\n", false);
    ElementIndexForm form = ElementIndexForm::Literal;
    long long number = 0;
    if (index->isNumericLiteral()) {
        double value = index->evaluateConstant();
        // Rounds to the nearest integer with halves away from zero: 2.5 becomes 3 and -2.5 becomes
        // -3.
        double rounded = std::trunc(value > 0 ? value + 0.5 : value - 0.5);
        // The test is written in the negative so that a NaN, which fails every comparison, is
        // refused too. It must precede the conversion, which is undefined for values out of range.
        if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
            raiseCompileError(index->location(), VLX_MSG(IndexOutsideIntegerRange), orEmpty(name));
        number = static_cast<long long>(rounded);
        if (number < 0) {
            // The sign moves into the form and the number stays a magnitude: index -3 is stored as
            // Negative with 3.
            form = ElementIndexForm::Negative;
            number = -number;
        }
    } else {
        form = ElementIndexForm::Expression;
        // Here the number is the registry number of the expression and not an index value;
        // indexExpr turns it back into the expression.
        number = indexExprNumber(index);
    }
    return intern(unitDesign(), formatElementName(typeCode, form, number, orEmpty(name)), name);
}

bool ModuleRep::decodeVectorElementName(const char* text, std::string& base,
    const GenericExpr*& indexExpression, int& kind, long long& index) const
{
    ElementNameParts parts;
    // On failure the caller's output arguments keep their values.
    if (!text || !*text || !parseElementName(text, parts)) return false;
    kind = vectorTypeToKind(parts.typeCode, consoleOf(context()));
    base = parts.base;
    indexExpression = nullptr;
    index = parts.number;
    // Undoes the split made when the name was encoded, so Negative with 3 gives -3 again.
    if (parts.form == ElementIndexForm::Negative) index = -parts.number;
    // For this form the index output holds the registry number, and the expression may be null if
    // the number is not registered.
    if (parts.form == ElementIndexForm::Expression)
        indexExpression = indexExpr(static_cast<int>(parts.number));
    return true;
}

const char* ModuleRep::plainNodeName(const char* name)
{
    ElementNameParts parts;
    if (isVectorElementName(name) && parseElementName(name, parts))
        return intern(unitDesign(), parts.base, name);
    // A name that is not an element is interned as well, so with a design the result does not
    // depend on the caller's text.
    return intern(unitDesign(), orEmpty(name), name);
}

std::string ModuleRep::elementDisplayName(const char* name) const
{
    ElementNameParts parts;
    if (!isVectorElementName(name) || !parseElementName(name, parts)) return orEmpty(name);
    std::string indexText;
    if (parts.form == ElementIndexForm::Expression) {
        const GenericExpr* expression = indexExpr(static_cast<int>(parts.number));
        // An expression that is not registered shows its number instead of its text.
        indexText = expression ? expression->toCText() : std::to_string(parts.number);
    } else {
        // A base named out with form Negative and number 2 is shown as out[-2].
        long long value = parts.form == ElementIndexForm::Negative ? -parts.number : parts.number;
        indexText = std::to_string(value);
    }
    return parts.base + "[" + indexText + "]";
}

} // namespace VLX
