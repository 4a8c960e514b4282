// What a compact-model module tells about its optimisations: the evaluation-optimisation report
// on the standard streams and in "evaluationOpt.log", and the compact-model eligibility with
// its reasons.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "ast/stmt/InitDeclSpec.h"
#include "config/AmsConfig.h"
#include "driver/ground/Diagnostics.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Reports two separate verdicts on a module. The evaluation-optimisation report reads the flag and
// reasons already held in evalOpt_, so the decision has to be made first; it sends the path to
// standard output, the state to standard error and the details to the log, whose stream stays open
// for later appends. The compact-model verdict is worked out on demand from the module's own
// contents, cached in compactModelState_, and its reasons go out as one numbered status message.
constexpr int kParameterKinds[] = {SymbolRealParam, SymbolIntegerParam, SymbolStringParam,
    SymbolIntArrayParam, SymbolRealArrayParam};
constexpr int kVariableKinds[] = {
    SymbolReal, SymbolInteger, SymbolString, SymbolRealArray, SymbolIntegerArray};
constexpr std::size_t kMemoryStateLineWidth = 80;

// The hierarchical system parameters a compact model goes without ($mfactor it always has).
constexpr const char* kPlacementParameters[] = {
    "$angle", "$hflip", "$vflip", "$xposition", "$yposition"};

// True when the analog behaviour or a parameter's default or range reads the symbol.
bool readsParameter(const ModuleRep& module, const Symbol& parameter)
{
    // The symbol's own used flag settles most cases cheaply; the scan below finds reads made by
    // other parameters' declarations.
    if (parameter.isUsed()) return true;
    for (const auto& entry : module.symbols()) {
        const InitDeclSpec* specification = entry.second->declaration();
        // The static_cast below relies on this test: only a declaration that says it is a
        // parameter may be cast.
        if (specification == nullptr || !specification->isParameter()) continue;
        const auto* declaration = static_cast<const BaseParamDeclSpec*>(specification);
        const ReferencedParameters& read = declaration->referencedParameters();
        // Compares addresses, so another symbol of the same name does not match.
        if (std::find(read.begin(), read.end(), &parameter) != read.end()) return true;
    }
    return false;
}

bool hasCompactModelAttribute(const AttributeList& attributes)
{
    for (const auto& attribute : attributes)
        if (attribute && attribute->name() &&
            std::strcmp(attribute->name(), "vlx_compact_model") == 0)
            return true;
    return false;
}

// The work directory of the run's configuration; a relative one is taken from where the run
// started. A module made outside a run (no parse context) has none: the current directory.
std::string evalOptDirectory(const ModuleRep& module)
{
    std::string directory =
        module.context() ? module.context()->session().config().workingDirectory : std::string();
    // An absolute directory is returned as written, without normalising it or dropping a trailing
    // slash.
    if (!directory.empty() && directory[0] == '/') return directory;
    std::string start = module.context() ? module.context()->startDirectory() : std::string();
    if (start.empty()) {
        // The error_code overload does not throw; on failure the start stays empty and the result
        // is relative.
        std::error_code error;
        start = std::filesystem::current_path(error).string();
    }
    std::filesystem::path joined = std::filesystem::path(start) / directory;
    // Normalising can leave a trailing slash: "/run" joined with "../out/" gives "/out/", and with
    // an empty directory "/run/". The loop strips it, since the caller adds its own, but keeps a
    // lone "/".
    std::string text = joined.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

} // namespace

