// Console reports, written through the console routes of Diagnostics.
#include "driver/ConsoleReport.h"

#include "driver/Diagnostics.h"

// Puts the severity prefix and line end around a report and passes it to the run's console or a
// given sink. Errors go to standard output with a flush, warnings to standard error.
void reportWarning(const std::string& text)
{
    Diagnostics::toError("Warning: " + text + "\n", false);
}

void reportError(const std::string& text, bool /*fatal*/)
{
    Diagnostics::toOutput("Error: " + text + "\n", true);
}

void reportError(ConsoleSink& console, const std::string& text)
{
    console.toOutput("Error: " + text + "\n", true);
}

void writeToStandardError(const std::string& text)
{
    Diagnostics::toError(text, false);
}
