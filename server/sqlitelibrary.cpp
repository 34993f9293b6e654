/*
 * Switches off SQLite's memory statistics once per process, however many threads call.
 */
#include "sqlitelibrary.h"

#include <sqlite3.h>

#include <mutex>

namespace server {

void prepareSqliteLibrary()
{
    static std::once_flag prepared;
    std::call_once(prepared, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

} // namespace server
