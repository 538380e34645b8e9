#pragma once
// The parameter editor, shown modally from the main window.
#include <QDialog>

class QComboBox;
class QLineEdit;

class TParameterForm : public QDialog {
    Q_OBJECT
public:
    explicit TParameterForm(QWidget* parent = nullptr);

    // The current parameter file; "0" means there is none.
    QString FileName = QStringLiteral("0");
    // Set by the main window before it shows the editor: reload the file.
    bool ReloadRequest = false;
    // The fieldbus debug monitor runs (cleared when the editor closes).
    bool DebugMonitorRunning = false;

    // Controls the main window's ParameterTimer writes into (nullptr until built).
    QLineEdit* TimeTicker = nullptr; // read-only clock
    QComboBox* TimeEdit = nullptr;   // 0 "24 hour", 1 "12hr AM/PM"
};
