#!/usr/bin/env bash
# Installs the dependencies, builds the compiler and runs it on the sample model, with
# SORVANE_HOME at the installation home the build lays out (build/home), whose standard
# headers the sample includes: preprocesses it, compiles it into the work area's model library
# and shows that the library loads.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
home="$PWD/build/home"
work=$(mktemp -d)
cp samples/resistor.va "$work"/
cd "$work"
SORVANE_HOME="$home" "$OLDPWD/build/vlxc" -E resistor.va
SORVANE_HOME="$home" "$OLDPWD/build/vlxc" resistor.va
library=$(find "$PWD/.ams_work" -name 'lib_*.so' | head -1)
cat > load_library.c <<'EOF'
#include <dlfcn.h>
#include <stdio.h>
int main(int argc, char** argv)
{
    void* library = argc > 1 ? dlopen(argv[1], RTLD_NOW) : NULL;
    if (!library) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    printf("The model library %s loads.\n", argv[1]);
    dlclose(library);
    return 0;
}
EOF
gcc load_library.c -o load_library -ldl
./load_library "$library"
