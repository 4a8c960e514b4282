// Source files of a unit: the three passes through the file's parse context and the
// work-database bookkeeping of the compile flow.
#include "driver/session/SourceFile.h"

#include <ostream>

#include "driver/session/CompilationUnit.h"
#include "lexer/TextBufferNode.h"
#include "parser/ParseContext.h"
#include "workdb/WorkDatabase.h"

// No parse context is made here: the first pass to run makes it through ensureParseContext(), and
// later passes reuse it.
SourceFile::SourceFile(CompilationUnit* unit, const std::string& givenName, const std::string& path,
    bool newPreprocessor)
    : unit_(unit), path_(path), givenName_(givenName)
{
    // Without the new preprocessor textBuffer_ stays null, and every pass hands that null to
    // openSource().
    if (newPreprocessor) textBuffer_ = std::make_unique<TextBufferNode>(givenName, nullptr);
}

SourceFile::~SourceFile()
{
    // The explicit resets fix the order, buffer first and then context, whatever order the members
    // are declared in.
    textBuffer_.reset();
    parseContext_.reset();
}

ParseContext& SourceFile::ensureParseContext()
{
    if (!parseContext_) parseContext_ = std::make_unique<ParseContext>(this);
    return *parseContext_;
}

int SourceFile::parse()
{
    ParseContext& context = ensureParseContext();
    // Each pass opens the source again on the shared context; a failed open gives -1 here but 0 in
    // hashPass().
    if (!context.openSource(textBuffer_.get())) return -1;
    return context.parse();
}

int SourceFile::hashPass(bool amsEnabled)
{
    ParseContext& context = ensureParseContext();
    if (!context.openSource(textBuffer_.get())) return 0;
    return context.hashPass(amsEnabled);
}

bool SourceFile::writePreprocessed(std::ostream& out)
{
    ParseContext& context = ensureParseContext();
    bool ok = context.openSource(textBuffer_.get());
    if (ok) ok = context.writePreprocessed(out);
    // Runs after a failed open or write too, so no names are left behind for the next pass.
    context.clearNameTables();
    return ok;
}

int SourceFile::updateWorkDatabase(WorkDatabase& database, bool clearContents, bool storeHash)
{
    // An id below 1 means the file has no row yet; the insert must come first because the calls
    // below all use the id.
    if (fileId_ < 1) fileId_ = database.insertFile(path_, nullptr);
    if (clearContents) database.deleteFileContents(fileId_);
    storedHash_ = hash_;
    if (storeHash) database.setFileHash(fileId_, hash_);
    return database.setFileCompiled(fileId_, compiledFlag_);
}
