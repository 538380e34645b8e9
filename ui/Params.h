#pragma once
// The parameter editor, shown modally from the main window.
#include <QDialog>

class TParameterForm : public QDialog {
    Q_OBJECT
public:
    explicit TParameterForm(QWidget* parent = nullptr);

    // The current parameter file; "0" means there is none.
    QString FileName = QStringLiteral("0");
};
