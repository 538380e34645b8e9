#pragma once
// A transparent clickable area laid over a key drawn on the indicator's face.
#include <QWidget>

class KeyArea : public QWidget {
    Q_OBJECT
public:
    KeyArea(const QString& name, const QRect& rect, int tag, QWidget* parent);
    int tag() const { return tag_; }

Q_SIGNALS:
    void clicked(int tag);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int tag_;
    bool pressed_ = false;
};
