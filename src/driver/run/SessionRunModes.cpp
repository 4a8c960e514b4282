// The run modes of a session over its compilation units (protect, preprocess, list hashes,
// compile and build the model library) and the units it creates: the part of the session that
// runs the stages above it.
#include "driver/session/Session.h"

#include <fstream>
#include <ostream>

#include "driver/session/CompilationUnit.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/Diagnostics.h"
#include "driver/ground/FailureText.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/run/ModelLibraryBuild.h"
#include "driver/run/PreprocessOutput.h"
#include "driver/ground/RunEnded.h"
#include "driver/session/SourceFile.h"
#include "driver/run/SourceSet.h"
#include "parser/ParseContext.h"
#include "workdb/CppSQLite3Exception.h"

std::vector<std::unique_ptr<CompilationUnit>> Session::createUnits()
{
    std::vector<std::unique_ptr<CompilationUnit>> units;
    const std::vector<std::string>& inputs = options_->inputFiles();
    if (options_->settings().verilogSourceFlow()) {
        if (inputs.empty()) return units;
        units.push_back(std::make_unique<CompilationUnit>(this));
        SourceSet* set = units.back()->sourceSet(true);
        for (const std::string& input : inputs) set->add(input);
        return units;
    }
    for (const std::string& input : inputs) {
        units.push_back(std::make_unique<CompilationUnit>(this));
        units.back()->sourceSet(true)->add(input);
    }
    return units;
}

// Library exceptions (database, file system) end the mode with status 1, the same way as a
// compile error; database errors are reported by the work database (once, naming the file, on
// standard error). A fatal work database error ends the whole run: it passes on to
// the run driver.
#define VLX_CATCH_MODE_ERRORS(answer)                                                              \
    catch (const VLX::CompilerError& error)                                                        \
    {                                                                                              \
        sendMessage(error.what());                                                                 \
        answer = 1;                                                                                \
    }                                                                                              \
    catch (const RunEnded& ended)                                                                  \
    {                                                                                              \
        answer = ended.status;                                                                     \
    }                                                                                              \
    catch (const WorkDatabaseFatalError&)                                                          \
    {                                                                                              \
        throw;                                                                                     \
    }                                                                                              \
    catch (const CppSQLite3Exception& error)                                                       \
    {                                                                                              \
        workDatabase_.reportFailure(error);                                                        \
        answer = 1;                                                                                \
    }                                                                                              \
    catch (const std::exception& error)                                                            \
    {                                                                                              \
        sendMessage("Error: " + failureText(error) + "\n");                                        \
        answer = 1;                                                                                \
    }

int Session::compileAll(std::vector<std::unique_ptr<CompilationUnit>>& units)
{
    int answer = 0;
    try {
        bool override = overrideMode();
        bool ok = true;
        for (auto& unit : units) {
            // Only the last unit's modules may stay to the process's end: a run of many files
            // keeps no more than one unit's.
            ok = unit->compile(override, endsProcess_ && &unit == &units.back());
            if (!ok) break;
        }
        if (ok && !options_->simulatorMode()) ok = buildModelLibrary(*config_, console_);
        answer = ok ? 0 : 1;
    }
    VLX_CATCH_MODE_ERRORS(answer)
    return answer;
}

int Session::hashAll(
    std::vector<std::unique_ptr<CompilationUnit>>& units, std::vector<std::string>& hashes)
{
    int answer = 0;
    bool listed = false;
    try {
        bool override = overrideMode();
        for (auto& unit : units) unit->listHashes(override, hashes);
        listed = true;
    }
    VLX_CATCH_MODE_ERRORS(answer)
    // Any early end counts as a failure, whatever status the ending carries.
    return listed && answer == 0 ? 0 : 1;
}

bool Session::openPreprocessOutput(std::ostream*& stream, std::unique_ptr<PreprocessOutput>& file)
{
    if (stream) return true;
    const std::string& target = options_->preprocessOutputFile();
    if (target.empty()) {
        stream = &StandardStreams::instance().productOutput();
        return true;
    }
    file = std::make_unique<PreprocessOutput>(target);
    stream = &file->open();
    return true;
}

namespace {

[[noreturn]] void raiseOutputIsInput(const PreprocessOutput& output)
{
    raiseError(VLX_MSG(OutputFileAlsoInput), output.target().c_str());
}

// The files of the units, and with readAlso every file their preprocessing read.
void checkOutputIsNoInput(const PreprocessOutput& output,
    std::vector<std::unique_ptr<CompilationUnit>>& units, bool readAlso)
{
    for (auto& unit : units) {
        for (SourceFile* file : unit->sourceSet(true)->files()) {
            if (output.isTarget(file->path())) raiseOutputIsInput(output);
            if (!readAlso || !file->parseContext()) continue;
            for (const std::string& read : file->parseContext()->readFiles())
                if (output.isTarget(read)) raiseOutputIsInput(output);
        }
    }
}

} // namespace

int Session::preprocessAll(std::vector<std::unique_ptr<CompilationUnit>>& units, bool /*tFlag*/)
{
    std::ostream* stream = nullptr;
    std::unique_ptr<PreprocessOutput> file;
    try {
        // The target is replaced only after a successful run, and never when the run reads it.
        if (!options_->preprocessOutputFile().empty()) {
            PreprocessOutput probe(options_->preprocessOutputFile());
            checkOutputIsNoInput(probe, units, false);
        }
        openPreprocessOutput(stream, file);
    } catch (const VLX::CompilerError& error) {
        sendMessage(error.what());
        return 1;
    }
    int answer = 0;
    try {
        bool ok = true;
        for (auto& unit : units) {
            ok = unit->preprocess(*stream);
            if (!ok) break;
        }
        answer = ok ? 0 : 1;
        stream->flush();
        if (file && answer == 0) {
            checkOutputIsNoInput(*file, units, true);
            file->commit();
        }
    }
    VLX_CATCH_MODE_ERRORS(answer)
    if (file) file->discard(); // after an error the target stays as it was
    return answer;
}

int Session::protectAll(std::vector<std::unique_ptr<CompilationUnit>>& units)
{
    bool ok = true;
    for (auto& unit : units) ok = unit->protectSources() && ok;
    return ok ? 0 : 1;
}
