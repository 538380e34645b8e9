#pragma once
// Hidden window that holds the print-mode name lists used by the editor.
#include <QWidget>

class QListWidget;

class TListsForm : public QWidget {
    Q_OBJECT
public:
    explicit TListsForm(QWidget* parent = nullptr);
};
