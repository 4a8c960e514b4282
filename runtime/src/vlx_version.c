/* Identification of the support library the model libraries link. */
#include "VLX_Version.h"

__attribute__((visibility("default"))) const char VLX_runtimeVersion[] = VLX_RUNTIME_VERSION_STRING;
