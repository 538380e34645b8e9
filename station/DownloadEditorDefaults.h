#pragma once
// What the parameter editor sends with a download besides the saved file:
// the unit boxes, the network type, each custom output's wrapper lists and
// whether there is a second output. The editor and the programs that
// download without an editor take it from here, so both send the same.
#include "params/ParameterSet.h"
#include "transfer/DownloadBuilder.h"

namespace dalmet {

// The unit boxes and the network type of a set, as the editor shows them;
// the wrapper lists left unselected.
transfer::DownloadEditorState unitsAndNetworkOf(const ParameterSet& set);

// The wrapper lists a custom output's definition lines select, as the Tokens
// page would show them.
transfer::WrapperTokens wrapperTokensOf(const QStringList& definition);

// Everything a download takes from the editor, from the values it holds:
// TempCom1 gives [CFM]'s wrapper lists and TempCom2 [CF2]'s (COM1's when
// COM2 has no lines, as the editor shows it then).
transfer::DownloadEditorState downloadEditorStateOf(const ParameterSet& values, bool twoCustomOutputs);

// For a file the editor has just opened, with the Custom Outputs level of
// the port settings (two outputs when it is 2).
transfer::DownloadEditorState downloadStateForOpenedFile(const ParameterSet& file, int customOutputs);

} // namespace dalmet
