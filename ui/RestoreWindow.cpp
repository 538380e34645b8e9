/*
 * Lets the user pick one backup from a folder. The constructor reads the folder's backups once
 * into entries_ and fills the list from it, so a list row is also an index into entries_. Restore
 * and a double click only accept the dialog; nothing is sent from here, and the caller reads
 * chosen() afterwards to get the path.
 */
#include "ui/RestoreWindow.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dalmet;

const QString RestoreWindow::kTitle = QStringLiteral("Restore Settings");

RestoreWindow::RestoreWindow(const QString& folder, QWidget* parent)
    : QDialog(parent)
    , entries_(listBackups(folder))
{
    setObjectName(QStringLiteral("RestoreWindow"));
    setWindowTitle(kTitle);
    resize(560, 320);
    auto* layout = new QVBoxLayout(this);
    Heading = new QLabel(this);
    Heading->setObjectName(QStringLiteral("Heading"));
    Heading->setWordWrap(true);
    Heading->setText(entries_.isEmpty()
                         ? QStringLiteral("There are no backups in %1 yet.").arg(QDir::toNativeSeparators(folder))
                         : QStringLiteral("Backups of the indicator's settings, newest first. The one chosen is "
                                          "compared with the indicator, then sent as a safe download."));
    layout->addWidget(Heading);
    Backups = new QListWidget(this);
    Backups->setObjectName(QStringLiteral("Backups"));
    // Rows go in with the order of entries_ unchanged, and the list must stay unsorted, or
    // chosen() would return the path of another backup.
    for (const BackupEntry& e : entries_)
        Backups->addItem(QStringLiteral("%1    %2    %3")
                             .arg(e.taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                  e.port.isEmpty() ? QStringLiteral("(port unknown)") : e.port, e.fileName));
    if (!entries_.isEmpty())
        Backups->setCurrentRow(0);
    layout->addWidget(Backups, 1);

    auto* buttons = new QHBoxLayout;
    RestoreButton = new QPushButton(QStringLiteral("Restore"), this);
    RestoreButton->setObjectName(QStringLiteral("RestoreButton"));
    // Without backups there is nothing to accept, so Cancel is the button that remains.
    RestoreButton->setEnabled(!entries_.isEmpty());
    RestoreButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addStretch();
    buttons->addWidget(RestoreButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(RestoreButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Backups, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString RestoreWindow::chosen() const
{
    // currentRow() is -1 when no row is current, as in an empty list, and the range check turns
    // that into an empty path. With three entries, rows 0 to 2 pass.
    const int row = Backups->currentRow();
    return row >= 0 && row < entries_.size() ? entries_.at(row).path : QString();
}
