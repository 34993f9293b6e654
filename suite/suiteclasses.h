#pragma once

namespace suite {

// Registers the suite's client-platform stand-ins under their ProgIDs ("PropsMgr.ShareProps",
// "RBLogMsg.Log", "W2ResLoader.Loader", "W2LangInfo.LangInfo", "FrmRes.FrmResLoader",
// "W2CHMResTool.ClsCHMHelp", "Platform.MessageBox", "W2Displayer.DispBuilder",
// "Platform.InputDialog", "Platform.ErrObject", and "Platform.ErrorReporter", whose every
// creation answers the process's one reporter). Safe to call repeatedly.
void registerSuiteClasses();

} // namespace suite
