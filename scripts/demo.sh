#!/usr/bin/env bash
# Installs the packages the compiler builds with, builds the compiler and its installation home
# (build/vlxc, build/home) and runs it on the sample model, with SORVANE_HOME at that home, whose
# standard headers the sample includes: preprocesses it, compiles it into the work area's model
# library and shows that the library loads. Nothing of the tests is installed or built. Each
# phase prints a line as it starts and one with its elapsed time as it ends. The build runs as
# many jobs as the machine has cores; CMAKE_BUILD_PARALLEL_LEVEL=N in the environment limits it.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD

# Runs a phase: its title, then the command, then the title with the seconds it took.
phase() { # title command...
  local title=$1 start=$SECONDS
  shift
  echo "demo: $title ..."
  "$@"
  echo "demo: $title: done in $((SECONDS - start)) s"
}

configure() {
  # A profile stage left over from an interrupted profile-guided build would instrument the
  # compiler; the demo builds it plain (or with the counts of an earlier profile-guided build).
  local profile=()
  if grep -qx 'VLXC_PROFILE:STRING=generate' build/CMakeCache.txt 2>/dev/null; then
    profile=(-DVLXC_PROFILE=)
  fi
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    "${profile[@]}" >/dev/null
}

sample() {
  local home="$checkout/build/home" vlxc="$checkout/build/vlxc" work
  work=$(mktemp -d)
  cp samples/resistor.va "$work"/
  cd "$work"
  SORVANE_HOME="$home" "$vlxc" -E resistor.va
  SORVANE_HOME="$home" "$vlxc" resistor.va
  library=$(find "$PWD/.ams_work" -name 'lib_*.so' | head -1)
  cat > load_library.c <<'SOURCE'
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
SOURCE
  gcc load_library.c -o load_library -ldl
  ./load_library "$library"
  cd "$checkout"
}

total=$SECONDS
phase "installing the packages the compiler builds with" scripts/install-deps.sh --compiler
phase "configuring build/" configure
phase "building the compiler and its home (build/vlxc, build/home)" \
  cmake --build build --target vlxc vlx_dsl vlx_utils
phase "compiling the sample model into a model library" sample
echo "demo: all done in $((SECONDS - total)) s"
