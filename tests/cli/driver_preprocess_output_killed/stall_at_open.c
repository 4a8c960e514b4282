/* Preloaded into a compiler run: the process stalls when it opens a file whose name ends with
   STALL_AT_OPEN_OF, until a file named STALL_UNTIL exists (forever when none is named), as a
   run that is slow to read its sources would. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void stallAtOpen(const char* path)
{
    const char* name = getenv("STALL_AT_OPEN_OF");
    const char* until = getenv("STALL_UNTIL");
    if (!name || !path) return;
    size_t length = strlen(path), suffix = strlen(name);
    if (length < suffix || strcmp(path + length - suffix, name) != 0) return;
    while (!until || access(until, F_OK) != 0) usleep(10000);
}

FILE* fopen(const char* path, const char* mode)
{
    static FILE* (*next)(const char*, const char*);
    if (!next) next = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen");
    stallAtOpen(path);
    return next(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    static FILE* (*next)(const char*, const char*);
    if (!next) next = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen64");
    stallAtOpen(path);
    return next(path, mode);
}
