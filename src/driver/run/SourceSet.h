// The files of a compilation unit at one level: the input files, or the library files found
// for modules that the level above instantiates.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class CompilationUnit;
class SourceFile;
class WorkDatabase;

class SourceSet {
public:
    SourceSet(CompilationUnit* unit, int depth);
    ~SourceSet();
    SourceSet(const SourceSet&) = delete;
    SourceSet& operator=(const SourceSet&) = delete;

    // The new file, or none when the set already holds the same absolute path.
    SourceFile* add(const std::string& path);
    const std::vector<SourceFile*>& files() const { return files_; }
    size_t size() const { return files_.size(); }
    int depth() const { return depth_; }
    SourceSet* child(bool create);
    // Every file of a level depends on every file of the level below.
    void storeDependencies(WorkDatabase& database);

private:
    CompilationUnit* unit_;
    int depth_;
    std::vector<SourceFile*> files_; // owned
    std::map<std::string, SourceFile*> pathIndex_;
    std::unique_ptr<SourceSet> child_;
};
