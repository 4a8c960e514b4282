// Where a syntax item stands in its source: begin and end positions with shared file names.
#pragma once

#include <memory>
#include <string>

// One immutable file-name string per scanned file, shared by every location in it.
using FileNameRef = std::shared_ptr<const std::string>;

struct SourceLocation {
    FileNameRef beginFile;
    int beginLine = 1;
    int beginColumn = 1;
    FileNameRef endFile;
    int endLine = 1;
    int endColumn = 1;
    int conditionalDepth = 0; // conditional-compilation blocks open when the token was read
    int spare = 0;

    // The begin file's name, or an empty text when the location has none.
    const std::string& beginFileName() const;
};
