// One file of a compilation unit: its names, work-database id, hash texts and parse context.
// The front end reads the file through its parse context; the file's passes, which run the
// front end, are defined with the run driver.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

class CompilationUnit;
class ParseContext;
class TextBufferNode;
class WorkDatabase;

class SourceFile {
public:
    SourceFile(CompilationUnit* unit, const std::string& givenName, const std::string& path,
        bool newPreprocessor);
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    CompilationUnit* unit() const { return unit_; }
    ParseContext* parseContext() const { return parseContext_.get(); }
    const std::string& path() const { return path_; }
    const std::string& name() const { return givenName_; }
    const std::string& givenName() const { return givenName_; }
    TextBufferNode* textBuffer() const { return textBuffer_.get(); }

    int fileId() const { return fileId_; }
    void setFileId(int id) { fileId_ = id; }
    const std::string& hash() const { return hash_; }
    void setHash(const std::string& hash) { hash_ = hash; }
    const std::string& storedHash() const { return storedHash_; }
    void setStoredHash(const std::string& hash) { storedHash_ = hash; }
    bool compiledThisRun() const { return compiledThisRun_; }
    void setCompiled(bool value) { compiledThisRun_ = value; }
    bool compiledFlag() const { return compiledFlag_; }
    void setCompiledFlag(bool value) { compiledFlag_ = value; }
    int dependencyType() const { return dependencyType_; }
    void setDependencyType(int type) { dependencyType_ = type; }

    // 0 parsed, -1 when the scanner could not be set up, otherwise the parser's failure value.
    int parse();
    // Non-zero when the hash pass ran.
    int hashPass(bool amsEnabled);
    bool writePreprocessed(std::ostream& out);
    int updateWorkDatabase(WorkDatabase& database, bool clearContents, bool storeHash);

private:
    ParseContext& ensureParseContext();

    CompilationUnit* unit_;
    std::unique_ptr<ParseContext> parseContext_;
    int dependencyType_ = 0;
    bool compiledThisRun_ = false;
    std::string path_;
    std::string givenName_;
    std::string hash_;
    std::string storedHash_;
    bool compiledFlag_ = false;
    int fileId_ = -1;
    std::unique_ptr<TextBufferNode> textBuffer_;
};
