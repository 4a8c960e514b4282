// The structure text writer: layout, header, parameter block, out-of-module references,
// defparams, structural lists, static check and generate regions, with the count-0 forms of the
// connectivity, discipline, function and child sections.
#include "describe/StructureWriter.h"

#include <cstddef>
#include <string>
#include <vector>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/ValueRange.h"
#include "describe/ModuleView.h"
#include "describe/ParamDependencyMap.h"
#include "driver/PathHelpers.h"
#include "module/ModuleRep.h"
#include "parser/GramAttribute.h"
#include "parser/GramGenerateRegion.h"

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

// The system parameters of a module's place in a schematic hierarchy.
constexpr const char* kHierarchicalSystemParams[] = {
    "$hflip", "$vflip", "$angle", "$xposition", "$yposition"};

// Access-kind codes of the oomr_net lines, by access kind.
constexpr const char* kNetAccessCodes[] = {"01", "10", "11"};

bool isParameterKind(int kind)
{
    return kind >= 20 && kind <= 24;
}

const char* paramTypeWord(int kind)
{
    for (const ParamTypeWord& entry : kParamTypeWords)
        if (entry.kind == kind) return entry.word;
    return "";
}

bool isHierarchicalSystemParam(const std::string& name)
{
    for (const char* system : kHierarchicalSystemParams)
        if (name == system) return true;
    return false;
}

std::string structureText(const GenericExpr* expression)
{
    return expression ? expression->toStructureText() : std::string();
}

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

std::string writeAttributeItems(const AttributeList& attributes)
{
    std::string text;
    for (const auto& attribute : attributes) {
        if (!attribute) continue;
        text += "attr={";
        text += attribute->name() ? attribute->name() : "";
        if (attribute->isString())
            text += "=" + attribute->stringValue();
        else if (attribute->value())
            text += "=" + attribute->value()->toSourceText();
        text += "} ";
    }
    return text;
}

