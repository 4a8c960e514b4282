/* Loads a model library with every symbol resolved now and looks the named functions up. */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv) {
    void* handle = dlopen(argv[1], RTLD_NOW);
    if (!handle) {
        printf("dlopen: %s\n", dlerror());
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        if (!dlsym(handle, argv[i])) {
            printf("dlsym: %s not found\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
