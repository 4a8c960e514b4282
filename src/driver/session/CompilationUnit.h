// The files that one pass of the compiler treats together, with the tables their scanners and
// parser share (keyword names, name origins, default transition) and the four run modes.
// The unit stands below the front end with the session: the tables and the file hash are
// defined with it (CompilationUnit.cpp); the default-transition directive, which reads a parsed
// expression, with the front end (CompilationUnitDirectives.cpp); the creation of a unit and
// its passes, which run every stage, with the run driver (CompilationUnitPasses.cpp).
#pragma once

#include <array>
#include <cstring>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "driver/ground/Md5.h"
#include "driver/ground/NameOrigin.h"
#include "driver/ground/SourceLocation.h"

class Design;
class Preprocessor;
class Session;
class SourceFile;
class SourceSet;
namespace VLX {
class GenericExpr;
}

class CompilationUnit {
public:
    explicit CompilationUnit(Session* session);
    ~CompilationUnit();
    CompilationUnit(const CompilationUnit&) = delete;
    CompilationUnit& operator=(const CompilationUnit&) = delete;

    SourceSet* sourceSet(bool create);
    Session& session() const { return *session_; }
    Preprocessor* preprocessor() const { return preprocessor_.get(); }
    Design* design() const { return design_.get(); }
    bool isAmsMode() const;
    bool floatingPointChecking() const;
    SourceFile* currentFile() const { return currentFile_; }
    bool overrideMode() const { return overrideMode_; }

    // Keyword names the scanner met (read by the module resolver).
    void markName(const std::string& text) { keywordNames_[text] = 1; }
    bool isKeywordName(const std::string& text) const { return keywordNames_.count(text) != 0; }
    bool isCompiledFile(const std::string& path) const { return compiledFiles_.count(path) != 0; }

    // Where the scanner produced an interned name; keyed by the name's address.
    void recordNameOrigin(const void* name, int line, const char* fileName);
    // The same for a scanned file's shared name (no name: the empty text).
    void recordNameOrigin(const void* name, int line, const FileNameRef& file);
    bool findNameOrigin(const void* name, NameOrigin& origin) const;
    void clearNameTables();

    void setDefaultTransition(VLX::GenericExpr* expression, const SourceLocation& location);
    // `resetall: from the directive's line on the default transition is 0 again (as
    // setDefaultTransition without an expression).
    void resetDefaultTransition(const SourceLocation& location)
    {
        pendingDefaultTransitions_[location.beginLine] = 0.0;
    }
    double defaultTransition();

    // Passes.
    void prepare();
    void beginHash();
    void hashFile(SourceFile* file);
    void hashText(const char* text);
    // The echoed tokens come a few bytes at a time: they are gathered and digested in blocks
    // (the digest does not depend on how its input is cut).
    void hashBytes(const char* bytes, size_t length)
    {
        if (length <= kHashBlockBytes - hashPendingLength_) {
            if (length != 0) std::memcpy(hashPending_.data() + hashPendingLength_, bytes, length);
            hashPendingLength_ += length;
            return;
        }
        hashBeyondBlock(bytes, length);
    }
    const std::string& finishHash();
    const std::string& hashTextValue() const { return hashText_; }
    // Compiles the unit's files and stores the design; leaveModulesToExit as for
    // Design::storeAll.
    bool compile(bool overrideMode, bool leaveModulesToExit = false);
    bool compileSources(SourceSet* set);
    bool compileFile(SourceFile* file, bool libraryFile);
    bool listHashes(bool overrideMode, std::vector<std::string>& hashes);
    bool preprocess(std::ostream& out);
    // False when a file could not be protected (each failure is reported where it happens).
    bool protectSources();

private:
    void destroyDesign();
    void flushPendingHash();
    void hashBeyondBlock(const char* bytes, size_t length);
    void digestBytes(const char* bytes, size_t length);

    static constexpr size_t kHashBlockBytes = 4096;

    Session* session_;
    std::map<std::string, int> keywordNames_;
    double defaultTransition_ = 0.0;
    std::map<int, double> pendingDefaultTransitions_;
    struct Origin {
        int line;
        const char* fileName;
    };
    // The origins by name. Every name the scanners intern gets one and only a few are ever
    // asked for: a new origin is only logged, and the log goes into the open-addressing table
    // when an origin is looked up (a later origin of a name replaces the earlier one). In the
    // table a slot with no name is free; the origin of the null name is kept apart.
    struct OriginSlot {
        const void* name;
        Origin origin;
    };
    void indexLoggedOrigins() const;
    const Origin* findOriginSlot(const void* name) const;
    mutable std::vector<OriginSlot> loggedOrigins_;
    mutable std::vector<OriginSlot> originSlots_;
    mutable size_t originCount_ = 0;
    bool hasNullOrigin_ = false;
    Origin nullOrigin_ {};
    std::unordered_map<const void*, std::unique_ptr<char[]>> fileNameCopies_;
    std::vector<std::unique_ptr<char[]>> retiredFileNameCopies_; // still named by origins
    // The unit's copy of a file name's text.
    const char* fileNameCopy(const char* fileName);
    // The file name of the last origin recorded and its copy.
    const char* lastFileName_ = nullptr;
    const char* lastFileCopy_ = nullptr;
    // The shared file name last recorded and its copy: shared names never change nor go away,
    // so the copy stays right for as long as the copies are kept.
    const std::string* lastSharedFile_ = nullptr;
    const char* lastSharedFileCopy_ = nullptr;
    std::map<std::string, int> compiledFiles_;
    SourceFile* currentFile_ = nullptr;
    bool overrideMode_ = false;
    std::unique_ptr<SourceSet> topSet_;
    std::unique_ptr<Preprocessor> preprocessor_;
    std::unique_ptr<Design> design_;
    Md5Context md5_ {};
    std::array<char, kHashBlockBytes> hashPending_ {}; // hashed bytes not yet digested
    size_t hashPendingLength_ = 0;
    std::string hashText_;
};
