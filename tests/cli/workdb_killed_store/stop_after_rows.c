/* Preloaded into a compiler run: the process is killed (SIGKILL) right after its Nth module row
   insert, N from STOP_AFTER_MODULE_ROWS, as a crash or a kill in the middle of storing would. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

typedef struct sqlite3_stmt sqlite3_stmt;
const char* sqlite3_sql(sqlite3_stmt* statement);

int sqlite3_step(sqlite3_stmt* statement) {
    static int (*step)(sqlite3_stmt*);
    static int rows;
    if (!step) step = (int (*)(sqlite3_stmt*))dlsym(RTLD_NEXT, "sqlite3_step");
    int result = step(statement);
    const char* sql = sqlite3_sql(statement);
    const char* limit = getenv("STOP_AFTER_MODULE_ROWS");
    if (limit && sql && strncmp(sql, "insert into modules", 19) == 0 && ++rows == atoi(limit))
        raise(SIGKILL);
    return result;
}
