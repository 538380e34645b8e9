#pragma once
// One annunciator of the display: a small arrow at the display's bottom edge
// that points at its legend printed under the display.
#include <QWidget>

class AnnunciatorArrow : public QWidget {
    Q_OBJECT
public:
    AnnunciatorArrow(const QString& name, int centreX, QWidget* panel);

    static constexpr int kWidth = 16;
    static constexpr int kHeight = 10;

protected:
    void paintEvent(QPaintEvent* e) override;
};
