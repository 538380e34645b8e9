#pragma once
// The KX480's face, drawn in code: case, display window, annunciator legends
// and the key caps that the clickable keys of the main window lie over.
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

struct FaceKey {
    QRect rect;     // in main-window client coordinates
    QString legend; // printed on the cap
    bool small;     // keypad cap
};

// The drawn keys, at the places where the main window lays its key areas.
const std::vector<FaceKey>& faceKeys();

class IndicatorFace : public QWidget {
    Q_OBJECT
public:
    explicit IndicatorFace(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};
