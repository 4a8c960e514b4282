#include "lexer/ScannerHost.h"

#include "driver/ground/CompilerError.h"

void ScannerHost::reportError(const char* message, bool located)
{
    // A catalogue message handed over as it stands keeps its row; a text built by the caller
    // has none.
    throw VLX::CompilerError(errorText(message, located), catalogueEntryOf(message));
}
