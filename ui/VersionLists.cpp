/*
 * Fills two list widgets with print-mode names when the window is built, and reads such a list
 * back as plain strings through items().
 */
#include "ui/VersionLists.h"

#include "params/ParameterLists.h"

#include <QHBoxLayout>
#include <QListWidget>

TListsForm::TListsForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ListsForm"));
    setWindowTitle(QStringLiteral("Lists"));
    auto* layout = new QHBoxLayout(this);
    KX480Mode1List = new QListWidget(this);
    KX480Mode1List->setObjectName(QStringLiteral("KX480Mode1List"));
    KX480Mode1List->addItems(dalmet::lists::printMode1());
    KX480Mode2List = new QListWidget(this);
    KX480Mode2List->setObjectName(QStringLiteral("KX480Mode2List"));
    KX480Mode2List->addItems(dalmet::lists::printMode2());
    layout->addWidget(KX480Mode1List);
    layout->addWidget(KX480Mode2List);
}

QStringList TListsForm::items(const QListWidget* list)
{
    QStringList out;
    // A null list gives the same empty result as a list without items, so a caller cannot tell the
    // two apart.
    if (!list)
        return out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
