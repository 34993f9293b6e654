#pragma once

namespace server {

// Sets SQLite up for a server's many threads before the process opens its first SQLite
// database: without memory statistics, which SQLite otherwise keeps under one mutex that every
// allocation of every connection takes. Later calls, and calls after SQLite has started
// (when the settings can no longer change), do nothing.
void prepareSqliteLibrary();

} // namespace server
