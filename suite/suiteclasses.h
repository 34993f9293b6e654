#pragma once

namespace suite {

// Registers the suite's client-platform stand-ins under their ProgIDs ("PropsMgr.ShareProps",
// "RBLogMsg.Log"). Safe to call repeatedly.
void registerSuiteClasses();

} // namespace suite
