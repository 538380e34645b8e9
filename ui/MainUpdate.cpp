// Firmware update through the indicator's bootstrap loader.
#include "ui/Main.h"

void TMainForm::buildUpdatePanel() {}
void TMainForm::F3UpdateButtonClick() {}
