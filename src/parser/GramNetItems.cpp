// How the net items declare themselves in a module and reject themselves in a paramset.
#include "parser/GramNetItems.h"

#include "ast/expr/GenericExpr.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/InheritedConnection.h"
#include "module/ModuleRep.h"
#include "module/ParamsetRep.h"
#include "parser/ParseContext.h"

namespace VLX {

// Turns net and port declarations into calls on the module, one name at a time. Scalar nets split
// by path length into local nodes and hierarchical discipline declarations, vector nets split by
// whether the name is a port, and port directions split by whether the attributes carry an
// inherited connection. That connection is read when the item declares itself, so attributes must
// be set on the item before then. In a paramset each of these items raises an error.
GramNetDisciplineDecl::GramNetDisciplineDecl(ParseContext* context, const char* discipline,
    NetDeclPathList* paths, const SourceLocation& location, const SourceLocation& firstLocation,
    const SourceLocation& secondLocation, const SourceLocation& nextLocation)
    : GramModuleItem(location), context_(context), discipline_(discipline),
      firstLocation_(firstLocation), secondLocation_(secondLocation), nextLocation_(nextLocation)
{
    if (paths != nullptr) {
        // The paths move into the item and only the emptied container is deleted; the index lists
        // now belong to paths_.
        paths_ = std::move(*paths);
        delete paths;
    }
}

// Index lists handed to the module were set to null in declareInModule, so only those still held
// are released here.
GramNetDisciplineDecl::~GramNetDisciplineDecl()
{
    for (NetDeclPath& path : paths_) deleteExprList(path.indices);
}

void GramNetDisciplineDecl::declareInModule(ModuleRep* module, NamedBlock* block)
{
    if (block != nullptr)
        raiseErrorAtName(context_, discipline_, VLX_MSG(NetDisciplineDeclarationsMay));
    // Without a context keyword set 1 is assumed, which passes the check below.
    int keywords = context_ != nullptr ? context_->keywordSet() : 1;
    if (keywords != 1 && keywords != 16)
        raiseErrorAtName(context_, discipline_, VLX_MSG(NetDisciplineDeclarationsNot));
    // Read once and lent to each local net as a raw pointer; it is destroyed when this method
    // returns.
    std::unique_ptr<InheritedConnection> connection = readInheritedConnection(&attributes());
    for (NetDeclPath& net : paths_) {
        if (net.path == nullptr || net.path->empty()) continue;
        if (net.path->size() == 1) {
            // A single name is a local net, as in `electrical a;`, and may not carry indices; an
            // empty index list is accepted.
            if (net.indices != nullptr && !net.indices->empty())
                raiseErrorAtName(context_, discipline_, VLX_MSG(ArrayDimensionsCannotUsed));
            module->declareNode(net.path->front(), discipline_, &attributes(), connection.get());
        } else {
            ExprList* indices = net.indices;
            // Cleared before the call so that the destructor doesn't delete a list the module has
            // taken over.
            net.indices = nullptr;
            module->addNetDisciplineDecl(net.path, indices, discipline_);
        }
    }
}

void GramNetDisciplineDecl::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseError(VLX_MSG(NetDisciplineDeclarationsNotAllowed));
}

GramVectorNetDisciplineDecl::GramVectorNetDisciplineDecl(const char* discipline, RangePair* range,
    const NameList* names, const SourceLocation& location, const SourceLocation& firstLocation,
    const SourceLocation& secondLocation, const SourceLocation& nextLocation)
    : GramModuleItem(location), discipline_(discipline), range_(range),
      firstLocation_(firstLocation), secondLocation_(secondLocation), nextLocation_(nextLocation)
{
    if (names != nullptr) names_ = *names;
}

// A port is declared with its range in one call. Any other name needs its symbol first, then the
// range, then the node. The error for a named block is located at the first name, so an item
// without names raises none.
void GramVectorNetDisciplineDecl::declareInModule(ModuleRep* module, NamedBlock* block)
{
    if (block != nullptr && !names_.empty())
        raiseErrorAtName(module->context(), names_.front(), VLX_MSG(NetDisciplineDeclarationsMay));
    for (const char* name : names_) {
        if (module->isInPortList(name)) {
            module->declareVectorNode(name, discipline_, range_);
            continue;
        }
        // Only a name whose kind is still 0 is defined here; one that already has a kind keeps it.
        if (module->getSymbolKind(name) == 0) module->defineSymbol(name, 9);
        module->setVectorRange(name, range_);
        module->declareNode(name, discipline_, nullptr, nullptr);
    }
}

void GramVectorNetDisciplineDecl::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseError(VLX_MSG(VectorNetsMayNot));
}

GramPortDirection::GramPortDirection(
    int direction, RangePair* range, const NameList* names, const SourceLocation& location)
    : GramModuleItem(location), direction_(direction), range_(range)
{
    if (names != nullptr) names_ = *names;
}

// The attributes decide for all names of the item at once: with an inherited connection, the names
// are declared with it and the attributes instead of the direction and range.
void GramPortDirection::declareInModule(ModuleRep* module, NamedBlock* /*block*/)
{
    std::unique_ptr<InheritedConnection> connection = readInheritedConnection(&attributes());
    for (const char* name : names_) {
        if (connection == nullptr)
            module->declarePortDirection(name, direction_, range_);
        else
            module->declareInheritedConnection(name, *connection, attributes());
    }
}

void GramPortDirection::declareInParamset(ParamsetRep* /*paramset*/)
{
    raiseError(VLX_MSG(DirectionDeclarationsNotAllowed));
}

} // namespace VLX
