// The build step that ends a compile run: the work area's model library is built from the
// modules stored in the work database.
#pragma once

// True when the library was built.
bool buildModelLibrary();
