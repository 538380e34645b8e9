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
    explicit THelpAboutForm(QWidget* parent = nullptr);

    // The ten label lines, in their order; each names its version key
    // followed by "...".
    static QStringList versionLabelLines();

    // Fills the values beside the labels (each time the box is shown).
    void FormShow();
    void OpButtonClick();

    // The reader to start; the main window's when not set.
    dalmet::ReaderSettings* Reader = nullptr;

    QPlainTextEdit* VersionLabels = nullptr;
    QPlainTextEdit* VersionInfo = nullptr;
    QPushButton* OpButton = nullptr;
    QPushButton* CloseButton = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};
