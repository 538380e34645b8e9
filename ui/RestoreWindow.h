#pragma once
// The list of backups the editor's "Restore..." offers, newest first, each
// with the date and time it was taken and the port it was read from.
#include "station/SettingsBackups.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class RestoreWindow : public QDialog {
    Q_OBJECT
public:
    static const QString kTitle; // "Restore Settings"

    explicit RestoreWindow(const QString& folder, QWidget* parent = nullptr);

    // The backup picked (its path); empty when none.
    QString chosen() const;

    QLabel* Heading = nullptr;
    QListWidget* Backups = nullptr;
    QPushButton* RestoreButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    QList<dalmet::BackupEntry> entries_;
};
