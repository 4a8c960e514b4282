// Instance cards, and the child instances of a module structure built on them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modellib/AttrItem.h"
#include "modellib/PooledString.h"
#include "modellib/SexprNode.h"

namespace VLX {

class InstCard {
public:
    InstCard(const std::string& instance, const std::string& master);
    virtual ~InstCard();
    // True for a card of its own; false for a child instance of a module structure.
    virtual bool isInstanceCard() const;

    std::string instanceName;
    PooledString masterName;
    std::vector<double> cardValues; // stays empty
    int cardNumber = 0; // stays 0
};

// One child instance of a module structure. Each array holds one element per line of its
// section (fewer only when the text ends early); a count below 1 leaves it empty.
class ChildDef : public InstCard {
public:
    ChildDef(const std::string& instance, const std::string& master);
    bool isInstanceCard() const override;

    SexprNode rangeMsb; // empty for a scalar instance
    SexprNode rangeLsb;
    int termCount = 0;
    std::optional<std::vector<std::string>> termNames; // none for ordered terminals
    std::vector<SexprNode> termExprs;
    int assignCount = 0;
    std::vector<PooledString> assignNames;
    std::vector<SexprNode> assignExprs;
    int orderedParamCount = 0;
    std::vector<SexprNode> orderedParamExprs;
    // inh_conn_attrib key to its name text and value text.
    std::map<std::string, std::pair<std::string, std::string>> inheritedConnAttribs;
    int headerNumber = 0;
    std::vector<AttrItem> attributes;
};

} // namespace VLX