std::string structureSourcePath(const std::string& path, const std::string& startDirectory)
{
    std::string absolute = path;
    // Without a known start directory the path stays as recorded.
    if (!isAbsolutePath(path.c_str()) && !startDirectory.empty())
        joinPath(startDirectory.c_str(), path.c_str(), absolute);
    std::string text = normaliseElements(absolute);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

std::string moduleStructureText(const ModuleRep& module, bool compactModel)
{
    ModuleView view = ModuleView::ofModule(module);
    StructureWriter writer(view, compactModel);
    return writer.getText();
}

const std::string& StructureWriter::getText()
{
    if (text_.empty()) build();
    return text_;
}

void StructureWriter::appendSection(const std::string& section)
{
    text_ += "\n";
    text_ += section;
    text_ += "\n";
}

void StructureWriter::build()
{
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

    // seam: the branch-node pass fills branchNodeFlags_ once the module's branch table can be
    // read; until then no node is marked.
    std::string vectorBlock = writeVectorsAndPorts();
    std::string nodeBlock = writeNodes();
    appendSection(writeExternalConnections());
    appendSection(writeInheritedConnections());
    appendSection(vectorBlock);
    appendSection(nodeBlock);
    writeDisciplines();
    writeFuncDefs();
    writeChildren();
    writeGenerateRegions();

    std::string moduleWords = module_.name + " " + module_.cName + "\n";
    text_ = "module " + moduleWords + writeHeader() + text_;
    text_ += "endmodule " + moduleWords;
}

std::string StructureWriter::writeHeader() const
{
    std::string header = "\n";
    header += "\"" + structureSourcePath(module_.sourcePath, module_.startDirectory) + "\"\n";

    int variant = module_.variantCode == 0 || module_.variantCode == 1 ? module_.variantCode : 2;
    header += "flags " + std::to_string(module_.fileKind) + " " + (compactModel_ ? "2" : "0") +
        " " + std::to_string(variant) + " " + (module_.hasCompiledCode ? "1" : "0") + " " +
        (module_.portsDeclaredInHeader ? "1" : "0") + " 0 \n";

    const AllocationCounts& counts = module_.allocations;
    header += "allocs " + std::to_string(counts.limexpCalls) + " " +
        std::to_string(counts.noiseSources) + " " + std::to_string(counts.acStimuli) + " " +
        std::to_string(counts.events) + " " + std::to_string(counts.fileDescriptors) + " " +
        std::to_string(counts.simprobeCalls) + " \n";

    header += "attrs " + writeAttributeItems(module_.attributes) + "\n";
    return header;
}

void StructureWriter::writeParams()
{
    std::vector<std::string> slots(module_.paramIndex.size());
    std::map<std::string, std::uint64_t> sequenceOf;
    ParamDependencyMap dependencies;
    std::size_t sequence = 0;

    for (const DeclarationView& declaration : module_.declarations) {
        if (!isParameterKind(declaration.symbolKind)) continue;
        if (compactModel_ && isHierarchicalSystemParam(declaration.name)) continue;
        sequenceOf[declaration.name] = sequence;
        for (const std::string& referenced : declaration.referencedParams) {
            auto earlier = sequenceOf.find(referenced);
            if (earlier != sequenceOf.end()) dependencies.add(earlier->second, sequence);
        }

        std::string line = std::to_string(sequence) + " p" +
            std::to_string(module_.givenFlagIndex(declaration.name)) + " " + declaration.name +
            " " + paramTypeWord(declaration.symbolKind) + " " + std::to_string(declaration.offset) +
            " " + (declaration.typeCode == 0 ? "W" : "S") + " ";
        if (declaration.attributes) line += writeAttributeItems(*declaration.attributes);
        for (const auto& bounds : module_.arrayBounds) {
            if (bounds.first != declaration.name) continue;
            line += "(_bounds " + structureText(bounds.second.first) + " " +
                structureText(bounds.second.second) + ") ";
            break;
        }
        line += "(_default " + structureText(declaration.defaultValue) + ")";
        if (!declaration.ranges.empty()) {
            line += " (_range";
            for (const ValueRange* range : declaration.ranges)
                if (range) line += " " + range->toStructureText();
            line += ")";
        } else if (declaration.stringRange) {
            line += " (_range (_str" + declaration.stringRange->toStructureText() + "))";
        }

        // A module whose index table lacks some parameter still keeps every line.
        if (sequence < slots.size())
            slots[sequence] = std::move(line);
        else
            slots.push_back(std::move(line));
        ++sequence;
    }

    std::string block = "params " + std::to_string(sequence) + "\n";
    for (const std::string& slot : slots) block += slot + "\n";
    block += "\n";

    dependencies.closeTransitively();
    dependencies.writeSection(block);

    block += "\naliasparams " + std::to_string(module_.aliases.size()) + "\n";
    for (const auto& alias : module_.aliases)
        block += "0 p" + std::to_string(module_.givenFlagIndex(alias.first)) + " " + alias.first +
            " p" + std::to_string(module_.givenFlagIndex(alias.second)) + " " + alias.second + "\n";
    appendSection(block);
}

void StructureWriter::writeOomrParams()
{
    std::string lines;
    for (std::size_t i = 0; i < module_.paramOomrs.size(); ++i)
        lines += std::to_string(i) + " " + pathWords(module_.paramOomrs[i]) + "\n";
    text_ += "\noomr_param " + std::to_string(module_.paramOomrs.size());
    appendSection(lines);
}

void StructureWriter::writeOomrNets()
{
    std::string lines;
    for (std::size_t i = 0; i < module_.netOomrs.size(); ++i) {
        const NetOomrView& net = module_.netOomrs[i];
        lines += std::to_string(i) + " as=";
        bool known = net.accessKind >= 0 && net.accessKind <= 2;
        lines += known ? kNetAccessCodes[net.accessKind] : "00";
        lines += net.flow ? "1" : "0";
        if (net.accessKind == 2) {
            std::string first = net.path.empty() ? std::string() : net.path.front();
            lines += " (_string p" + std::to_string(module_.givenFlagIndex(first)) + ") ";
        } else {
            std::vector<std::string> names;
            for (const std::string& name : net.path)
                if (!name.empty()) names.push_back(name);
            lines += " " + pathWords(names);
        }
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
    for (std::size_t i = 0; i < module_.defparams.size(); ++i) {
        const DefparamView& defparam = module_.defparams[i];
        section += std::to_string(i) + " " + pathWords(defparam.path) + " " +
            structureText(defparam.value) + "\n";
    }
    appendSection(section);
}

void StructureWriter::writeStructuralParams(const char* keyword, const std::set<std::string>& names)
{
    std::string section = std::string(keyword) + " " + std::to_string(names.size()) + "\n";
    std::size_t i = 0;
    for (const std::string& name : names) // a std::set of strings is in byte order
        section += std::to_string(i++) + " p" + std::to_string(module_.givenFlagIndex(name)) + " " +
            name + "\n";
    appendSection(section);
}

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
    std::string check = module_.analogBlockText ? module_.analogBlockText() : std::string();
    text_ += "\nstatic_check\n" + check + "\nstatic_check_end\n";
}

std::string StructureWriter::writeVectorsAndPorts()
{
    // seam: the vector, register and port lines and their tokens arrive with the connectivity
    // sections; until then the block holds its headers with count 0.
    return "vectors 0\nstate_vars 0\n\nreg_vars 0\n\nvector_regs\n\nports 0\n";
}

std::string StructureWriter::writeNodes()
{
    // seam: node, concatenation and ground lines arrive with the connectivity sections.
    return "nodes 0\n\nvector_concats 0\n\ngrounds 0\n";
}

std::string StructureWriter::writeExternalConnections()
{
    // seam: the external connection lines arrive with the connection sections.
    return "\next_conn 0\n";
}

std::string StructureWriter::writeInheritedConnections()
{
    // seam: the inherited connection lines arrive with the connection sections.
    return "inh_conn 0\n\n";
}

void StructureWriter::writeDisciplines()
{
    // seam: the discipline lines need the node tokens and the hierarchical net-discipline
    // queue; until then both headers carry count 0.
    appendSection("disciplines 0\n\next_disciplines 0\n");
}

void StructureWriter::writeFuncDefs()
{
    // seam: the analog function list arrives with the function section.
    appendSection("funcdefs 0\n");
}

void StructureWriter::writeChildren()
{
    // seam: the child instance lines arrive with the children section.
    appendSection("children 0\n\n");
}

void StructureWriter::writeGenerateRegions()
{
    if (module_.items) {
        int region = 1;
        for (GramModuleItem* item : *module_.items) {
            if (!item) continue;
            item->assignBlockNames(region);
            if (dynamic_cast<GramGenerateRegion*>(item)) ++region;
        }
    }
    std::string section = "generate_region\n";
    if (module_.items)
        for (GramModuleItem* item : *module_.items)
            if (item) item->writeInstanceText(section);
    section += "\nend_generate_region\n";
    appendSection(section);
}

} // namespace VLX
