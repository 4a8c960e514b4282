// The echo-buffer tree of one source file: one node per file that its scans read. The hash pass
// writes the preprocessed text of every file into its node; the parse that follows reads the
// nodes instead of the files.
#pragma once

#include <istream>
#include <map>
#include <memory>
#include <streambuf>
#include <string>

#include "driver/ground/SourceLocation.h"

class TextBufferNode {
public:
    TextBufferNode(const std::string& name, TextBufferNode* parent);
    ~TextBufferNode();
    TextBufferNode(const TextBufferNode&) = delete;
    TextBufferNode& operator=(const TextBufferNode&) = delete;

    const std::string& name() const { return m_name; }
    TextBufferNode* parent() const { return m_parent; }
    const std::string& text() const { return m_text; }
    size_t childCount() const { return m_children.size(); }

    // The key of the child for an include: file + ":" + line + "(" + resolved name + ")", file
    // and line from the begin position of the including scanner's token location. The second
    // and later includes of one line (ordinal 2, 3, ...) add "#" and the ordinal after the line.
    static std::string childKey(
        const SourceLocation& location, const std::string& includeName, int ordinal = 1);
    // Looks the child up (or, when create is true, makes it); null when absent and not created.
    static TextBufferNode* findOrCreateChild(TextBufferNode* node, const SourceLocation& location,
        const std::string& includeName, bool create, int ordinal = 1);
    // The text as a stream read from its start; the stream reads the text in place, so the text
    // must not change while it is read.
    static std::istream* readStream(TextBufferNode* node);

    // Appends to the text. The echo passes hand on their pieces a block at a time.
    void append(const char* text, size_t length) { m_text.append(text, length); }

private:
    // Reads a text in place.
    class TextReader : public std::streambuf {
    public:
        void start(const std::string& text)
        {
            char* begin = const_cast<char*>(text.data());
            setg(begin, begin, begin + text.size());
        }
    };

    std::string m_name;
    TextBufferNode* m_parent;
    std::string m_text;
    TextReader m_reader;
    std::istream m_readStream {&m_reader};
    std::map<std::string, std::unique_ptr<TextBufferNode>> m_children;
};
