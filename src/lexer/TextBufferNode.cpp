// The echo-buffer tree of a source file: nodes, child keys and the text streams.
#include "lexer/TextBufferNode.h"

TextBufferNode::TextBufferNode(const std::string& name, TextBufferNode* parent)
    : m_name(name), m_parent(parent), m_text(std::ios::in | std::ios::out | std::ios::binary),
      m_chunk(new char[kChunkBytes])
{
}

TextBufferNode::~TextBufferNode() = default;

std::string TextBufferNode::childKey(
    const SourceLocation& location, const std::string& includeName, int ordinal)
{
    std::string key = location.beginFileName() + ":" + std::to_string(location.beginLine);
    if (ordinal > 1) key += "#" + std::to_string(ordinal);
    return key + "(" + includeName + ")";
}

TextBufferNode* TextBufferNode::findOrCreateChild(TextBufferNode* node,
    const SourceLocation& location, const std::string& includeName, bool create, int ordinal)
{
    if (node == nullptr) return nullptr;
    std::string key = childKey(location, includeName, ordinal);
    auto found = node->m_children.find(key);
    if (found != node->m_children.end()) return found->second.get();
    if (!create) return nullptr;
    auto child = std::make_unique<TextBufferNode>(key, node);
    TextBufferNode* result = child.get();
    node->m_children.emplace(key, std::move(child));
    return result;
}

std::istream* TextBufferNode::readStream(TextBufferNode* node)
{
    if (node == nullptr) return nullptr;
    node->flushPending();
    node->m_text.clear();
    node->m_text.seekg(0, std::ios::beg);
    return &node->m_text;
}

std::ostream* TextBufferNode::writeStream(TextBufferNode* node)
{
    if (node == nullptr) return nullptr;
    node->flushPending();
    node->m_text.clear();
    node->m_text.seekp(0, std::ios::end);
    return &node->m_text;
}

void TextBufferNode::flushPending()
{
    if (m_chunkSize == 0) return;
    m_text.clear();
    m_text.seekp(0, std::ios::end);
    m_text.write(m_chunk.get(), static_cast<std::streamsize>(m_chunkSize));
    m_chunkSize = 0;
}

void TextBufferNode::appendBeyondChunk(const char* text, size_t length)
{
    flushPending();
    if (length <= kChunkBytes) {
        std::memcpy(m_chunk.get(), text, length);
        m_chunkSize = length;
        return;
    }
    m_text.clear();
    m_text.seekp(0, std::ios::end);
    m_text.write(text, static_cast<std::streamsize>(length));
}
