// The structure text writer: layout, header, parameter block, out-of-module references,
// defparams, structural lists, static check, connectivity (vectors, ports, nodes, external and
// inherited connections), disciplines, analog functions, children and generate regions.
#include "describe/StructureWriter.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ast/expr/ExprTexts.h"
#include "ast/expr/GenericExpr.h"
#include "ast/expr/StringConst.h"
#include "ast/expr/ValueRange.h"
#include "describe/InstanceWriter.h"
#include "describe/ModuleView.h"
#include "describe/ParamDependencyMap.h"
#include "describe/PortExprWriter.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/ground/PathHelpers.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"
#include "parser/GramAttribute.h"

namespace VLX {

namespace {

// Runtime type words of the parameter symbol kinds.
struct ParamTypeWord {
    int kind;
    const char* word;
};
constexpr ParamTypeWord kParamTypeWords[] = {
    {20, "VLX_REAL_PARAM_TYPE"},
    {21, "VLX_INT_PARAM_TYPE"},
    {22, "VLX_STRING_PARAM_TYPE"},
    {23, "VLX_ARRAY_OF_INT_PARAM_TYPE"},
    {24, "VLX_ARRAY_OF_REAL_PARAM_TYPE"},
};

// Access-kind codes of the oomr_net lines, by access kind.
constexpr const char* kNetAccessCodes[] = {"01", "10", "11"};

// Linear search over the table. A kind outside it gives an empty word, which leaves two blanks in
// a row on the parameter line.
const char* paramTypeWord(int kind)
{
    for (const ParamTypeWord& entry : kParamTypeWords)
        if (entry.kind == kind) return entry.word;
    return "";
}

// Appends the decimal digits of a number.
void appendNumber(std::string& text, long long number)
{
    // The longest long long takes 19 digits and a sign, 20 characters, so to_chars has room for
    // any value and its error code needs no test.
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// Null gives empty text, so callers pass optional expressions without a test of their own. The
// blanks and brackets they put around the result are written all the same.
std::string structureText(const GenericExpr* expression)
{
    return expression ? expression->toStructureText() : std::string();
}

// The count comes first, then the names: {"a", "b"} gives "2 a b" and an empty path gives "0".
std::string pathWords(const std::vector<std::string>& path)
{
    std::string text = std::to_string(path.size());
    for (const std::string& name : path) text += " " + name;
    return text;
}

// Removes "." elements that are neither first nor last and every name followed by "..".
std::string normaliseElements(const std::string& path)
{
    std::vector<std::string> elements;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = path.find('/', start);
        // The last element takes the rest of the string. A leading slash yields an empty first
        // element and a trailing slash an empty last one; both are kept so that joining restores
        // the slashes.
        elements.push_back(path.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const std::string& element = elements[i];
        bool first = i == 0;
        bool last = i + 1 == elements.size();
        if (element.empty() && !first && !last) continue; // a doubled separator
        if (element == "." && !first && !last) continue;
        // A ".." cancels only a real name before it. It stays when nothing was kept yet, after the
        // empty element of a leading slash, and after "." or "..". So "/a/./b/../c" becomes
        // "/a/c", while "../x" and "/../x" stay as they are. The work is purely textual: the file
        // system is not asked, so a symbolic link counts as an ordinary name.
        if (element == ".." && !kept.empty() && !kept.back().empty() && kept.back() != "." &&
            kept.back() != "..") {
            kept.pop_back();
            continue;
        }
        kept.push_back(element);
    }
    std::string text;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) text += '/';
        text += kept[i];
    }
    return text;
}

} // namespace

// Each item is written as "attr={name=value} " with a closing blank, so items can follow one
// another directly. An attribute without a written value gives "attr={name} ", and null entries
// are skipped.
void appendAttributeItems(std::string& text, const AttributeList& attributes)
{
    for (const auto& attribute : attributes) {
        if (!attribute) continue;
        text += "attr={";
        const char* name = attribute->name() ? attribute->name() : "";
        text += name;
        // The cast of a null value gives null, so an attribute without a value ends up at the
        // second test, which checks the pointer before using it.
        const auto* stringValue = dynamic_cast<const StringConst*>(attribute->value());
        if (stringValue != nullptr) {
            const char* value = stringValue->text() != nullptr ? stringValue->text() : "";
            // The reader ends a value at its first "}" (a quoted one at its first quote followed
            // by "}"): a value holding one would read back cut, with the rest of its line lost.
            if (std::strstr(value, "\"}") != nullptr)
                raiseCompileError(
                    attribute->value()->location(), VLX_MSG(ValueAttributeCannotStored), name);
            text += '=';
            // String constants go out as their stored text, not through toSourceText, and without
            // asking valueWritten.
            text += value;
        } else if (attribute->value() && attribute->valueWritten()) {
            std::string value = attribute->value()->toSourceText();
            if (value.find('}') != std::string::npos)
                raiseCompileError(
                    attribute->value()->location(), VLX_MSG(ValueAttributeCannotStored), name);
            text += '=';
            text += value;
        }
        text += "} ";
    }
}

