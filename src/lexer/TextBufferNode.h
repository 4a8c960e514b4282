// The echo-buffer tree of one source file: one node per file that its scans read. The hash pass
// writes the preprocessed text of every file into its node; the parse that follows reads the
// nodes instead of the files.
#pragma once

#include <cstring>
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
    std::string text() const { return m_text.str() + std::string(m_chunk.get(), m_chunkSize); }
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

    // Appends to the text. Echoed pieces are a few bytes each (a blank, an operator, a name):
    // they gather in a chunk of fixed size, which reaches the stream when it is full and when
    // the stream is next read or written.
    void append(const char* text, size_t length)
    {
        if (length <= kChunkBytes - m_chunkSize) {
            // A piece of one byte (the most frequent) is stored without a call.
            if (length == 1)
                m_chunk[m_chunkSize] = *text;
            else
                std::memcpy(m_chunk.get() + m_chunkSize, text, length);
            m_chunkSize += length;
            return;
        }
        appendBeyondChunk(text, length);
    }

private:
    static constexpr size_t kChunkBytes = 16384;

    void flushPending();
    void appendBeyondChunk(const char* text, size_t length);

    std::string m_name;
    TextBufferNode* m_parent;
    std::stringstream m_text;
    std::unique_ptr<char[]> m_chunk;
    size_t m_chunkSize = 0;
    std::map<std::string, std::unique_ptr<TextBufferNode>> m_children;
};
