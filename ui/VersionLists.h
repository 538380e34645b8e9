#pragma once
// Hidden window that holds the print-mode name lists: the Com1 list
// KX480Mode1List and the Com2 list KX480Mode2List. The parameter editor
// copies them into its print-mode lists each time it is opened.
#include <QStringList>
#include <QWidget>

class QListWidget;

class TListsForm : public QWidget {
    Q_OBJECT
public:
    explicit TListsForm(QWidget* parent = nullptr);

    QListWidget* KX480Mode1List = nullptr;
    QListWidget* KX480Mode2List = nullptr;

    // The items of a list, in order.
    static QStringList items(const QListWidget* list);
};
