// The in-memory form of one stored module structure: header values, parameters, nets,
// children and interned names, bound to the module's descriptor and searched for parameters by
// name.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver/ground/Console.h"
#include "modellib/AttrItem.h"
#include "modellib/ChildDef.h"
#include "modellib/DisciplineDescriptor.h"
#include "modellib/ModuleDescriptor.h"
#include "modellib/NetRecords.h"
#include "modellib/ParamDef.h"
#include "modellib/PooledString.h"
#include "modellib/SexprNode.h"

namespace VLX {

// Byte-wise order of texts with ASCII letter case ignored.
struct CaseInsensitiveLess {
    bool operator()(const std::string& left, const std::string& right) const;
};

class ModuleStructure {
public:
    explicit ModuleStructure(const std::string& moduleName);
    ModuleStructure(const ModuleStructure&) = delete;
    ModuleStructure& operator=(const ModuleStructure&) = delete;

    // Fills the descriptor's module word, flag bits, allocs, parameter lookup and runtime slot,
    // and binds the terminals' disciplines from the table; a missing discipline is reported and
    // leaves its port without one, and the answer is then false (the other terminals are still
    // bound, so that every missing discipline is reported).
    bool bindToDescriptor(ModuleDescriptor& target, const DisciplineTable& disciplineTable,
        const Console& console = Console());

    PooledString name;
    ModuleDescriptor* descriptor = nullptr;
    std::string moduleWord;
    std::string sourcePath;
    std::vector<int> flags;
    std::vector<int> allocs;
    std::vector<ExtConnDef> externalConnections;
    std::vector<SexprNode> staticChecks;
    std::vector<SexprNode> generateRegions;
    std::vector<std::unique_ptr<PortDef>> ports;
    std::vector<std::unique_ptr<NodeDef>> nodes;
    std::vector<int> vectorConcatIds;
    std::vector<std::string> vectorConcatNames;
    std::vector<SexprNode> vectorConcatExprs;
    std::map<int, int> vectorConcatById;
    std::vector<std::unique_ptr<RegVectorDef>> regVectors;
    std::vector<std::unique_ptr<VectorDef>> vectors;
    std::map<int, int> vectorById;
    std::set<std::string> grounds;
    std::map<int, std::string> inheritedConnNames;
    std::map<int, std::string> inheritedConnExprs;
    std::vector<DisciplineBinding> disciplines;
    std::vector<ExtDisciplineDef> extDisciplines;
    std::vector<SexprNode> extDisciplineExprs;
    std::vector<int> paramPositions;
    // Slot p holds the parameter whose position is p; alias slots are empty.
    std::vector<std::unique_ptr<ParamDef>> paramsByPosition;
    // Parameter name to (sequence number, position).
    std::multimap<std::string, std::pair<std::size_t, int>, CaseInsensitiveLess> paramIndex;
    // Alias name to the target parameter's position.
    std::multimap<std::string, int, CaseInsensitiveLess> aliasParams;
    std::vector<std::size_t> visibleParamSeqs;
    // By type: real, integer, string, real array, integer array.
    std::array<std::size_t, 5> instanceParamCounts {};
    std::array<std::size_t, 5> paramCounts {};
    std::vector<std::vector<std::string>> oomrParams;
    std::vector<std::unique_ptr<OomrNetDef>> oomrNets;
    std::vector<std::vector<std::string>> defparamPaths;
    std::vector<SexprNode> defparamExprs;
    std::set<int> structuralParams;
    std::set<int> structuralCondCtrlParams;
    std::vector<SexprNode> structuralCondCtrlExprs;
    std::map<std::string, int> functions;
    std::vector<std::unique_ptr<ChildDef>> children;
    std::vector<std::string> childMasters;
    std::size_t vectorCount = 0;
    std::size_t stateVarCount = 0;
    std::size_t regVarCount = 0;
    void* runtimeSlot[2] = {nullptr, nullptr}; // the simulator runtime's own two words
    std::vector<int> temperatureParamPositions;
    std::vector<AttrItem> attributes;
};

// The parameter of the object's module with exactly that name (an alias finds its target);
// none when there is none. The descriptor's paramLookup.
const ParamDef* findParamByName(const RuntimeModuleRef* object, const char* name);

} // namespace VLX
