// Compilation units: creation, and the compile, hash-listing, preprocess and protect passes over
// the unit's files.
#include "driver/session/CompilationUnit.h"

#include <ostream>

#include "config/ConfigQueries.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/Diagnostics.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/run/ModuleResolver.h"
#include "driver/ground/PathHelpers.h"
#include "driver/ground/RunEnded.h"
#include "driver/session/Session.h"
#include "driver/session/SourceFile.h"
#include "driver/run/SourceSet.h"
#include "lexer/Preprocessor.h"
#include "module/Design.h"
#include "parser/ParseContext.h"
#include "workdb/CppSQLite3Exception.h"
#include "workdb/SourceProtection.h"
#include "workdb/WorkDatabase.h"

CompilationUnit::CompilationUnit(Session* session) : session_(session)
{
}

CompilationUnit::~CompilationUnit()
{
    topSet_.reset();
    preprocessor_.reset();
    design_.reset();
    clearNameTables();
}

SourceSet* CompilationUnit::sourceSet(bool create)
{
    if (!topSet_ && create) topSet_ = std::make_unique<SourceSet>(this, 0);
    return topSet_.get();
}

void CompilationUnit::prepare()
{
    const CompilerOptions& options = session_->options();
    if (preprocessor_) {
        preprocessor_->clearMacroTables();
    } else {
        preprocessor_ = std::make_unique<Preprocessor>();
        preprocessor_->definePredefinedMacros();
        for (const auto& definition : options.macroDefinitions())
            preprocessor_->defineCommandLineMacro(*session_, definition.first, definition.second);
    }
    if (!design_) design_ = std::make_unique<Design>();
    design_->setUnit(this);
    design_->setDescriber(session_->moduleDescriber());
    preprocessor_->clearMacroTables();
    clearNameTables();
}

void CompilationUnit::destroyDesign()
{
    design_.reset();
}

void CompilationUnit::hashFile(SourceFile* file)
{
    CompilerOptions& options = session_->options();
    currentFile_ = file;
    preprocessor_->selectMacroTable(false);
    preprocessor_->setHashPass(!options.newPreprocessor());
    options.setPreprocessOnly(true);
    struct Restore {
        CompilerOptions& options;
        ~Restore() { options.setPreprocessOnly(false); }
    } restore {options};
    file->hashPass(options.settings().amsEnabled());
    preprocessor_->selectMacroTable(true);
    preprocessor_->setHashPass(false);
    currentFile_ = nullptr;
}

bool CompilationUnit::compile(bool overrideMode, bool leaveModulesToExit)
{
    overrideMode_ = overrideMode;
    prepare();
    WorkDatabase& db = session_->workDatabase();
    // Everything the compile writes (file rows, what the files define, dependencies, session
    // keys) is one transaction: a run killed on the way leaves the work area as it was, and
    // runs compiling the same file replace its rows one after the other, never interleaved.
    WorkDatabaseWrite transaction(db);
    bool ok = false;
    try {
        ok = compileSources(sourceSet(true));
        design_->storeAll(db, leaveModulesToExit);
    } catch (const WorkDatabaseFatalError&) {
        // The database can no longer tell what this run did: nothing of the run is kept (the
        // transaction rolls back) and the run ends.
        throw;
    } catch (...) {
        // A failure of the database is the one to act on: it is reported before the commit
        // below, which fails after it (SQLite may have rolled the transaction back) and would
        // otherwise be the one told.
        try {
            throw;
        } catch (const CppSQLite3Exception& e) {
            db.reportFailure(e);
        } catch (...) {
            // Reported where it is caught.
        }
        // A reported failure keeps what it recorded: a failing file without a hash and not
        // compiled, or removed; the modules stored before a module that could not be stored.
        try {
            transaction.commit();
        } catch (const CppSQLite3Exception& e) {
            db.reportFailure(e);
        }
        throw;
    }
    destroyDesign();
    const std::string& sessionName = session_->options().sessionName();
    if (!sessionName.empty()) {
        session_->status(2, VLX_MSG(AddingSourcesSession), sessionName.c_str());
        std::map<int, bool> fileIds;
        db.selectSessionFiles(sessionName, fileIds);
        for (SourceFile* file : sourceSet(true)->files()) {
            if (fileIds.count(file->fileId())) {
                session_->status(2, VLX_MSG(IgnoringFileId), file->path().c_str(), file->fileId());
            } else {
                session_->status(2, VLX_MSG(AddFileFileId), file->path().c_str(), file->fileId());
                db.insertSessionKey(sessionName, file->fileId());
            }
        }
    }
    transaction.commit();
    return ok;
}

