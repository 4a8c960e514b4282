// The build step that ends a compile run: the work area's model library is built from the
// modules stored in the work database.
#pragma once

class AmsConfig;

// True when the library was built; the work area and the tool chain are the configuration's.
bool buildModelLibrary(const AmsConfig& config);
