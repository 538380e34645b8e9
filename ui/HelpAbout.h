#pragma once
// "Dalmet Help About": the program's ten version strings beside their names,
// and the button that opens the operator's manual in the PDF reader.
#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
namespace dalmet {
class ReaderSettings;
}

class THelpAboutForm : public QDialog {
    Q_OBJECT
public:
    // The reader is the one the main window sets up on its first activation.
    explicit THelpAboutForm(QWidget* parent = nullptr, dalmet::ReaderSettings* reader = nullptr);

    // The ten label lines, in their order; each names its version key
    // followed by "...".
    static QStringList versionLabelLines();

    // Fills the values beside the labels (each time the box is shown).
    void FormShow();
    void OpButtonClick();

    // The reader to start; none: the button does nothing.
    dalmet::ReaderSettings* Reader = nullptr;

    QPlainTextEdit* VersionLabels = nullptr;
    QPlainTextEdit* VersionInfo = nullptr;
    QPushButton* OpButton = nullptr;
    QPushButton* CloseButton = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};
