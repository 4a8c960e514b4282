// The child instance text of the structure text and the token forms of connection terms.
#include "describe/InstanceWriter.h"

#include <algorithm>
#include <cstddef>
#include <set>

#include "ast/expr/ConcatExpr.h"
#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/StringConst.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "parser/GramAttribute.h"

namespace VLX {

namespace {

// Writes one child instance as lines of text. InstanceWriter::getText calls build on first use,
// and build joins the header, the range line, the terminals, the inherited attributes and the
// parameter values in that fixed order. writeConnectionTerm picks the token of one terminal by
// testing the cases in sequence, so the first that applies wins, while writeConcatenation recurses
// through nested concatenations and calls it for each plain element. The terms must already be
// bound by bindChildConnections, because concatenation nets and parameters passed to ports are
// recognised by what the binding left in the view.
constexpr const char* kNetSetAttribute = "cds_net_set";

std::string instanceStructureText(const GenericExpr* expression)
{
    return expression ? expression->toStructureText() : std::string();
}

// Decides which symbols without a node token still get a "d" token in writeConnectionTerm; any
// other kind there ends as "i0".
bool isVectorRegisterKind(int kind)
{
    return kind == 5 || kind == 14 || kind == 19;
}

// The name with every blank removed, after the prefix of an external port branch.
std::string portBranchName(const std::string& name)
{
    // For example "a b" gives "_Ext_ab".
    std::string compact = "_Ext_";
    for (char c : name)
        if (c != ' ') compact += c;
    return compact;
}

// The text of a string-constant element with its quotes; empty for any other element.
std::string stringElementText(const GenericExpr* element)
{
    // The cast of a null element is null as well, so null elements need no test of their own and
    // yield the empty text.
    const auto* constant = dynamic_cast<const StringConst*>(element);
    return constant && constant->text() ? std::string(constant->text()) : std::string();
}

// The text goes through "%s" because it can hold names from the source, where a percent sign would
// otherwise be read as a format. Without a context the warning is dropped.
void warnAt(TreeHost* context, const GenericExpr* item, const std::string& text)
{
    if (!context) return;
    if (item)
        warnAtLocation(context, item->location(), "%s", text.c_str());
    else
        warn(context, "%s", text.c_str());
}

void warnAtAttribute(TreeHost* context, const char* name, const std::string& text)
{
    if (!context) return;
    warnAtName(context, name, "%s", text.c_str());
}

} // namespace

std::string writeConnectionTerm(
    const ConnTermView& term, const ModuleView& module, const NodeIdTable& nodeIds)
{
    const SelectionView& selection = term.selection;
    // This test comes before the one for an empty name, since termOf clears the name of such a
    // term and it would otherwise end as "e0" or "i0".
    if (term.hasOomr) return "o" + std::to_string(term.oomrIndex);
    // The binding clears the name of a parameter passed to a port and sets hasExpression, so that
    // parameter arrives here and becomes "e0".
    if (term.netName.empty()) return term.hasExpression ? "e0" : "i0";

    std::string name = term.netName;
    // From here on the lookups of ground nodes, node tokens and symbols all use the prefixed name,
    // so those tables must hold port branches under it.
    if (module.portBranches.count(name)) name = portBranchName(name);

    // The name is the implicit net that bindChildConnections entered for this position; the token
    // carries that symbol's index, or -1 when the view has no such symbol.
    if (term.concatenation) {
        const SymbolView* symbol = module.findSymbol(name);
        return "v" + std::to_string(symbol ? symbol->enumIndex : -1);
    }
    // A ground node is written without its selection, whatever the term selects.
    if (module.groundNodes.count(name)) return "g0";

    std::size_t count = selection.elements.size();
    auto found = nodeIds.find(name);
    if (found != nodeIds.end()) {
        const std::string& token = found->second;
        if (!term.hasSelection) return token;
        // A nonzero kind means a range whose bounds are the last two elements. With a single
        // element the first bound stays null and prints as empty text.
        if (selection.kind != 0) {
            const GenericExpr* first = count >= 2 ? selection.elements[count - 2] : nullptr;
            const GenericExpr* second = count >= 1 ? selection.elements[count - 1] : nullptr;
            return "(_range " + token + " " + instanceStructureText(first) + " " +
                instanceStructureText(second) + ")";
        }
        std::string text = "(_ix " + token;
        for (const GenericExpr* element : selection.elements)
            text += " " + instanceStructureText(element);
        return text + ")";
    }

    // The name has no node token, so it can only be written through the index of a vector register
    // symbol.
    const SymbolView* symbol = module.findSymbol(name);
    if (!symbol || !isVectorRegisterKind(symbol->kind)) return "i0";
    std::string index = std::to_string(symbol->enumIndex);
    if (!term.hasSelection) return "d" + index;
    // Kind 0 gives the letter a, kind 1 gives b, and so on.
    char letter = static_cast<char>('a' + selection.kind);
    // The two bounds of a range are not indices. The count is signed because a range kind with
    // fewer than two elements makes it negative, which an unsigned value would turn into a huge
    // loop limit.
    long indices = static_cast<long>(count) - (selection.kind != 0 ? 2 : 0);
    std::string text;
    // For a symbol with index 4 and kind 1, elements i, l, r leave one index and give "(_ix  db4 i
    // l r)", while l, r alone leave none and give "(_range db4 l r)". With kind 0, the single
    // element i gives "(_ix  da4 i)".
    if (indices > 0) {
        text = std::string("(_ix  d") + letter + index;
        for (long i = 0; i < indices; ++i)
            text += " " + instanceStructureText(selection.elements[i]);
    } else {
        text = std::string("(_range d") + letter + index;
    }
    if (selection.kind != 0 && count >= 2)
        text += " " + instanceStructureText(selection.elements[count - 2]) + " " +
            instanceStructureText(selection.elements[count - 1]);
    return text + ")";
}

std::string writeConcatenation(
    const ConcatView& concatenation, const ModuleView& module, const NodeIdTable& nodeIds)
{
    // Each plain term brings its own leading blank, so two terms with tokens x and y give
    // "(_concat  x y)". A nested concatenation is wrapped as a replication of one.
    if (concatenation.hasElements) {
        std::string text = "(_concat ";
        for (const ConcatElementView& element : concatenation.elements) {
            if (element.nested)
                text += "(_repl i{1} " + writeConcatenation(*element.nested, module, nodeIds) + ")";
            else
                text += " " + writeConnectionTerm(element.term, module, nodeIds);
        }
        return text + ")";
    }
    // A count that is itself a concatenation has its own printed form; concatenationOf sets
    // concatenationCount just for that case.
    std::string count = concatenation.concatenationCount
        ? ConcatExpr::printReplicationStructure(*concatenation.concatenationCount)
        : instanceStructureText(concatenation.count);
    std::string inner =
        concatenation.inner ? writeConcatenation(*concatenation.inner, module, nodeIds) : "";
    return "(_concat (_repl " + count + " " + inner + "))";
}

std::string writeInheritedConnAttribs(TreeHost* context, const AttributeList* attributes)
{
    // The count stands before the lines in the result, so the lines are collected first and the
    // header is put in front at the end. A null or empty list gives a count of 0.
    int count = 0;
    std::string lines;
    if (attributes && !attributes->empty()) {
        // The first pass collects the names that the cds_net_set attributes announce. It must
        // finish before the second pass, because an attribute may stand ahead of the cds_net_set
        // entry that names it.
        std::set<std::string> names;
        for (const auto& attribute : *attributes) {
            if (!attribute || !attribute->name() ||
                std::string(attribute->name()) != kNetSetAttribute)
                continue;
            const auto* list = dynamic_cast<const ConcatExpr*>(attribute->value());
            if (!list) {
                warnAt(context, attribute->value(), VLX_MSG(InvalidCdsNetSet));
                continue;
            }
            if (!list->elements()) {
                warnAt(context, list, VLX_MSG(EmptyCdsNetSet));
                continue;
            }
            for (const GenericExpr* element : *list->elements()) {
                std::string text = stringElementText(element);
                // The quotes are stripped so that the name can be compared with attribute names:
                // "vdd" with its quotes has five characters, and three are taken from position 1.
                if (text.size() >= 2 && text.front() == '"')
                    names.insert(text.substr(1, text.size() - 2));
                else
                    warnAt(context, element, VLX_MSG(InvalidEntryCdsNet));
            }
        }

        for (const auto& attribute : *attributes) {
            if (!attribute) continue;
            std::string name = attribute->name() ? attribute->name() : "";
            if (name == kNetSetAttribute) continue;
            // Names are erased once met, so a second attribute of the same name is reported here
            // too.
            if (!names.count(name)) {
                warnAtAttribute(
                    context, attribute->name(), "Unrecognized attribute '" + name + "'.");
                continue;
            }
            // Erased before the value is checked, so an attribute with a malformed value is not
            // reported a second time as undefined.
            names.erase(name);
            const auto* list = dynamic_cast<const ConcatExpr*>(attribute->value());
            // A string value is written as the name, 1 and the value; a list of exactly two string
            // constants as the name, 2 and both values. The number tells how many values follow.
            if (attribute->isString()) {
                printStringLiteralStructure(lines, name.c_str());
                lines += " 1 ";
                printStringLiteralStructure(lines, attribute->stringValue().c_str());
                lines += "\n";
                ++count;
            } else if (list && list->elements() && list->elements()->size() == 2 &&
                (*list->elements())[0] && (*list->elements())[1]) {
                std::string first = stringElementText((*list->elements())[0]);
                std::string second = stringElementText((*list->elements())[1]);
                // An empty text means that the element is no string constant or has no text, so
                // the entry is refused and not counted.
                if (!first.empty() && !second.empty()) {
                    printStringLiteralStructure(lines, name.c_str());
                    lines += " 2 ";
                    printStringLiteralStructure(lines, first.c_str());
                    lines += " ";
                    printStringLiteralStructure(lines, second.c_str());
                    lines += " \n";
                    ++count;
                } else {
                    warnAtAttribute(context, attribute->name(),
                        "Invalid cds_net_set syntax for '" + name +
                            "' -- expected explicit quoted string constants.");
                }
            } else if (list) {
                warnAtAttribute(
                    context, attribute->name(), "Invalid cds_net_set syntax for '" + name + "'.");
            }
        }

        // What is left was announced but never met as an attribute. The set lists the names in
        // sorted order, in one warning placed at the first attribute.
        if (!names.empty()) {
            std::string listed;
            for (const std::string& name : names) {
                if (!listed.empty()) listed += ", ";
                listed += "'" + name + "'";
            }
            const auto& first = attributes->front();
            warnAtAttribute(context, first ? first->name() : nullptr,
                "The following names were specified as cds_net_set properties, but were "
                "subsequently undefined: " +
                    listed + ".");
        }
    }
    return "inh_conn_attrib " + std::to_string(count) + "\n" + lines;
}

std::string writeParameterAssignments(const ChildView& child, const ModuleView& module)
{
    std::string text = "assn " + std::to_string(child.namedParams.size()) + "\n";
    for (std::size_t p = 0; p < child.namedParams.size(); ++p) {
        const NamedParamView& assignment = child.namedParams[p];
        text += std::to_string(p) + " " + assignment.name;
        // Without a value the assignment refers to a parameter of the enclosing module by its
        // index: index 2 gives "(concat p2)", and a name missing from the table gives -1.
        if (assignment.value) {
            if (assignment.valueIsString)
                text += " (_string " + assignment.value->toStructureText() + ")\n";
            else
                text += " " + assignment.value->toStructureText() + "\n";
        } else {
            text += " (concat p" +
                std::to_string(module.givenFlagIndex(assignment.parameterReference)) + ")\n";
        }
    }
    if (!child.hasOrderedParams) return text + "ordprm 0\n";
    text += "ordprm " + std::to_string(child.orderedParams.size()) + "\n";
    for (std::size_t i = 0; i < child.orderedParams.size(); ++i) {
        // A missing value keeps its line, so the positions of the values after it stay right.
        const GenericExpr* value = child.orderedParams[i];
        text +=
            std::to_string(i) + " " + (value ? value->toStructureText() : "(_nullParam )") + "\n";
    }
    return text;
}

const std::string& InstanceWriter::getText()
{
    // The built text always holds at least the header line, so an empty text_ reliably means not
    // built yet. The child, node table and module are held by reference and must live until this
    // first call.
    if (text_.empty()) build();
    return text_;
}

void InstanceWriter::build()
{
    std::string text = child_.masterName + " " + instanceName_ + " " +
        std::to_string(child_.generateSequence) + "\n";
    // One bound is enough to make an array; a missing one prints as empty text.
    if (child_.range.first || child_.range.second)
        text += "inst_array (_range " + instanceStructureText(child_.range.first) + " " +
            instanceStructureText(child_.range.second) + ")\n";
    else
        text += "inst_scalar\n";
    // An empty named list takes the ordered path, which writes "ordterms 0" when there are no
    // ordered terms either.
    if (child_.hasNamedTerms && child_.namedCount != 0)
        text += writeNamedTerms();
    else
        text += writeOrderedTerms();
    text += writeInheritedConnAttribs(module_.context, child_.ownAttributes);
    text += writeParameterAssignments(child_, module_);
    // Stored only when complete, so a step that throws leaves text_ empty and the next call builds
    // again.
    text_ = std::move(text);
}

std::string InstanceWriter::writeOrderedTerms() const
{
    if (!child_.hasOrderedTerms || child_.orderedTerms.empty()) return "ordterms 0\n";
    std::string text = "ordterms " + std::to_string(child_.orderedTerms.size()) + "\n";
    for (std::size_t j = 0; j < child_.orderedTerms.size(); ++j)
        text += std::to_string(j) + " " +
            writeConnectionTerm(child_.orderedTerms[j], module_, nodeIds_) + "\n";
    return text;
}

std::string InstanceWriter::writeNamedTerms() const
{
    std::string text = "namedterms " + std::to_string(child_.namedCount) + "\n";
    std::set<std::string> seen;
    // Ports and terms are parallel lists paired by position; the shorter length keeps both indices
    // in range.
    std::size_t count = std::min(child_.portNames.size(), child_.namedTerms.size());
    for (std::size_t j = 0; j < count; ++j) {
        const char* port = child_.portNames[j] ? child_.portNames[j] : "";
        // A null port name counts as the empty name, so two of them are duplicates as well.
        if (!seen.insert(port).second)
            raiseErrorAtName(module_.context, port, VLX_MSG(DuplicatePortNameConnection), port,
                instanceName_.c_str());
        text += std::to_string(j) + " " + port + " " +
            writeConnectionTerm(child_.namedTerms[j], module_, nodeIds_) + "\n";
    }
    return text;
}

} // namespace VLX
