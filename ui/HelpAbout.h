#pragma once
// The about box.
#include <QDialog>

class THelpAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit THelpAboutForm(QWidget* parent = nullptr);
};
