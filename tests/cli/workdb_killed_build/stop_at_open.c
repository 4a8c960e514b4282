/* Preloaded into a compiler run: the process is killed (SIGKILL) when it opens, for the Nth
   time, a file whose name ends with STOP_AT_OPEN_OF (N from STOP_AT_OPEN_COUNT, 1 by default),
   as a crash or a kill in the middle of reading its sources would. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void stopAtOpen(const char* path)
{
    static int opens;
    const char* name = getenv("STOP_AT_OPEN_OF");
    const char* count = getenv("STOP_AT_OPEN_COUNT");
    if (!name || !path) return;
    size_t length = strlen(path), suffix = strlen(name);
    if (length < suffix || strcmp(path + length - suffix, name) != 0) return;
    if (++opens == (count ? atoi(count) : 1)) raise(SIGKILL);
}

FILE* fopen(const char* path, const char* mode)
{
    static FILE* (*next)(const char*, const char*);
    if (!next) next = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen");
    stopAtOpen(path);
    return next(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    static FILE* (*next)(const char*, const char*);
    if (!next) next = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen64");
    stopAtOpen(path);
    return next(path, mode);
}
