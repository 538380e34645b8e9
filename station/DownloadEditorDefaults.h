#pragma once
// What the parameter editor would send with a download of a file it has just
// opened, for programs that download without an editor: the unit boxes and
// the network type as the file holds them, the wrapper lists of COM1's
// custom output as its definition selects them, and the COM1/COM2 selector
// as the Custom Outputs level offers it.
#include "params/ParameterSet.h"
#include "transfer/DownloadBuilder.h"

namespace dalmet {

transfer::DownloadEditorState downloadStateForOpenedFile(const ParameterSet& file, int customOutputs);

} // namespace dalmet
