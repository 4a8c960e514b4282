// Header port nodes and their release as trees.
#include "module/PortNode.h"

#include "ast/expr/ExprOwnership.h"

PortNode::~PortNode()
{
    VLX::deleteExpr(index);
    delete inner;
    deletePortList(members);
}

void deletePortList(PortList* list)
{
    if (list == nullptr) return;
    for (PortNode* node : *list) delete node;
    delete list;
}
