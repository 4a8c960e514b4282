// Gathering and writing the XML interface description of a module with TinyXML.
#include "describe/ModuleXmlDescription.h"

#include <tinyxml.h>

#include <algorithm>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/ValueRange.h"
#include "describe/ModuleView.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"
#include "platform/Path.h"

namespace VLX {

namespace {

// Words of the codes that the description translates.
constexpr const char* kDirectionWords[] = {"", "input", "output", "inout"};
constexpr const char* kXmlParamTypeWords[] = {"", "integer", "real", "string"};

// Codes outside the table, negative ones included, give the empty word instead of reading past its
// end. With a count of 4, code 2 picks the third entry and code 4 gives "". The count must match
// the length of the table passed.
const char* wordOfCode(const char* const* words, int count, int code)
{
    return code >= 0 && code < count ? words[code] : "";
}

// A kind without a word here gives an empty text, and writeDocument then leaves out the type
// attribute.
std::string variableTypeWord(int kind)
{
    switch (kind) {
    case 10:
        return "real";
    case 11:
        return "integer";
    case 12:
        return "string";
    default:
        return std::string();
    }
}

// Sets the attribute when its text is not empty.
void setOptionalAttribute(TiXmlElement* element, const char* name, const std::string& value)
{
    if (!value.empty()) element->SetAttribute(name, value.c_str());
}

} // namespace

// Ports, parameters and variables are appended to their lists, so a second call would enter them
// twice. It must run before outputPath or writeDocument, which use the file name, module name and
// structure type set here.
void ModuleXmlDescription::gather()
{
    fileName_ = module_.sourcePath;
    moduleName_ = module_.name;
    gatherPorts();
    gatherParams();
    gatherVariables();
    gatherChildren();
    structureType_ = module_.masterNames.empty() ? "behavioral" : "structural";
}

void ModuleXmlDescription::gatherPorts()
{
    for (const std::string& name : module_.ports)
        ports_.push_back({name, portDirection(name), portRangeText(name)});
}

// A port without a recorded direction gets an empty text, which drops its direction attribute from
// the XML.
std::string ModuleXmlDescription::portDirection(const std::string& name) const
{
    auto found = module_.portDirections.find(name);
    if (found == module_.portDirections.end()) return std::string();
    return wordOfCode(kDirectionWords, 4, found->second);
}

// Both bounds must be present, otherwise the text is empty. Bounds whose source texts are 7 and 0
// give "from (7:0)".
std::string ModuleXmlDescription::portRangeText(const std::string& name) const
{
    auto found = module_.vectorRanges.find(name);
    if (found == module_.vectorRanges.end() || !found->second.first || !found->second.second)
        return std::string();
    return "from (" + found->second.first->toSourceText() + ":" +
        found->second.second->toSourceText() + ")";
}

void ModuleXmlDescription::gatherParams()
{
    for (const DeclarationView& declaration : module_.declarations) {
        // $mfactor is kept out of the parameter list even when it is declared as a parameter.
        if (!declaration.isParameter || declaration.name == "$mfactor") continue;
        Param param;
        param.name = declaration.name;
        param.type = wordOfCode(kXmlParamTypeWords, 4, declaration.typeCode);
        if (declaration.defaultValue) param.defaultText = declaration.defaultValue->toSourceText();
        // The front entry alone supplies the text; an empty list or a null front entry leaves
        // value_range out.
        if (!declaration.ranges.empty() && declaration.ranges.front())
            param.valueRange = declaration.ranges.front()->toXmlText();
        params_.push_back(std::move(param));
    }
}

void ModuleXmlDescription::gatherVariables()
{
    for (const SymbolView& symbol : module_.symbols)
        if (isVariableSymbolKind(symbol.kind)) {
            // The two vectors run in parallel: index i of both belongs to the same variable. The
            // symbols arrive in ascending key order, which leaves variableKeys_ sorted for the
            // binary search in addVariable.
            variables_.push_back({symbol.hierarchicalName, variableTypeWord(symbol.kind)});
            variableKeys_.push_back(symbol.key);
        }
}

void ModuleXmlDescription::addVariable(const std::string& key, const std::string& name, int kind)
{
    auto place = std::lower_bound(variableKeys_.begin(), variableKeys_.end(), key);
    if (place != variableKeys_.end() && *place == key) return;
    // The index is taken before the insertion below, which invalidates the iterator. With keys "a"
    // and "c", adding "b" gives position 1, and both vectors then insert at 1 and stay in step.
    auto position = place - variableKeys_.begin();
    variableKeys_.insert(place, key);
    variables_.insert(variables_.begin() + position, {name, variableTypeWord(kind)});
}

void ModuleXmlDescription::gatherChildren()
{
    // The source is a set, so a master instantiated several times is listed once, and the names
    // come out sorted.
    children_.assign(module_.masterNames.begin(), module_.masterNames.end());
}

std::string ModuleXmlDescription::outputPath() const
{
    Path source(fileName_);
    // The source extension stays in the name: "lib/amp.va" gives "lib/amp.va.xml", and "amp.va"
    // without a directory gives "amp.va.xml".
    std::string name = source.filename().native() + ".xml";
    std::string directory = source.parent_path().native();
    if (directory.empty()) return name;
    // A source directly under the root has "/" as its parent, so no second slash is added.
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

// LinkEndChild hands each new element to its parent, so the document on the stack frees the whole
// tree on return. Empty lists get no element, while the structure element is always written.
bool ModuleXmlDescription::writeDocument() const
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* file = new TiXmlElement("file");
    file->SetAttribute("name", fileName_.c_str());
    document.LinkEndChild(file);
    auto* module = new TiXmlElement("module");
    module->SetAttribute("name", moduleName_.c_str());
    file->LinkEndChild(module);

    if (!ports_.empty()) {
        auto* list = new TiXmlElement("portList");
        module->LinkEndChild(list);
        for (const Port& port : ports_) {
            auto* element = new TiXmlElement("port");
            element->SetAttribute("name", port.name.c_str());
            setOptionalAttribute(element, "direction", port.direction);
            list->LinkEndChild(element);
        }
    }
    if (!params_.empty()) {
        auto* list = new TiXmlElement("paramList");
        module->LinkEndChild(list);
        for (const Param& param : params_) {
            auto* element = new TiXmlElement("param");
            element->SetAttribute("name", param.name.c_str());
            setOptionalAttribute(element, "type", param.type);
            setOptionalAttribute(element, "default", param.defaultText);
            setOptionalAttribute(element, "value_range", param.valueRange);
            list->LinkEndChild(element);
        }
    }
    // Child elements sit directly under the module, without an enclosing list element.
    for (const std::string& child : children_) {
        auto* element = new TiXmlElement("child");
        element->SetAttribute("name", child.c_str());
        module->LinkEndChild(element);
    }
    if (!variables_.empty()) {
        auto* list = new TiXmlElement("variableList");
        module->LinkEndChild(list);
        for (const Variable& variable : variables_) {
            auto* element = new TiXmlElement("variable");
            element->SetAttribute("name", variable.name.c_str());
            setOptionalAttribute(element, "type", variable.type);
            list->LinkEndChild(element);
        }
    }
    auto* structure = new TiXmlElement("structure");
    structure->SetAttribute("type", structureType_.c_str());
    module->LinkEndChild(structure);

    return document.SaveFile(outputPath().c_str());
}

void writeModuleXml(const ModuleView& module, const XmlWarningSink& warn)
{
    ModuleXmlDescription description(module);
    description.gather();
    // An empty sink is allowed; the failure then goes unreported.
    if (!description.writeDocument() && warn)
        warn(MessageId::UnableWriteXmlInterfaceFile,
            formatText(VLX_MSG(UnableWriteXmlInterfaceFile), description.outputPath().c_str()));
}

namespace {

XmlWarningSink sessionWarningSink(ModuleRep& module)
{
    TreeHost* context = module.context();
    // The lambda keeps only the context pointer, so the context must outlive the sink. With a null
    // context the warning is dropped.
    return [context](MessageId id, const std::string& text) {
        if (context) context->session().warningText(&messageEntry(id), nullptr, text);
    };
}

} // namespace

void writeModuleXml(ModuleRep& module)
{
    // The temporary view lives until the call returns, which is long enough for the description
    // that refers to it.
    writeModuleXml(ModuleView::ofModule(module), sessionWarningSink(module));
}

ModuleXmlExport::ModuleXmlExport(ModuleRep& module)
    : module_(module), view_(std::make_unique<ModuleView>(ModuleView::ofModule(module)))
{
    // The description keeps a reference to the view, so the view is a member too. It is declared
    // before the description and therefore destroyed after it.
    description_ = std::make_unique<ModuleXmlDescription>(*view_);
    description_->gather();
}

// Defined here because the header only forward-declares ModuleView, and unique_ptr needs the
// complete type to delete it.
ModuleXmlExport::~ModuleXmlExport() = default;

// Reads the module's current symbol table, not the view taken in the constructor, which lacks
// symbols entered since. Keys already listed are skipped by addVariable, so repeating the call
// adds no duplicates.
void ModuleXmlExport::addNamedBlockVariables()
{
    // Temporaries of inlined function calls are no variables of the source.
    for (const auto& entry : module_.symbols()) {
        const Symbol& symbol = *entry.second;
        if (symbol.namedBlock() && !symbol.isExpansionTemp() && isVariableSymbolKind(symbol.kind()))
            description_->addVariable(entry.first, symbol.hierarchicalName(), symbol.kind());
    }
}

// Writes the description as it stands, so named-block variables appear only if
// addNamedBlockVariables ran first.
void ModuleXmlExport::write()
{
    XmlWarningSink warn = sessionWarningSink(module_);
    if (!description_->writeDocument() && warn)
        warn(MessageId::UnableWriteXmlInterfaceFile,
            formatText(VLX_MSG(UnableWriteXmlInterfaceFile), description_->outputPath().c_str()));
}

} // namespace VLX
