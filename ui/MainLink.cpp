// Indicator link: connection, polling, receive dispatcher, display and keys.
#include "ui/Main.h"

void TMainForm::buildKeys() {}
void TMainForm::openLink() {}
void TMainForm::WeightDblClick() {}
void TMainForm::PollTimerTimer() {}
void TMainForm::ParameterTimerTimer() {}
