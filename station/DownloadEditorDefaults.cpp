#include "station/DownloadEditorDefaults.h"

#include "customoutput/OutputControls.h"
#include "transfer/UploadParser.h"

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
    e.fieldBusNetwork = !set.NEEthernet;
    return e;
}

transfer::DownloadEditorState downloadStateForOpenedFile(const ParameterSet& file, int customOutputs)
{
    transfer::DownloadEditorState e = unitsAndNetworkOf(file);
    // The editor opens a file showing COM1's definition on the Tokens page;
    // it drops control characters from the lines before it reads them.
    QStringList com1;
    for (const QString& line : file.TempCom1)
        com1 << transfer::withoutControlCharacters(line);
    const customoutput::OutputControls c = customoutput::loadControls(com1);
    e.pollToken = c.wrapper[size_t(customoutput::Wrapper::Poll)];
    e.startToken = c.wrapper[size_t(customoutput::Wrapper::Start)];
    e.stopToken = c.wrapper[size_t(customoutput::Wrapper::Stop)];
    e.blockToken = c.wrapper[size_t(customoutput::Wrapper::Block)];
    e.twoCustomOutputs = customOutputs == 2;
    return e;
}

} // namespace dalmet
