// Console reports written directly to the standard streams.
#include "driver/ConsoleReport.h"

#include <cstdio>

void reportWarning(const std::string& text)
{
    std::fprintf(stderr, "Warning: %s\n", text.c_str());
    std::fflush(stderr);
}

void reportError(const std::string& text, bool /*fatal*/)
{
    std::fprintf(stdout, "Error: %s\n", text.c_str());
    std::fflush(stdout);
}

void writeToStandardError(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
