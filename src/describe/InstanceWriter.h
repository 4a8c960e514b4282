// The text of one child instance in the children section of the structure text: its header and
// range lines, its connection terminals, the inherited-connection attributes it carries and the
// parameter values it passes; and the token forms of connection terms and concatenations that
// the node block shares.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "describe/ModuleView.h"

namespace VLX {

using NodeIdTable = std::map<std::string, std::string>;

// The token or s-expression of one bound connection term, without line feed.
std::string writeConnectionTerm(
    const ConnTermView& term, const ModuleView& module, const NodeIdTable& nodeIds);
// The s-expression of a concatenation used as a connection.
std::string writeConcatenation(
    const ConcatView& concatenation, const ModuleView& module, const NodeIdTable& nodeIds);
// The "inh_conn_attrib" lines of an instance's own attributes; warns about malformed entries.
std::string writeInheritedConnAttribs(TreeHost* context, const AttributeList* attributes);
// The "assn" and "ordprm" lines of a child.
std::string writeParameterAssignments(const ChildView& child, const ModuleView& module);

class InstanceWriter {
public:
    InstanceWriter(const std::string& instanceName, const ChildView& child,
        const NodeIdTable& nodeIds, const ModuleView& module)
        : instanceName_(instanceName), child_(child), nodeIds_(nodeIds), module_(module)
    {
    }

    // The instance text, built on the first call. A port named twice in a named connection
    // list is a compile error.
    const std::string& getText();

private:
    void build();
    std::string writeOrderedTerms() const;
    std::string writeNamedTerms() const;

    std::string instanceName_;
    std::string text_;
    const ChildView& child_;
    const NodeIdTable& nodeIds_;
    const ModuleView& module_;
};

} // namespace VLX
