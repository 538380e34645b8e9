/*
 * Builds the editor state a download needs from a parameter set, in layers: the unit and network
 * flags are copied first, then each output's wrapper tokens are read from its definition lines,
 * and the second-output flag is set last. An opened file takes the same path.
 */
#include "station/DownloadEditorDefaults.h"

#include "customoutput/OutputControls.h"

namespace dalmet {

transfer::DownloadEditorState unitsAndNetworkOf(const ParameterSet& set)
{
    transfer::DownloadEditorState e;
    e.lbUnits = set.RadioLB;
    e.kgUnits = set.RadioKG;
    e.gmUnits = set.RadioGM;
    e.ozUnits = set.RadioOZ;
    e.lbOzUnits = set.RadioLBOZ;
    e.customUnits = set.RadioCustom;
    // One stored flag covers both network types: field bus is whatever is not NEEthernet.
    e.fieldBusNetwork = !set.NEEthernet;
    return e;
}

transfer::WrapperTokens wrapperTokensOf(const QStringList& definition)
{
    // Read as the Tokens page reads them, so the download sends what the page shows.
    const customoutput::OutputControls c = customoutput::loadControls(definition);
    transfer::WrapperTokens t;
    t.pollToken = c.wrapper[size_t(customoutput::Wrapper::Poll)];
    t.startToken = c.wrapper[size_t(customoutput::Wrapper::Start)];
    t.stopToken = c.wrapper[size_t(customoutput::Wrapper::Stop)];
    t.blockToken = c.wrapper[size_t(customoutput::Wrapper::Block)];
    return t;
}

transfer::DownloadEditorState downloadEditorStateOf(const ParameterSet& values, bool twoCustomOutputs)
{
    transfer::DownloadEditorState e = unitsAndNetworkOf(values);
    e.output1 = wrapperTokensOf(values.TempCom1);
    e.output2 = wrapperTokensOf(values.TempCom2.isEmpty() ? values.TempCom1 : values.TempCom2);
    e.twoCustomOutputs = twoCustomOutputs;
    return e;
}

transfer::DownloadEditorState downloadStateForOpenedFile(const ParameterSet& file, int customOutputs)
{
    // A level other than 2 counts as a single output.
    return downloadEditorStateOf(file, customOutputs == 2);
}

} // namespace dalmet
