#pragma once

namespace automation {

// Registers the platform classes of this library under their ProgIDs: "Platform.Dictionary",
// "Platform.Vector", "Platform.TextFormatter" and "ADODB.Recordset". Safe to call repeatedly.
void registerStandardClasses();

} // namespace automation
