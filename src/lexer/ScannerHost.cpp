#include "lexer/ScannerHost.h"

#include "driver/CompilerError.h"

void ScannerHost::reportError(const char* message, bool located)
{
    throw VLX::CompilerError(errorText(message, located));
}
