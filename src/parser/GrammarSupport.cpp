// Helpers of the grammar actions: module header records and module completion.
#include "parser/GrammarSupport.h"

#include "pipeline/FinishModule.h"
#include "module/ModuleRep.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/session/Session.h"
#include "parser/ParseContext.h"

namespace VLX {

// Builds the port records of a module header and turns the parsed pieces into a module at its end.
// A bare port name copies from the last node of the list, so nodes must be appended in source
// order. completeModule creates the module, adds its attributes, finishes it and then clears the
// function names.
PortNode* newPortNode(const char* name)
{
    PortNode* node = new PortNode;
    node->name = name != nullptr ? name : "";
    return node;
}

PortNode* newPortDecl(const char* name, int direction, int type, RangePair* range)
{
    PortNode* node = newPortNode(name);
    node->direction = direction;
    node->type = type;
    node->range = range;
    node->explicitDecl = 1;
    return node;
}

PortNode* inheritingPortNode(const PortList& list, const char* name)
{
    PortNode* node = newPortNode(name);
    // In `input [3:0] a, b` the node for b takes direction, type and range pointer from a, so both
    // nodes share one range object. With an empty list the node keeps its initial values.
    const PortNode* last = list.empty() ? nullptr : list.back();
    if (last != nullptr) {
        node->direction = last->direction;
        node->type = last->type;
        node->range = last->range;
    }
    node->explicitDecl = 0;
    return node;
}

void completeModule(ParseContext& context, AttributeList* attributes, const char* name,
    ItemList* paramPorts, PortList* ports, ItemList* items, const SourceLocation& endLocation,
    const SourceLocation& itemsLocation, int headerForm)
{
    // The attribute list goes with this function whatever happens to the module.
    std::unique_ptr<AttributeList> ownedAttributes(attributes);
    ModuleRep* module = context.createModule(name, paramPorts, ports, items, endLocation,
        itemsLocation, context.headerLocation(), 0, headerForm);
    if (ownedAttributes && !ownedAttributes->empty())
        module->attributes().insert(
            module->attributes().end(), ownedAttributes->begin(), ownedAttributes->end());
    // The attributes are in place before finishModule runs. When parsed items are to be kept, this
    // step is left out.
    if (!context.keepParsedItems()) finishModule(*module);
    context.clearUserFunctionNames();
}

} // namespace VLX
