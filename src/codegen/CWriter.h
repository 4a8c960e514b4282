// A writer of C text onto the end of a string: pieces, lines and blocks in braces. It adds no
// indentation, since the C the generator writes carries no leading blanks; what it writes is
// exactly the pieces it is given with the line feeds and braces its functions name.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace VLX {

class CWriter {
public:
    explicit CWriter(std::string& text) : text_(text) { }

    // The pieces as they are.
    CWriter& put(std::initializer_list<std::string_view> pieces)
    {
        for (std::string_view piece : pieces) text_ += piece;
        return *this;
    }
    // The pieces, then a line feed.
    CWriter& line(std::initializer_list<std::string_view> pieces)
    {
        put(pieces);
        text_ += '\n';
        return *this;
    }
    // An empty line: a line feed alone.
    CWriter& blankLine()
    {
        text_ += '\n';
        return *this;
    }
    // The head of a block on its line, then the opening brace on a line of its own.
    CWriter& open(std::initializer_list<std::string_view> head)
    {
        put(head);
        text_ += "\n{\n";
        return *this;
    }
    // The opening brace of a block with the trailer after it (a comment, say) on its line.
    CWriter& openBrace(std::initializer_list<std::string_view> trailer = {})
    {
        text_ += '{';
        return line(trailer);
    }
    // The closing brace of a block with the trailer after it on its line.
    CWriter& close(std::initializer_list<std::string_view> trailer = {})
    {
        text_ += '}';
        return line(trailer);
    }

    // The text written so far, for the emitters that write into it themselves.
    std::string& text() { return text_; }

private:
    std::string& text_;
};

} // namespace VLX
