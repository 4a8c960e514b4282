// The message formatter with its location block. The front-end operations that route warnings and
// status messages through the session of a parse context are in SessionMessages.cpp.
#include "driver/ground/Messages.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "driver/ground/PrintableText.h"

namespace {

// The caret line: blanks (tabs where the source line has them) up to the start column, then
// carets up to the end column, both limited to the length of the source line. A byte that the
// printed line shows escaped takes as many columns as its escape.
std::string caretLine(const DiagnosticLocation& location, const std::vector<size_t>& widths)
{
    const std::string& source = location.sourceLine;
    size_t n = source.size();
    size_t s = std::min<size_t>(location.startColumn, n);
    size_t e = std::min<size_t>(location.endColumn, n);
    std::string line;
    for (size_t i = 1; i <= e; ++i) {
        size_t width = i - 1 < widths.size() ? widths[i - 1] : 1;
        if (i >= s)
            line.append(width, '^');
        else if (source[i - 1] == '\t')
            line += '\t';
        else
            line.append(width, ' ');
    }
    return line;
}

// A source line longer than this is shown as a part of it around the location: a line of
// generated text or of many macro expansions can run to megabytes.
constexpr size_t kShownLineBytes = 512;
// How much of the line before the start column the part shows.
constexpr size_t kShownBeforeStart = 64;
const char kElided[] = "...";

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// The location with its source line cut to at most kShownLineBytes bytes around the start
// column (not within a UTF-8 character), marked "..." where text is left out, and the columns
// moved with it.
DiagnosticLocation shownLocation(const DiagnosticLocation& location)
{
    const std::string& source = location.sourceLine;
    DiagnosticLocation shown = location;
    if (source.size() <= kShownLineBytes) return shown;
    size_t start = location.startColumn > 0 ? location.startColumn - 1 : 0;
    size_t begin = start > kShownBeforeStart ? start - kShownBeforeStart : 0;
    begin = std::min(begin, source.size() - kShownLineBytes);
    while (begin > 0 && isContinuationByte(source[begin])) --begin;
    size_t end = begin + kShownLineBytes;
    while (end < source.size() && isContinuationByte(source[end])) ++end;
    std::string part = begin > 0 ? kElided : "";
    size_t shift = part.size();
    part.append(source, begin, end - begin);
    if (end < source.size()) part += kElided;
    auto moved = [&](uint32_t column) -> uint32_t {
        if (column == 0) return 0;
        if (column - 1 < begin) return static_cast<uint32_t>(shift > 0 ? 1 : column);
        size_t at = column - 1 - begin + shift + 1;
        return static_cast<uint32_t>(std::min(at, part.size() + 1));
    };
    shown.startColumn = moved(location.startColumn);
    shown.endColumn = moved(location.endColumn);
    shown.sourceLine = std::move(part);
    return shown;
}

} // namespace

void appendFormattedV(std::string& out, const char* format, va_list args)
{
    va_list probe;
    va_copy(probe, args);
    int length = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    if (length <= 0) return;
    size_t start = out.size();
    out.resize(start + static_cast<size_t>(length) + 1);
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(&out[start], static_cast<size_t>(length) + 1, format, copy);
    va_end(copy);
    out.resize(start + static_cast<size_t>(length));
}

std::string formatTextV(const char* format, va_list args)
{
    std::string text;
    appendFormattedV(text, format, args);
    return text;
}

std::string formatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatTextV(format, args);
    va_end(args);
    return text;
}

std::string& formatMessage(std::string& out, const char* prefix, const DiagnosticLocation* location,
    const char* format, va_list args)
{
    // Message texts quote source text, names and paths: they are printed escaped.
    std::string text;
    appendFormattedV(text, format, args);
    out = prefix ? prefix : "";
    appendPrintableText(out, text);
    if (!location) {
        out += "\n";
        return out;
    }
    if (!location->fileName.empty()) {
        out += "\n    ['";
        appendPrintableText(out, location->fileName);
        out += "'";
        if (location->line != 0) {
            out += ",";
            out += std::to_string(location->line);
        }
        out += "]\n";
    }
    if (!location->sourceLine.empty()) {
        DiagnosticLocation shown = shownLocation(*location);
        out += "    ";
        std::vector<size_t> widths;
        appendPrintableText(out, shown.sourceLine, &widths);
        out += "\n    ";
        out += caretLine(shown, widths);
        out += "\n";
    }
    return out;
}

void formatErrorTextV(
    std::string& out, const DiagnosticLocation* location, const char* format, va_list args)
{
    formatMessage(out, "Error: ", location, format, args);
}

void formatErrorText(std::string& out, const DiagnosticLocation* location, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    formatErrorTextV(out, location, format, args);
    va_end(args);
}
