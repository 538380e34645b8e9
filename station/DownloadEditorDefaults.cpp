#include "station/DownloadEditorDefaults.h"

#include "customoutput/OutputControls.h"
#include "transfer/UploadParser.h"

namespace dalmet {

transfer::DownloadEditorState downloadStateForOpenedFile(const ParameterSet& file, int customOutputs)
{
    transfer::DownloadEditorState e;
    e.lbUnits = file.RadioLB;
    e.kgUnits = file.RadioKG;
    e.gmUnits = file.RadioGM;
    e.ozUnits = file.RadioOZ;
    e.lbOzUnits = file.RadioLBOZ;
    e.customUnits = file.RadioCustom;
    e.fieldBusNetwork = !file.NEEthernet;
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