std::string writeAttributeItems(const AttributeList& attributes)
{
    std::string text;
    appendAttributeItems(text, attributes);
    return text;
}

std::string structureSourcePath(const std::string& path, const std::string& startDirectory)
{
    // Starts as the recorded path and is replaced only when that path is relative and a start
    // directory is known.
    std::string absolute = path;
    // Without a known start directory the path stays as recorded.
    if (!isAbsolutePath(path.c_str()) && !startDirectory.empty())
        joinPath(startDirectory.c_str(), path.c_str(), absolute);
    std::string text = normaliseElements(absolute);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// Returns by value: getText hands out a reference into the writer, which ends with this function.
std::string moduleStructureText(ModuleRep& module, bool compactModel)
{
    ModuleView view = ModuleView::ofModule(module);
    StructureWriter writer(view, compactModel);
    return writer.getText();
}

const std::string& StructureWriter::getText()
{
    // The finished text holds at least its module and endmodule lines, so empty text means that
    // build has not run yet.
    if (text_.empty()) build();
    return text_;
}

// Sets the section between two newlines. A section that ends with a newline of its own is
// therefore followed by an empty line, and text left without a newline just before the call gets
// its line ended here.
void StructureWriter::appendSection(const std::string& section)
{
    text_ += "\n";
    text_ += section;
    text_ += "\n";
}

void StructureWriter::build()
{
    // The two maps are shared by the section writers below: branchNodeFlags_ is filled once by
    // collectBranchNodeFlags, and nodeIds_ grows while ports and nodes are written.
    text_.clear();
    nodeIds_.clear();
    branchNodeFlags_.clear();

    writeParams();
    writeOomrParams();
    writeOomrNets();
    writeDefparams();
    writeStructuralParams("structural_params", module_.generateParams);
    writeStructuralParams("structural_cond_ctrl_params", module_.structuralParams);
    writeStructuralExprs();
    writeStaticCheck();

    // Must come before the port and node blocks, since both read the flags collected here.
    collectBranchNodeFlags();
    // The vector and node blocks are built ahead of the connection sections but placed after them
    // in the text. Building them fills nodeIds_, and the connections print tokens from that map;
    // built in text order, the connections would find it empty. The node block must also follow
    // the port block, because its tokens replace earlier ones for the same name.
    std::string vectorBlock = writeVectorsAndPorts();
    std::string nodeBlock = writeNodes();
    appendSection(writeExternalConnections());
    appendSection(writeInheritedConnections());
    appendSection(vectorBlock);
    appendSection(nodeBlock);
    // Disciplines and children read nodeIds_ as well, so they too have to stay behind writeNodes.
    writeDisciplines();
    writeFuncDefs();
    writeChildren();
    writeGenerateRegions();

    std::string moduleWords = module_.name + " " + module_.cName + "\n";
    // The module line and the header are put in front only at the end. Offsets into text_ taken by
    // the section writers, such as countAt in writeParams, are no longer in use by then.
    text_ = "module " + moduleWords + writeHeader() + text_;
    text_ += "endmodule " + moduleWords;
}

std::string StructureWriter::writeHeader() const
{
    std::string header = "\n";
    header += "\"" + structureSourcePath(module_.sourcePath, module_.startDirectory) + "\"\n";

    // Codes 0 and 1 are written as they are, and any other value is written as 2.
    int variant = module_.variantCode == 0 || module_.variantCode == 1 ? module_.variantCode : 2;
    header += "flags " + std::to_string(module_.fileKind) + " " + (compactModel_ ? "2" : "0") +
        " " + std::to_string(variant) + " " + (module_.hasCompiledCode ? "1" : "0") + " " +
        (module_.portsDeclaredInHeader ? "1" : "0") + " 0 \n";

    const AllocationCounts& counts = module_.allocations;
    header += "allocs " + std::to_string(counts.limexpCalls) + " " +
        std::to_string(counts.noiseSources) + " " + std::to_string(counts.acStimuli) + " " +
        std::to_string(counts.events) + " " + std::to_string(counts.fileDescriptors) + " " +
        std::to_string(counts.simprobeCalls) + " \n";

    header += "attrs ";
    // The items continue the "attrs " line, which stays in place even when the module has no
    // attributes.
    appendAttributeItems(header, module_.attributes);
    header += '\n';
    return header;
}

void StructureWriter::writeParams()
{
    // The lines go straight into the text; the count ahead of them is known after the last.
    text_ += "\nparams ";
    // Remembers where the count belongs. It stays valid because the code up to the insert only
    // appends to the text.
    const std::size_t countAt = text_.size();
    text_ += '\n';
    // Looked up only, never walked: keyed by views of the declarations' names.
    std::unordered_map<std::string_view, std::uint64_t> sequenceOf;
    ParamDependencyMap dependencies;
    std::size_t sequence = 0;

    for (const DeclarationView& declaration : module_.declarations) {
        if (!isParameterKind(declaration.symbolKind)) continue;
        // Skipped before a number is given out, so the sequence numbers of the written lines have
        // no gaps.
        if (compactModel_ && isHierarchicalSystemParam(declaration.name)) continue;
        sequenceOf[declaration.name] = sequence;
        for (const std::string& referenced : declaration.referencedParams) {
            // Only names numbered so far are found, so a reference to a later or skipped
            // declaration adds nothing. A key is thus never larger than its dependent, which the
            // single pass of closeTransitively needs. When parameter 2 refers to parameter 0, 2
            // joins the set of key 0.
            auto earlier = sequenceOf.find(referenced);
            if (earlier != sequenceOf.end()) dependencies.add(earlier->second, sequence);
        }

        appendNumber(text_, static_cast<long long>(sequence));
        text_ += " p";
        // The number behind "p" comes from the module's index by name, not from the running
        // sequence number at the start of the line.
        appendNumber(text_, module_.givenFlagIndex(declaration.name));
        text_ += ' ';
        text_ += declaration.name;
        text_ += ' ';
        text_ += paramTypeWord(declaration.symbolKind);
        text_ += ' ';
        appendNumber(text_, declaration.offset);
        text_ += declaration.typeCode == 0 ? " W " : " S ";
        if (declaration.attributes) appendAttributeItems(text_, *declaration.attributes);
        // The first bounds entry with this name is used and the search stops there. A parameter
        // without an entry gets no "(_bounds" part.
        for (const auto& bounds : module_.arrayBounds) {
            if (bounds.first != declaration.name) continue;
            text_ += "(_bounds ";
            text_ += structureText(bounds.second.first);
            text_ += ' ';
            text_ += structureText(bounds.second.second);
            text_ += ") ";
            break;
        }
        // The default part is written even without a default expression, as "(_default )".
        text_ += "(_default ";
        text_ += structureText(declaration.defaultValue);
        text_ += ')';
        // A range list takes precedence over a string range, which is looked at only when the list
        // is empty. Null ranges are passed over, so a list holding nothing else still writes "
        // (_range)".
        if (!declaration.ranges.empty()) {
            text_ += " (_range";
            for (const ValueRange* range : declaration.ranges) {
                if (!range) continue;
                text_ += ' ';
                text_ += range->toStructureText();
            }
            text_ += ')';
        } else if (declaration.stringRange) {
            text_ += " (_range (_str";
            text_ += declaration.stringRange->toStringRangeStructureText();
            text_ += "))";
        }
        text_ += '\n';
        ++sequence;
    }
    // A module whose index table lacks some parameter still keeps every line; one whose table
    // names more parameters than were written keeps an empty line for each of the others.
    if (sequence < module_.paramIndex.size())
        text_.append(module_.paramIndex.size() - sequence, '\n');
    // Counts the parameters written, not the empty lines added above: with 3 written and a table
    // of 5, the text says "params 3" and two empty lines follow the three parameters.
    text_.insert(countAt, std::to_string(sequence));
    text_ += '\n';

    // Closing has to come before writing, or the section would list direct dependents only. If 1
    // refers to 0 and 2 refers to 1, the line of key 0 reads "0 1 2 ".
    dependencies.closeTransitively();
    dependencies.writeSection(text_);

    text_ += "\naliasparams ";
    appendNumber(text_, static_cast<long long>(module_.aliases.size()));
    text_ += '\n';
    // Each line starts with a fixed 0 and gives both names of the pair, each behind its own
    // given-flag index.
    for (const auto& alias : module_.aliases) {
        text_ += "0 p";
        appendNumber(text_, module_.givenFlagIndex(alias.first));
        text_ += ' ';
        text_ += alias.first;
        text_ += " p";
        appendNumber(text_, module_.givenFlagIndex(alias.second));
        text_ += ' ';
        text_ += alias.second;
        text_ += '\n';
    }
    text_ += '\n';
}

void StructureWriter::writeOomrParams()
{
    std::string lines;
    // A path of two names at index 0 gives "0 2 top r".
    for (std::size_t i = 0; i < module_.paramOomrs.size(); ++i)
        lines += std::to_string(i) + " " + pathWords(module_.paramOomrs[i]) + "\n";
    // The count line is left open on purpose: appendSection begins with a newline, which ends it
    // before the first entry.
    text_ += "\noomr_param " + std::to_string(module_.paramOomrs.size());
    appendSection(lines);
}

void StructureWriter::writeOomrNets()
{
    std::string lines;
    for (std::size_t i = 0; i < module_.netOomrs.size(); ++i) {
        const NetOomrView& net = module_.netOomrs[i];
        lines += std::to_string(i) + " as=";
        // The kind is used as an index into a table of three, so it is checked first. Anything
        // outside 0 to 2 is written as "00".
        bool known = net.accessKind >= 0 && net.accessKind <= 2;
        lines += known ? kNetAccessCodes[net.accessKind] : "00";
        // The flow digit follows the two access digits directly: access kind 1 with flow gives
        // "as=101", and an unknown kind without flow gives "as=000".
        lines += net.flow ? "1" : "0";
        // For kind 2 only the first path element counts, and it is written as a given-flag index
        // instead of a name. An empty path looks up the empty name.
        if (net.accessKind == 2) {
            std::string first = net.path.empty() ? std::string() : net.path.front();
            lines += " (_string p" + std::to_string(module_.givenFlagIndex(first)) + ") ";
        } else {
            // Empty names are dropped before the path is counted, so the count matches the names
            // that follow: {"", "a", "n"} gives "2 a n".
            std::vector<std::string> names;
            for (const std::string& name : net.path)
                if (!name.empty()) names.push_back(name);
            lines += " " + pathWords(names);
        }
        // A subscript is preferred to a range, and a range is written only when both of its bounds
        // exist.
        if (net.subscript)
            lines += " (_ix " + net.subscript->toStructureText() + ")";
        else if (net.range.first && net.range.second)
            lines += " (_range " + net.range.first->toStructureText() + " " +
                net.range.second->toStructureText() + ")";
        lines += "\n";
    }
    text_ += "\noomr_net " + std::to_string(module_.netOomrs.size());
    appendSection(lines);
}

void StructureWriter::writeDefparams()
{
    std::string section = "defparams " + std::to_string(module_.defparams.size()) + "\n";
    // The path carries its own count, which tells a reader where the names end and the value
    // begins. A missing value leaves the line ending in a blank.
    for (std::size_t i = 0; i < module_.defparams.size(); ++i) {
        const DefparamView& defparam = module_.defparams[i];
        section += std::to_string(i) + " " + pathWords(defparam.path) + " " +
            structureText(defparam.value) + "\n";
    }
    appendSection(section);
}

// Serves two sections that differ only in keyword and name set. The first number is the place in
// the sorted set, the second the given-flag index: for {"w", "l"} the line of "l" comes first and
// gets 0.
void StructureWriter::writeStructuralParams(const char* keyword, const std::set<std::string>& names)
{
    std::string section = std::string(keyword) + " " + std::to_string(names.size()) + "\n";
    std::size_t i = 0;
    for (const std::string& name : names) // a std::set of strings is in byte order
        section += std::to_string(i++) + " p" + std::to_string(module_.givenFlagIndex(name)) + " " +
            name + "\n";
    appendSection(section);
}

// Each expression is wrapped as a comparison with the integer 0, so an expression x is written as
// "(!= x i{0})".
void StructureWriter::writeStructuralExprs()
{
    std::string section =
        "structural_cond_ctrl_exprs " + std::to_string(module_.structuralExprs.size()) + "\n";
    for (std::size_t i = 0; i < module_.structuralExprs.size(); ++i)
        section +=
            std::to_string(i) + " (!= " + structureText(module_.structuralExprs[i]) + " i{0})\n";
    appendSection(section);
}

void StructureWriter::writeStaticCheck()
{
    text_ += "\nstatic_check\n";
    // The callable may be unset, hence the test. The two marker lines are written either way, so
    // the section is present even without analog text.
    if (module_.analogBlockText) text_ += module_.analogBlockText();
    text_ += "\nstatic_check_end\n";
}

// Records for each node named by a branch whether all its branches are independent sources. The
// first branch sets the flag, and a later one can only clear it: true then false gives false, and
// a further true leaves it false. A node that no branch names has no entry, which the readers of
// the map treat as a third case.
void StructureWriter::collectBranchNodeFlags()
{
    for (const BranchView& branch : module_.branches) {
        for (const std::string* node : {&branch.first, &branch.second}) {
            // An empty name stands for no node here, and must not become an entry of its own.
            if (node->empty()) continue;
            auto entry = branchNodeFlags_.find(*node);
            if (entry == branchNodeFlags_.end())
                branchNodeFlags_.emplace(*node, branch.independentSource);
            else if (entry->second)
                entry->second = branch.independentSource;
        }
    }
}

// Begins with a blank so that callers can append it straight after a word or after another range.
std::string StructureWriter::vectorRangeText(const ExprPair& range)
{
    return " (_vec " + structureText(range.first) + " " + structureText(range.second) + ")";
}

// Returns the dimensions as text and their number through count, because the lines print the
// number ahead of the ranges. A name without dimensions gives 0 and empty text.
std::string StructureWriter::arrayDimensionsText(const std::string& name, std::size_t& count) const
{
    std::string text;
    count = 0;
    auto dimensions = module_.arrayDimensions.find(name);
    if (dimensions == module_.arrayDimensions.end()) return text;
    count = dimensions->second.size();
    for (const ExprPair& range : dimensions->second) text += vectorRangeText(range);
    return text;
}

// A name without attributes and one with a null list both give empty text. Callers that test only
// for the entry still write a blank before it.
std::string StructureWriter::attributeText(const std::string& name) const
{
    auto found = module_.symbolAttributes.find(name);
    if (found == module_.symbolAttributes.end() || !found->second) return std::string();
    return writeAttributeItems(*found->second);
}

// Gives useful results only after writeVectorsAndPorts and writeNodes have filled the map. An
// unknown name yields empty text, not an error.
std::string StructureWriter::token(const std::string& name) const
{
    auto found = nodeIds_.find(name);
    return found == nodeIds_.end() ? std::string() : found->second;
}

// Returns its block instead of appending it, because build needs the tokens set here before the
// block's place in the text is reached.
std::string StructureWriter::writeVectorsAndPorts()
{
    std::string registers;
    int k = 0;
    for (const SymbolView& symbol : module_.symbols) {
        if (!symbol.childRef) continue;
        if (symbol.kind != 8 && symbol.kind != 13 && symbol.kind != 18) continue;
        // A symbol of kind 8 whose net type is 0 is written with type 9. Other kinds keep their
        // net type, even 0.
        int type = symbol.kind == 8 && symbol.netType == 0 ? 9 : symbol.netType;
        std::size_t dimensionCount = 0;
        std::string dimensions = arrayDimensionsText(symbol.key, dimensionCount);
        registers += "r " + std::to_string(k) + " " + symbol.key + " " + std::to_string(type) +
            " " + std::to_string(symbol.digRef) + " " + std::to_string(dimensionCount) + dimensions;
        if (module_.symbolAttributes.count(symbol.key))
            registers += " " + attributeText(symbol.key);
        registers += "\n";
        // A name's token can be replaced later: ports overwrite register tokens and nodes
        // overwrite both. A name that is register 0, port 2 and node 1 goes from "r0" to "t2" to
        // "n1", and the connection sections see "n1".
        nodeIds_[symbol.key] = "r" + std::to_string(k);
        ++k;
    }

    std::string vectorRegisters;
    for (const SymbolView& symbol : module_.symbols) {
        // A vector register needs a range, a child reference and kind 14 or 19. These lines get no
        // token and do not advance k, so the reg_vars count covers only the "r" lines.
        auto range = module_.vectorRanges.find(symbol.key);
        if (range == module_.vectorRanges.end() || !symbol.childRef) continue;
        if (symbol.kind != 14 && symbol.kind != 19) continue;
        std::size_t dimensionCount = 0;
        std::string dimensions = arrayDimensionsText(symbol.key, dimensionCount);
        vectorRegisters += "v " + symbol.key + " " + std::to_string(symbol.netType) + " " +
            std::to_string(symbol.digRef) + " " + std::to_string(dimensionCount) + " vecid_" +
            std::to_string(symbol.enumIndex) + dimensions + vectorRangeText(range->second);
        if (module_.symbolAttributes.count(symbol.key))
            vectorRegisters += " " + attributeText(symbol.key);
        vectorRegisters += "\n";
    }

    std::string ports;
    for (std::size_t i = 0; i < module_.ports.size(); ++i) {
        const std::string& name = module_.ports[i];
        // May be null for a port without a symbol, so each use below has a fallback: 0 for the
        // reference and the net type, -1 for the vector number.
        const SymbolView* symbol = module_.findSymbol(name);
        auto direction = module_.portDirections.find(name);
        ports += "t" + std::to_string(i) + " " + name + " " +
            std::to_string(direction == module_.portDirections.end() ? 0 : direction->second) + " ";
        // Variant 2 writes 1 here whatever the symbol holds.
        ports += module_.variantCode == 2 ? std::string("1 ")
                                          : std::to_string(symbol ? symbol->digRef : 0) + " ";

        int netType;
        bool assignedWithoutType = false;
        // A named discipline of domain 0 sets type 1 regardless of the symbol. Otherwise the
        // symbol's own type is used, except that type 0 with assignState 2 becomes 2.
        auto discipline = module_.nodeDisciplines.find(name);
        if (discipline != module_.nodeDisciplines.end() && !discipline->second.name.empty() &&
            discipline->second.domain == 0) {
            netType = 1;
        } else {
            netType = symbol ? symbol->netType : 0;
            assignedWithoutType = netType == 0 && symbol && symbol->assignState == 2;
            if (assignedWithoutType) netType = 2;
        }
        // With variant 2 the type ends as 2 for any port: a 1 set by the discipline is
        // overwritten, and the case this test leaves out already holds 2.
        if (!assignedWithoutType && module_.variantCode == 2) netType = 2;
        ports += std::to_string(netType) + " ";

        auto flag = branchNodeFlags_.find(name);
        // 0 means that no branch names the port, 1 that at least one of its branches is not an
        // independent source, and 2 that all of them are.
        ports += flag == branchNodeFlags_.end() ? "0 " : flag->second ? "2 " : "1 ";

        auto range = module_.vectorRanges.find(name);
        if (range == module_.vectorRanges.end())
            ports += "scalar";
        else
            ports += "vecid_" + std::to_string(symbol ? symbol->enumIndex : -1) +
                vectorRangeText(range->second);
        if (module_.symbolAttributes.count(name)) ports += " " + attributeText(name);
        ports += "\n";
        // The number is the position in the port list, so the token agrees with the "t" number at
        // the start of the line.
        nodeIds_[name] = "t" + std::to_string(i);
    }

    // The register count is known only after the loop above, so the block is put together here
    // from the finished lists.
    return "vectors " + std::to_string(module_.vectorEnumCount) + "\nstate_vars " +
        std::to_string(module_.stateVarEnumCount) + "\n\nreg_vars " + std::to_string(k) + "\n" +
        registers + "\nvector_regs\n" + vectorRegisters + "\nports " +
        std::to_string(module_.ports.size()) + "\n" + ports;
}

std::string StructureWriter::writeNodes()
{
    std::string lines;
    int k = 0;
    std::vector<const SymbolView*> concatenations;
    for (const SymbolView& symbol : module_.symbols) {
        // Only scalar and vector nets are nodes.
        if (symbol.kind != 8 && symbol.kind != 9) continue;
        const std::string& name = symbol.key;
        // A bit set: 1 for a shorted node, 2 hidden, 4 named by a branch, 8 for net type 0, and 64
        // on top of 4 when all its branches are independent sources. A hidden node of net type 0
        // with only such branches gets 2 + 8 + 4 + 64 = 78.
        int flags = 0;
        std::string suffix;
        if (module_.shortedNodes.count(name)) {
            flags |= 1;
            // The branch id and the alias are looked up separately and either may be missing. A
            // missing id leaves an empty place, a missing alias becomes "0".
            auto branch = module_.shortingBranchIds.find(name);
            auto alias = module_.shortedAliases.find(name);
            suffix = " " + (branch == module_.shortingBranchIds.end() ? "" : branch->second) + " " +
                (alias == module_.shortedAliases.end() ? "0" : alias->second);
        }
        auto group = module_.shortedGroups.find(name);
        if (group != module_.shortedGroups.end()) {
            flags |= 1;
            // Adds to the suffix instead of replacing it, since a node can be in both the shorted
            // set and a group.
            suffix += " i{1} " + group->second;
        }
        if (symbol.hidden) flags |= 2;
        if (symbol.netType == 0) flags |= 8;
        auto branchFlag = branchNodeFlags_.find(name);
        if (branchFlag != branchNodeFlags_.end()) flags |= branchFlag->second ? 4 | 64 : 4;
        bool ground = module_.groundNodes.count(name) != 0;

        // Grounds and scalars with assignState 2 get no node line and use up no number. They keep
        // a register or port token if they have one.
        if (symbol.kind == 8 && !ground && symbol.assignState != 2) {
            lines += "n" + std::to_string(k) + " " + name + " " + std::to_string(flags) +
                " scalarid_" + std::to_string(symbol.enumIndex) + suffix + " " +
                attributeText(name) + "\n";
            // Replaces a port or register token of the same name, so the sections built later
            // refer to the node.
            nodeIds_[name] = "n" + std::to_string(k);
            ++k;
        } else if (symbol.kind == 9 && !ground) {
            auto range = module_.vectorRanges.find(name);
            if (range == module_.vectorRanges.end()) {
                // Only the implicit net of a concatenation connection is listed; the symbol
                // that marks a connected vector element is no net of its own (the connection
                // names the element of its vector's node).
                if (symbol.connection) concatenations.push_back(&symbol);
                continue;
            }
            lines += "n" + std::to_string(k) + " " + name + " " + std::to_string(flags) +
                " vecid_" + std::to_string(symbol.enumIndex) + vectorRangeText(range->second) +
                "\n";
            nodeIds_[name] = "n" + std::to_string(k);
            ++k;
        }
    }

    std::string block = "nodes " + std::to_string(k) + "\n" + lines + "\n";
    block += "vector_concats " + std::to_string(concatenations.size()) + "\n";
    // Written after the loop over all symbols because a concatenation may name a node that comes
    // later in the symbol list, and its token has to be in nodeIds_ by now.
    for (std::size_t j = 0; j < concatenations.size(); ++j) {
        const SymbolView& net = *concatenations[j];
        block +=
            std::to_string(j) + " " + net.key + " vecid_" + std::to_string(net.enumIndex) + " ";
        if (net.connection) block += writeConcatenation(*net.connection, module_, nodeIds_);
        block += "\n";
    }
    std::vector<std::string> grounds;
    // Walks the symbols and not the ground set, so the list follows symbol order, and a ground
    // name without a symbol is neither listed nor counted.
    for (const SymbolView& symbol : module_.symbols)
        if (module_.groundNodes.count(symbol.key)) grounds.push_back(symbol.key);
    block += "\ngrounds " + std::to_string(grounds.size()) + "\n";
    for (std::size_t j = 0; j < grounds.size(); ++j)
        block += std::to_string(j) + " " + grounds[j] + "\n";
    return block;
}

// Needs the final tokens in nodeIds_, so build calls it after writeNodes.
std::string StructureWriter::writeExternalConnections()
{
    std::string section = "\next_conn " + std::to_string(module_.externalConnections.size()) + "\n";
    for (std::size_t i = 0; i < module_.externalConnections.size(); ++i) {
        const ExtConnView& entry = module_.externalConnections[i];
        section += std::to_string(i) + " extName=" + entry.name + " ";
        // The port expression is preferred. Without one the entry's own name is looked up, and an
        // entry with neither ends after the blank.
        if (entry.expression) {
            PortExprWriter writer(*entry.expression, nodeIds_);
            section += writer.getText();
        } else if (!entry.name.empty()) {
            section += token(entry.name);
        }
        section += "\n";
    }
    return section;
}

std::string StructureWriter::writeInheritedConnections()
{
    int count = 0;
    std::string lines;
    for (const SymbolView& symbol : module_.symbols) {
        // Only hidden scalar nets that carry an inherited connection and are not grounds are
        // listed.
        if (symbol.kind != 8 || module_.groundNodes.count(symbol.key) || !symbol.hidden ||
            !symbol.inheritedConn)
            continue;
        const std::string& value = symbol.inheritedConn->defaultValue;
        // An empty default is left out of both the list and the count. The warning needs a message
        // context, and without one the net is skipped silently.
        if (value.empty()) {
            if (module_.context)
                warn(
                    module_.context, VLX_MSG(InvalidSyntaxInheritedConnection), symbol.key.c_str());
            continue;
        }
        // The length test comes first because a lone quote would pass as both the opening and the
        // closing one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        // Counted only after all the tests, so the number in the header equals the lines below it.
        ++count;
        lines += token(symbol.key) + " " + symbol.inheritedConn->propertyName + " ";
        // The outer quotes are cut off before printing: a default of "vdd!" with its quotes is
        // passed on as vdd! alone.
        printStringLiteralStructure(lines, value.substr(1, value.size() - 2).c_str());
        lines += "\n";
    }
    return "inh_conn " + std::to_string(count) + "\n" + lines + "\n";
}

void StructureWriter::writeDisciplines()
{
    int count = 0;
    std::string lines;
    for (const auto& entry : module_.nodeDisciplines) {
        if (entry.second.name.empty()) continue;
        // Searches the map directly instead of calling token, so that a name without a token is
        // left out and not counted, where token would give a line with an empty place.
        auto found = nodeIds_.find(entry.first);
        if (found == nodeIds_.end()) continue;
        lines += entry.first + " " + found->second + " " + entry.second.name + "\n";
        ++count;
    }
    // The extended disciplines share this section, after an empty line, but have a count of their
    // own.
    appendSection(
        "disciplines " + std::to_string(count) + "\n" + lines + "\n" + writeExtDisciplines());
}

std::string StructureWriter::writeExtDisciplines() const
{
    std::string text =
        "ext_disciplines " + std::to_string(module_.netDisciplineDecls.size()) + "\n";
    for (const NetDisciplineDeclView& declaration : module_.netDisciplineDecls) {
        text += pathWords(declaration.path) + " " + declaration.discipline;
        // One subscript is written as an index and two as a range. Any other number adds nothing
        // to the line.
        const auto& subscripts = declaration.subscripts;
        if (subscripts.size() == 1)
            text += " (_ix " + structureText(subscripts[0]) + ")";
        else if (subscripts.size() == 2)
            text += " (_range " + structureText(subscripts[0]) + " " +
                structureText(subscripts[1]) + ")";
        text += "\n";
    }
    return text;
}

void StructureWriter::writeFuncDefs()
{
    std::string section = "funcdefs " + std::to_string(module_.analogFunctions.size()) + "\n";
    int i = 0;
    // A function with an output argument is marked "OUTFN" in place of its argument count, so the
    // first function with two plain arguments gives "fn0 name args=2".
    for (const auto& function : module_.analogFunctions) // a std::map of strings is in byte order
        section += "fn" + std::to_string(i++) + " " + function.first + " " +
            (function.second.hasOutputArgument
                    ? std::string("OUTFN")
                    : "args=" + std::to_string(function.second.argumentCount)) +
            "\n";
    appendSection(section);
}

void StructureWriter::writeChildren()
{
    // Children by instance name in byte order; equal names keep the order in which they were added.
    std::vector<const ChildView*> children;
    // Pointers are sorted instead of the views, which leaves the module's own order untouched.
    // They stay valid because the child list does not change here.
    for (const ChildView& child : module_.children) children.push_back(&child);
    std::stable_sort(children.begin(), children.end(),
        [](const ChildView* a, const ChildView* b) { return a->instanceName < b->instanceName; });

    std::string section = "children " + std::to_string(children.size()) + "\n\n";
    // Numbers are given out after sorting, so "ch0" is the child with the smallest instance name,
    // not the first one added.
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ChildView& child = *children[i];
        InstanceWriter writer(child.instanceName, child, nodeIds_, module_);
        section += "ch" + std::to_string(i) + " " + writer.getText() + "attrs ";
        // Attributes are found by instance name, so children with equal names get the same ones.
        // Items that are present end with a newline of their own, before the one that closes the
        // child.
        auto attributes = module_.statementAttributes.find(child.instanceName);
        if (attributes != module_.statementAttributes.end() && attributes->second)
            section += writeAttributeItems(*attributes->second) + "\n";
        section += "\n";
    }
    appendSection(section);
}

void StructureWriter::writeGenerateRegions()
{
    // The first pass names the blocks of all items before the second pass writes any text. Both
    // skip null items, and a module without an item list writes just the two marker lines.
    if (module_.items) {
        int region = 1;
        for (DeclarationItem* item : *module_.items) {
            if (!item) continue;
            item->assignBlockNames(region);
            // The loop moves the counter on only after a generate region, so items ahead of a
            // region are handed the same number as that region.
            if (item->isGenerateRegion()) ++region;
        }
    }
    std::string section = "generate_region\n";
    if (module_.items)
        for (DeclarationItem* item : *module_.items)
            if (item) item->writeInstanceText(section);
    section += "\nend_generate_region\n";
    appendSection(section);
}

} // namespace VLX
