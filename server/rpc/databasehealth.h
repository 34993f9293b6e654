#pragma once

#include "healthmonitor.h"

#include "server/database.h"

namespace server {

// One cheap read on the calling thread's connection to the database (opened on first use, and
// opened anew once the database server ended it): reachable when it answers. The reason of a
// failure says only that the database cannot be reached; the storage error itself, which may
// name hosts, users and files, is for the calls of signed-in users to show.
HealthReport checkDatabase(const Database &database);

} // namespace server
