#include "ui/VersionLists.h"

TListsForm::TListsForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ListsForm"));
    setWindowTitle(QStringLiteral("Lists"));
}
