// The printable form of message text (see PrintableText.h).
#include "driver/ground/PrintableText.h"

namespace {

bool isContinuationByte(unsigned char c)
{
    return (c & 0xc0) == 0x80;
}

// The length of the well-formed UTF-8 character at `at`; 0 when none starts there.
std::size_t utf8Length(const std::string& text, std::size_t at)
{
    auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead >= 0xf5 ? 0 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (length == 0 || text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!isContinuationByte(static_cast<unsigned char>(text[at + i]))) return 0;
    return length;
}

void appendEscaped(std::string& out, unsigned char c, std::vector<std::size_t>* widths)
{
    static const char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
    if (widths) widths->push_back(4);
}

void appendCopied(std::string& out, char c, std::vector<std::size_t>* widths)
{
    out += c;
    if (widths) widths->push_back(1);
}

} // namespace

void appendPrintableText(std::string& out, const std::string& text, std::vector<std::size_t>* widths)
{
    for (std::size_t at = 0; at < text.size();) {
        auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f)
                appendEscaped(out, c, widths);
            else
                appendCopied(out, text[at], widths);
            ++at;
            continue;
        }
        std::size_t length = utf8Length(text, at);
        if (length == 0) {
            // A byte of no UTF-8 character: copied alone it would make the output no UTF-8
            // text, and in the C1 range it is a control in 8-bit terminals.
            appendEscaped(out, c, widths);
            ++at;
            continue;
        }
        // U+0080 to U+009F, the C1 controls, are two bytes whose first is 0xc2.
        bool control = length == 2 && c == 0xc2 && static_cast<unsigned char>(text[at + 1]) <= 0x9f;
        for (std::size_t i = 0; i < length; ++i) {
            if (control)
                appendEscaped(out, static_cast<unsigned char>(text[at + i]), widths);
            else
                appendCopied(out, text[at + i], widths);
        }
        at += length;
    }
}

std::string printableText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    appendPrintableText(out, text);
    return out;
}
