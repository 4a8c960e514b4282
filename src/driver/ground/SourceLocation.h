// Where a syntax item stands in its source: begin and end positions with shared file names.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// One immutable file-name string per scanned file, shared by every location in it. The strings
// live until the process ends, so a reference is a plain pointer and a location copies like
// plain data (the parser's stack and every node copy locations all the time). Two references
// are equal when they name the same string object, not merely the same text: each scanned file
// makes a name of its own.
class FileNameRef {
public:
    FileNameRef() = default;
    FileNameRef(std::nullptr_t) { }
    // Takes a name made elsewhere; it is kept alive for the rest of the process.
    FileNameRef(std::shared_ptr<const std::string> name);

    // A new name holding the text.
    static FileNameRef make(const std::string& text);

    const std::string& operator*() const { return *m_name; }
    const std::string* operator->() const { return m_name; }
    const std::string* get() const { return m_name; }
    explicit operator bool() const { return m_name != nullptr; }
    bool operator==(const FileNameRef& other) const { return m_name == other.m_name; }
    bool operator!=(const FileNameRef& other) const { return m_name != other.m_name; }

private:
    const std::string* m_name = nullptr;
};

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
