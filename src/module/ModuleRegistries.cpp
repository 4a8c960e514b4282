// The module's registries of runtime resources: the nodes of an analog block that need a slot in
// an instance's runtime data register here when they are bound and keep the index or name they
// get; code generation walks the registries to size and fill the runtime arrays.
#include <cstdio>

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ExprTexts.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/Event.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// The index returned is the position of the new entry, so numbering starts at 0. Nothing looks for
// an earlier entry: a node added twice gets two slots.
int appendTo(std::vector<GenericExpr*>& list, GenericExpr* node)
{
    list.push_back(node);
    return static_cast<int>(list.size()) - 1;
}

} // namespace

int ModuleRep::addTableModel(GenericExpr* node)
{
    return appendTo(tableModels_, node);
}
int ModuleRep::addLimitCall(GenericExpr* node, GenericExpr* limitedAccess)
{
    // Each call adds one entry to both lists, a null access included, so the index returned for
    // the call also finds its limited access.
    limitedAccesses_.push_back(limitedAccess);
    return appendTo(limitCalls_, node);
}

int ModuleRep::addEvent(Event* event)
{
    // A null event still uses up a number and gets an entry; just the call back to the event is
    // left out.
    int number = eventCounter_++;
    events_[number] = event;
    if (event) event->setIndex(number);
    return number;
}

std::string ModuleRep::checkArrayLiteral(
    ConcatExpr* literal, StatementRep* scope, const SourceLocation& location, bool allowNonStatic)
{
    if (!literal) raiseCompileError(location, VLX_MSG(InternalArrayLiteralMissing));
    // Binding comes first because the static test and the collection below work on the bound
    // identifiers.
    literal->bindInModule(scope, this);
    if (!allowNonStatic && !literal->isStaticWithOomr())
        raiseCompileError(literal->location(), VLX_MSG(InvalidInitializationArrayLiteral));
    ExprCollection identifiers;
    // The range test relies on the parameter kinds from SymbolRealParam to SymbolRealArrayParam
    // standing next to each other in the enumeration.
    literal->collectMatching(identifiers, [](const GenericExpr& node, const ExprCollection&) {
        auto* identifier = exprAs<const SymbolicIdentifier>(&node);
        return identifier && identifier->symbolKind() >= SymbolRealParam &&
            identifier->symbolKind() <= SymbolRealArrayParam;
    });
    int number = arrayLiteralCounter_++;
    // The set is created even when the literal names no parameter; a parameter used twice is kept
    // once.
    std::set<std::string>& names = arrayLiteralNames_[number];
    for (GenericExpr* node : identifiers)
        names.insert(static_cast<SymbolicIdentifier*>(node)->resolvedName());
    arrayLiteralExprs_[number] = literal;
    // A literal checked a second time gets a new number, and this entry then gives the latest one.
    arrayLiteralNumbers_[literal] = number;
    // Literal number 3 yields the C text pPrivateInfo->_arrayLit3.
    return "pPrivateInfo->_arrayLit" + std::to_string(number);
}

const std::set<std::string>& ModuleRep::arrayLiteralNames(int number) const
{
    // The empty set is static because the method returns a reference, which must outlive the call.
    static const std::set<std::string> none;
    auto found = arrayLiteralNames_.find(number);
    return found == arrayLiteralNames_.end() ? none : found->second;
}

// References are filed by their joined path, so the same reference bound again is found.
int ModuleRep::addParamOomr(const NameList& path)
{
    std::string name = joinHierarchicalPath(path, " ");
    auto found = paramOomrs_.find(name);
    if (found != paramOomrs_.end()) return found->second;
    // The size is read before the insertion, so the first reference gets index 0.
    int index = static_cast<int>(paramOomrs_.size());
    paramOomrs_[name] = index;
    // Defining a name that is already in the symbol table would raise the redefinition error,
    // hence the query first.
    if (!getSymbolKind(name.c_str())) defineSymbol(name, SymbolParamOomr);
    return index;
}

int ModuleRep::paramOomrIndex(const NameList& path) const
{
    auto found = paramOomrs_.find(joinHierarchicalPath(path, " "));
    return found == paramOomrs_.end() ? -1 : found->second;
}

int ModuleRep::findNetOomr(
    const NameList* path, const GenericExpr* index, int form, int quantity) const
{
    NetOomrKey key;
    if (path)
        for (const char* name : *path) key.path.push_back(name ? name : "");
    if (index) {
        // An expression without a serial was never part of a registered key, so the answer is -1
        // at once. The lookup must not hand out a serial itself, as exprSerial would.
        auto serial = exprSerials_.find(index);
        if (serial == exprSerials_.end()) return -1;
        key.subscriptSerial = serial->second;
    }
    key.accessCode = form;
    key.flag = quantity != 0;
    auto found = netOomrs_.find(key);
    return found == netOomrs_.end() ? -1 : found->second;
}

} // namespace VLX
