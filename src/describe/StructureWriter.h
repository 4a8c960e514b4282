// The stored structure text of one module: the line-oriented description that the model-library
// build reads back instead of compiling the module's source again. Built once, section by
// section, from the module's view.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "ast/expr/AttributeList.h"
#include "describe/ModuleView.h"

namespace VLX {

class ModuleRep;

// The attribute items of a list: "attr={name}" or "attr={name=value}", each followed by a blank.
std::string writeAttributeItems(const AttributeList& attributes);
// The same items appended to a text.
void appendAttributeItems(std::string& text, const AttributeList& attributes);

class StructureWriter {
public:
    // The view must outlive the writer.
    StructureWriter(const ModuleView& module, bool compactModel)
        : module_(module), compactModel_(compactModel)
    {
    }
    StructureWriter(const StructureWriter&) = delete;
    StructureWriter& operator=(const StructureWriter&) = delete;

    // The whole text, built on the first call. Compile errors of the expression printers and of
    // the analog-block text propagate.
    const std::string& getText();

    // The name-to-token table that the connection, discipline and child sections print from.
    const std::map<std::string, std::string>& nodeIds() const { return nodeIds_; }

    // The header block: path, flags, allocs and attrs lines, after an empty line.
    std::string writeHeader() const;

private:
    void build();
    void appendSection(const std::string& section);

    void writeParams();
    void writeOomrParams();
    void writeOomrNets();
    void writeDefparams();
    void writeStructuralParams(const char* keyword, const std::set<std::string>& names);
    void writeStructuralExprs();
    void writeStaticCheck();
    void collectBranchNodeFlags();
    std::string writeVectorsAndPorts();
    std::string writeNodes();
    std::string writeExternalConnections();
    std::string writeInheritedConnections();
    void writeDisciplines();
    std::string writeExtDisciplines() const;
    void writeFuncDefs();
    void writeChildren();
    void writeGenerateRegions();

    static std::string vectorRangeText(const ExprPair& range);
    std::string arrayDimensionsText(const std::string& name, std::size_t& count) const;
    std::string attributeText(const std::string& name) const;
    std::string token(const std::string& name) const;

    const ModuleView& module_;
    std::string text_;
    std::map<std::string, std::string> nodeIds_;
    std::map<std::string, bool> branchNodeFlags_;
    bool compactModel_;
};

// The source path as the header writes it: made absolute against the start directory when it
// is relative, "." and "name/.." elements removed, backslashes turned into forward slashes.
std::string structureSourcePath(const std::string& path, const std::string& startDirectory);

// The structure text of a module under compilation, as storing the module takes it.
std::string moduleStructureText(ModuleRep& module, bool compactModel);

} // namespace VLX
