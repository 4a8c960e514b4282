// The build step that ends a compile run: the work area's model library is built from the
// modules stored in the work database.
#pragma once

class AmsConfig;
class Console;

// True when the library was built; the work area and the tool chain are the configuration's.
// The build's reports and the texts of its tools go to the console given.
bool buildModelLibrary(const AmsConfig& config, const Console& console);