bool CompilationUnit::compileSources(SourceSet* set)
{
    session_->status(2, VLX_MSG(CompilingSources), set->depth());
    // Index walk: compiling a file never adds to this set, but keep the loop robust anyway.
    for (size_t i = 0; i < set->files().size(); ++i) {
        SourceFile* file = set->files()[i];
        if (!file->compiledThisRun()) compileFile(file, false);
    }
    ModuleResolver resolver(this, session_->options().librarySearch());
    if (resolver.resolve()) {
        session_->status(2, VLX_MSG(SourceDependencyTree));
        std::string prefix = "\t";
        for (SourceSet* level = set; level; level = level->child(false)) {
            for (SourceFile* file : level->files())
                session_->status(2, "%s[%s]", prefix.c_str(), file->path().c_str());
            prefix += "\t";
        }
        set->storeDependencies(session_->workDatabase());
    }
    return true;
}

bool CompilationUnit::compileFile(SourceFile* file, bool libraryFile)
{
    WorkDatabase& db = session_->workDatabase();
    const std::string& path = file->path();
    compiledFiles_[path] = 1;
    if (isForeignFile(session_->config(), file->givenName())) {
        session_->status(2, VLX_MSG(SkippingCompilationFile), path.c_str());
        return true;
    }
    beginHash();
    hashText(path.c_str());
    currentFile_ = file;
    file->setFileId(db.selectFileId(path));
    bool plain = !overrideMode_;
    file->updateWorkDatabase(db, plain, plain);
    session_->status(2, VLX_MSG(Compiling), path.c_str());
    hashFile(file);
    std::string hash = finishHash();
    if (libraryFile) db.setFileHash(file->fileId(), hash);
    file->setHash(hash);
    std::string saved = plain ? file->hash() : db.selectFileHash(file->fileId());
    file->updateWorkDatabase(db, false, plain);
    // A file without its row would be compiled without a trace in the work area: the
    // database error is on standard error already.
    if (file->fileId() < 1) raiseError(VLX_MSG(FileCouldNotRecorded), path.c_str());
    db.setFileHash(file->fileId(), "");
    int result = file->parse();
    if (result != 0) {
        db.setFileHash(file->fileId(), "");
        session_->status(0, VLX_MSG(CompilationFileTerminatedError), path.c_str());
        db.deleteFile(file->fileId());
        throw RunEnded {1};
    }
    db.setFileHash(file->fileId(), saved);
    file->setCompiled(true);
    if (plain) db.setFileCompiled(file->fileId(), true);
    if (ParseContext* context = file->parseContext()) context->releaseScanner();
    currentFile_ = nullptr;
    return true;
}

bool CompilationUnit::listHashes(bool overrideMode, std::vector<std::string>& hashes)
{
    prepare();
    overrideMode_ = overrideMode;
    for (SourceFile* file : sourceSet(true)->files()) {
        if (isForeignFile(session_->config(), file->givenName())) continue;
        beginHash();
        hashText(file->path().c_str());
        currentFile_ = file;
        hashFile(file);
        hashes.push_back(finishHash());
    }
    destroyDesign();
    return true;
}

bool CompilationUnit::preprocess(std::ostream& out)
{
    prepare();
    bool ok = true;
    for (SourceFile* file : sourceSet(true)->files()) {
        ok = file->writePreprocessed(out);
        if (!ok) break;
    }
    destroyDesign();
    return ok;
}

bool CompilationUnit::protectSources()
{
    bool ok = true;
    for (SourceFile* file : sourceSet(true)->files()) {
        // A protected source gets the checks its compile would make.
        if (isEncryptedSourceName(file->givenName().c_str()))
            ok = checkProtectedSourceFile(file->givenName(), session().console()) && ok;
        else
            ok = encryptSourceFile(file->givenName(), session().console()) && ok;
    }
    return ok;
}
