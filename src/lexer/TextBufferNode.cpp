// The echo-buffer tree of a source file: nodes, child keys and the text streams.
#include "lexer/TextBufferNode.h"

TextBufferNode::TextBufferNode(const std::string& name, TextBufferNode* parent)
    : m_name(name), m_parent(parent)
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
    // The raw pointer is taken before the move into the map; the node itself stays where it was
    // allocated, so the pointer remains valid.
    TextBufferNode* result = child.get();
    node->m_children.emplace(key, std::move(child));
    return result;
}

std::istream* TextBufferNode::readStream(TextBufferNode* node)
{
    if (node == nullptr) return nullptr;
    node->m_reader.start(node->m_text);
    // A previous read to the end leaves the end-of-file state set, and every later read would fail
    // without this reset.
    node->m_readStream.clear();
    return &node->m_readStream;
}