void ModuleRep::writeEvalOptReport()
{
    std::string directory = evalOptDirectory(*this);
    const Console& console = consoleOf(context());
    console.toOutput(formatText(VLX_MSG(EvalOptPath), directory.c_str()), true);

    std::string path = directory + "/" + kEvalOptLogName;
    // A stream left open by an earlier call is reused, so a second report follows the first
    // instead of truncating it.
    if (!evalOpt_.log.is_open()) {
        // The first module of the run replaces the file; later ones add to it.
        bool started = false;
        if (context()) {
            std::set<std::string>& logs = context()->session().startedLogs();
            // Looked up before the insert, or even the first module would find its path and append
            // to an old file. The set is keyed by full path, so each distinct log is replaced once
            // per session.
            started = logs.count(path) != 0;
            logs.insert(path);
        }
        evalOpt_.log.open(path, started ? std::ios::app : std::ios::trunc);
        if (!evalOpt_.log.is_open() && context())
            warn(context(), VLX_MSG(FailedOpenLogFile), path.c_str());
    }
    evalOpt_.logOn = true;

    console.toError(formatText(VLX_MSG(EvalOptBlockState),
                        evalOpt_.enabled ? "enabled" : "disabled", kEvalOptLogName),
        true);
    // The reasons, memory states and counts are written only for a module that stays unoptimised.
    if (!evalOpt_.enabled) {
        std::ofstream& log = evalOpt_.log;
        log << VLX_MSG(EvalOptDisabledReasons);
        int number = 1;
        for (const std::string& reason : evalOpt_.reasons)
            log << "  " << number++ << ". " << reason << "\n";
        if (!memoryStates_.empty()) {
            log << VLX_MSG(EvalOptMemoryStatesAre);
            std::string line = "  ";
            bool first = true;
            for (const std::string& name : memoryStates_) {
                // Wraps before a name that would pass the width: a line of 70 characters and a
                // name of 11 make 81, so the name starts a new line. The finished line gets no
                // trailing comma.
                if (name.size() + line.size() > kMemoryStateLineWidth) {
                    log << line << "\n";
                    line = "  ";
                } else if (!first) {
                    line += ", ";
                }
                line += name;
                first = false;
            }
            log << line << "\n\n";
        }
        // The parameter total starts from the array literal counter, so 2 there and 3 declared
        // real parameters are reported as 5.
        long long parameters = arrayLiteralCounter_;
        for (int kind : kParameterKinds) parameters += declarationCount(kind);
        long long variables = 0;
        for (int kind : kVariableKinds) variables += declarationCount(kind);
        std::string summary =
            formatText(VLX_MSG(EvalOptSummary), parameters, variables, memoryStates_.size());
        console.toError(summary, true);
        log << summary;
    }
    // The stream is not closed here, so flushing is what gets the report to the file before later
    // output.
    evalOpt_.log.flush();
}

bool ModuleRep::checkCompactModelEligibility() const
{
    // 1 means eligible and 2 not; any other value means undecided. A repeated call returns here,
    // so the message appears at most once.
    if (compactModelState_ == 1 || compactModelState_ == 2) return compactModelState_ == 1;
    // The refusal is stored first, so every early or failing return below leaves it cached; only
    // the empty reason list overwrites it.
    compactModelState_ = 2;
    // Without the attribute the module never asked for the compact form, so the answer is no and
    // nothing is reported.
    if (!hasCompactModelAttribute(attributes_)) return false;

    // All checks run even after one fails, so that the user sees the full list at once.
    std::vector<std::string> reasons;
    if (sourceFileKind() != SourceVerilogA) reasons.push_back(VLX_MSG(CompactModelNotVerilogA));
    if (!hasBehaviour_) reasons.push_back(VLX_MSG(CompactModelNoAnalogBehaviour));
    if (hasVectorNets()) reasons.push_back(VLX_MSG(CompactModelVectorNets));
    if (!paramOomrs_.empty()) reasons.push_back(VLX_MSG(CompactModelParamOomrs));
    if (!netOomrs_.empty()) reasons.push_back(VLX_MSG(CompactModelNetOomrs));
    if (!defparams_.empty()) reasons.push_back(VLX_MSG(CompactModelDefparams));
    if (simProbeCount_ > 0) reasons.push_back(VLX_MSG(CompactModelSimprobe));
    if (!instanceOrder_.empty()) reasons.push_back(VLX_MSG(CompactModelChildDevices));
    // The first offending port ends the loop, giving at most one port reason however many ports
    // are at fault.
    for (const ExternalConnection& connection : externalConnections_) {
        if (connection.expression != nullptr) {
            reasons.push_back(VLX_MSG(CompactModelPortExpression));
            break;
        }
        if (connection.name == nullptr || connection.name[0] == '\0') {
            reasons.push_back(VLX_MSG(CompactModelBlankPort));
            break;
        }
    }
    for (auto& entry : branches_)
        if (entry.second->isBsourceProbe())
            reasons.push_back(formatText(VLX_MSG(CompactModelBsourceProbe), entry.first.c_str()));
    // A compact model has no slots for the placement parameters: a module that reads one keeps
    // the ordinary form.
    for (const char* name : kPlacementParameters) {
        const Symbol* parameter = findSymbol(name);
        if (parameter && readsParameter(*this, *parameter))
            reasons.push_back(formatText(VLX_MSG(CompactModelPlacementParam), name));
    }
    if (reasons.empty()) {
        compactModelState_ = 1;
        return true;
    }
    SourceLocation where = location();
    std::string list;
    // Numbers from 1 and puts line breaks between entries only, so the list ends without one.
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        if (i > 0) list += "\n";
        list += "    " + std::to_string(i + 1) + ". " + reasons[i];
    }
    // A module without a context gets the same verdict, just no message.
    if (context())
        statusMessage(1, context(), VLX_MSG(CompactModelOptimizationsDisabled),
            where.beginFileName().c_str(), where.beginLine, name() ? name() : "", list.c_str());
    return false;
}

} // namespace VLX
