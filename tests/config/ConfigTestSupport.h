// The private temporary directories of the configuration tests, under the name they use; the
// scoped environment variables and working directories come with them.
#pragma once

#include "../support/TempDirectory.h"

#include <string>

// A fresh directory under the system's temporary directory, removed with its contents.
using TempDir = TempDirectory;
