// Source sets: the files of one level of a unit, keyed by their absolute paths, and the
// dependency rows between a level and the level below it.
#include "driver/run/SourceSet.h"

#include "driver/session/CompilationUnit.h"
#include "driver/ground/PathHelpers.h"
#include "driver/session/Session.h"
#include "driver/session/SourceFile.h"
#include "workdb/WorkDatabase.h"

SourceSet::SourceSet(CompilationUnit* unit, int depth) : unit_(unit), depth_(depth)
{
}

SourceSet::~SourceSet()
{
    for (SourceFile* file : files_) delete file;
    child_.reset();
}

SourceFile* SourceSet::add(const std::string& path)
{
    std::string key = makeAbsolutePath(path);
    if (pathIndex_.count(key)) return nullptr;
    auto* file = new SourceFile(unit_, path, key, unit_->session().options().newPreprocessor());
    files_.push_back(file);
    pathIndex_[key] = file;
    return file;
}

SourceSet* SourceSet::child(bool create)
{
    if (!child_ && create) child_ = std::make_unique<SourceSet>(unit_, depth_ + 1);
    return child_.get();
}

void SourceSet::storeDependencies(WorkDatabase& database)
{
    for (SourceSet* upper = this; upper && upper->child_; upper = upper->child_.get()) {
        for (SourceFile* parent : upper->files_)
            for (SourceFile* file : upper->child_->files_)
                database.insertDependency(parent->fileId(), file->fileId(), file->dependencyType());
    }
}
