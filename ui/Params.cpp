#include "ui/Params.h"

TParameterForm::TParameterForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ParameterForm"));
    setWindowTitle(QStringLiteral("Parameters Editor"));
    setModal(true);
}
