/*
 * Shows the version strings in two read-only text boxes side by side, names on the left and values
 * on the right. Nothing ties a value to its name except its line number, so both boxes share one
 * font, one height and one order of lines. The names are set once on construction, while the
 * values are looked up again at each show. The button for the manual works through a reader that
 * the dialog borrows and does not own.
 */
#include "ui/HelpAbout.h"

#include "platform/OperatorsManual.h"
#include "platform/VersionInfo.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QColor kNavy(0x00, 0x00, 0x80);

// Wrapping is off because a wrapped line would push the lines below it out of step with the other
// box. With no scroll bars and no focus the box behaves like a label.
QPlainTextEdit* memo(QWidget* parent, const char* name)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    m->setFrameShape(QFrame::NoFrame);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setFocusPolicy(Qt::NoFocus);
    m->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #000080; color: white; }"));
    return m;
}
} // namespace

// This list is both the text on the left and the source of the lookup keys, so each entry must end
// in exactly three dots.
QStringList THelpAboutForm::versionLabelLines()
{
    return {QStringLiteral("CompanyName..."),    QStringLiteral("FileDescription..."),
            QStringLiteral("FileVersion..."),    QStringLiteral("InternalName..."),
            QStringLiteral("LegalCopyright..."), QStringLiteral("LegalTradeMarks..."),
            QStringLiteral("OriginalFileName..."), QStringLiteral("ProductName..."),
            QStringLiteral("ProductVersion..."), QStringLiteral("Comments...")};
}

THelpAboutForm::THelpAboutForm(QWidget* parent, dalmet::ReaderSettings* reader)
    : QDialog(parent)
    , Reader(reader)
{
    setObjectName(QStringLiteral("HelpAboutForm"));
    setWindowTitle(QStringLiteral("Dalmet Help About"));
    // Only a close box in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("AboutPanel"));
    // A plain child widget does not paint its palette's window colour unless this is set; without
    // it the navy would not show around the boxes.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, kNavy);
    panel->setPalette(pal);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(0);
    VersionLabels = memo(panel, "VersionLabels");
    VersionLabels->setFixedWidth(138);
    VersionLabels->setPlainText(versionLabelLines().join(QLatin1Char('\n')));
    VersionInfo = memo(panel, "VersionInfo");
    VersionInfo->setMinimumWidth(200);
    // Ten lines of the memo's font, without a scroll bar.
    const int height = VersionLabels->fontMetrics().lineSpacing() * 10 + 16;
    // With a line spacing of 15 pixels, for example, both boxes become 15 * 10 + 16 = 166 pixels
    // high. An eleventh label would need a larger factor.
    VersionLabels->setFixedHeight(height);
    VersionInfo->setFixedHeight(height);
    row->addWidget(VersionLabels);
    row->addWidget(VersionInfo, 1);
    layout->addWidget(panel);

    auto* buttons = new QHBoxLayout;
    OpButton = new QPushButton(QStringLiteral("&Operators Manual"), this);
    OpButton->setObjectName(QStringLiteral("OpButton"));
    // Push buttons in a QDialog are auto-default, so with the focus here this one would take over
    // Enter from Close.
    OpButton->setAutoDefault(false);
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(OpButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    connect(OpButton, &QPushButton::clicked, this, &THelpAboutForm::OpButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    adjustSize();
}

void THelpAboutForm::showEvent(QShowEvent* e)
{
    // Centring waits until the dialog is being shown, when its size is settled, and uses the
    // screen's available area, which leaves out task bars and docks.
    QDialog::showEvent(e);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void THelpAboutForm::FormShow()
{
    // One value per label line, looked up under the label without its "...".
    QStringList values;
    // "CompanyName..." loses its last three characters and is looked up as "CompanyName". Each
    // label adds one entry, so the values stay on their labels' lines; a value with a line break
    // in it would shift those below.
    for (const QString& label : versionLabelLines())
        values << dalmet::versionValue(label.chopped(3));
    VersionInfo->setPlainText(values.join(QLatin1Char('\n')));
}

void THelpAboutForm::OpButtonClick()
{
    if (Reader)
        dalmet::openOperatorsManual(*Reader);
}
