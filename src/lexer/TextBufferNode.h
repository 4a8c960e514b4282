// The echo-buffer tree of one source file: one node per file that its scans read. The hash pass
// writes the preprocessed text of every file into its node; the parse that follows reads the
// nodes instead of the files.
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "driver/SourceLocation.h"

class TextBufferNode {
public:
    TextBufferNode(const std::string& name, TextBufferNode* parent);
    ~TextBufferNode();
    TextBufferNode(const TextBufferNode&) = delete;
    TextBufferNode& operator=(const TextBufferNode&) = delete;

    const std::string& name() const { return m_name; }
    TextBufferNode* parent() const { return m_parent; }
    std::string text() const { return m_text.str() + m_pending; }
    size_t childCount() const { return m_children.size(); }

    // The key of the child for an include: file + ":" + line + "(" + resolved name + ")", file
    // and line from the begin position of the including scanner's token location. The second
    // and later includes of one line (ordinal 2, 3, ...) add "#" and the ordinal after the line.
    static std::string childKey(
        const SourceLocation& location, const std::string& includeName, int ordinal = 1);
    // Looks the child up (or, when create is true, makes it); null when absent and not created.
    static TextBufferNode* findOrCreateChild(TextBufferNode* node, const SourceLocation& location,
        const std::string& includeName, bool create, int ordinal = 1);
    // The text as a stream read from its start, and as a stream written at its end.
    static std::istream* readStream(TextBufferNode* node);
    static std::ostream* writeStream(TextBufferNode* node);

    // Appends to the text; the pieces gather in a string and reach the stream when it is next
    // read or written.
    void append(const char* text, size_t length)
    {
        // Most echoed tokens are one byte long (a blank, an operator).
        if (length == 1)
            m_pending.push_back(*text);
        else
            m_pending.append(text, length);
    }

private:
    void flushPending();

    std::string m_name;
    TextBufferNode* m_parent;
    std::stringstream m_text;
    std::string m_pending;
    std::map<std::string, std::unique_ptr<TextBufferNode>> m_children;
};
