// The location attached to one message: file, line, columns and the source line's text.
#pragma once

#include <cstdint>
#include <string>

struct DiagnosticLocation {
    uint32_t line = 0; // 0: no line
    uint32_t startColumn = 0;
    uint32_t endColumn = 0;
    std::string fileName; // empty: no file
    std::string sourceLine; // empty: no source line

    DiagnosticLocation(std::string file, uint32_t lineNumber)
        : line(lineNumber), fileName(std::move(file))
    {
    }
    DiagnosticLocation(
        std::string file, uint32_t lineNumber, std::string text, uint32_t start, uint32_t end)
        : line(lineNumber), startColumn(start), endColumn(end), fileName(std::move(file)),
          sourceLine(std::move(text))
    {
    }

    void assign(
        std::string file, uint32_t lineNumber, std::string text, uint32_t start, uint32_t end)
    {
        fileName = std::move(file);
        set(lineNumber, std::move(text), start, end);
    }
    void set(uint32_t lineNumber, std::string text, uint32_t start, uint32_t end)
    {
        line = lineNumber;
        sourceLine = std::move(text);
        startColumn = start;
        endColumn = end;
    }
};
