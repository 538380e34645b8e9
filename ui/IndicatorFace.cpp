/*
 * Paints the indicator's front as a picture from fixed pixel positions, back to front: case,
 * plate, texts, display bezel, legends and key caps. Later shapes cover earlier ones, so the order
 * of the blocks matters. The widget takes no input itself, and its key table is public so that the
 * positions of the caps can be shared. All positions are in the main window's client coordinates,
 * which the painter shifts to the widget's own.
 */
#include "ui/IndicatorFace.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

const std::vector<FaceKey>& faceKeys()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<FaceKey> keys = [] {
        std::vector<FaceKey> k{
            {QRect(99, 240, 85, 62), QStringLiteral("PRINT"), false},
            {QRect(99, 318, 85, 62), QStringLiteral("ZERO"), false},
            {QRect(99, 396, 85, 62), QStringLiteral("ON/OFF"), false},
            {QRect(423, 272, 85, 62), QStringLiteral("\u2190"), false},
            {QRect(535, 271, 85, 62), QStringLiteral("MENU"), false},
            {QRect(422, 378, 85, 62), QStringLiteral("TARE"), false},
            {QRect(535, 378, 85, 62), QStringLiteral("UNITS"), false},
            {QRect(648, 378, 85, 62), QStringLiteral("NET/GR"), false},
        };
        // The keypad is a grid with columns 63 pixels apart and rows 56 apart. As caps are 57 by
        // 52, gaps of 6 and 4 pixels remain. Row 1, column 0 gives "4" at (212, 295), and row 3,
        // column 2 gives "ENTER" at (338, 407).
        const int lefts[] = {212, 275, 338};
        const int tops[] = {239, 295, 351, 407};
        const char* legends[4][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {".", "0", "ENTER"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                k.push_back({QRect(lefts[c], tops[r], 57, 52), QString::fromLatin1(legends[r][c]), true});
        return k;
    }();
    return keys;
}

IndicatorFace::IndicatorFace(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BlueLineImage"));
    // Mouse events pass through the picture to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IndicatorFace::paintEvent(QPaintEvent*)
{
    // With the widget at (2, 2), a cap at x = 99 is painted at x = 97 of the widget and so appears
    // at 99 in the window.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Key positions are in client coordinates; this widget sits at (2, 2).
    p.translate(-pos());

    // Case.
    const QRectF body(4, 4, 796, 513);
    QLinearGradient caseGrad(body.topLeft(), body.bottomLeft());
    caseGrad.setColorAt(0, QColor(0x2b, 0x4f, 0x9e));
    caseGrad.setColorAt(1, QColor(0x12, 0x2a, 0x5c));
    p.setPen(QPen(QColor(0x0a, 0x18, 0x38), 2));
    p.setBrush(caseGrad);
    p.drawRoundedRect(body, 18, 18);

    // Inner face plate.
    const QRectF plate(20, 20, 764, 476);
    p.setPen(QPen(QColor(0x9d, 0xb4, 0xe0), 1.5));
    p.setBrush(QColor(0x1a, 0x38, 0x78));
    p.drawRoundedRect(plate, 12, 12);

    // Brand and model.
    p.setPen(QColor(0xe8, 0xee, 0xfa));
    QFont brand = font();
    brand.setPixelSize(22);
    brand.setBold(true);
    p.setFont(brand);
    p.drawText(QRect(40, 34, 300, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KX480"));
    QFont maker = font();
    maker.setPixelSize(13);
    p.setFont(maker);
    p.drawText(QRect(464, 34, 300, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Norvane Scales"));

    // Display bezel around the white display window (the window itself is a
    // widget of the main window).
    const QRectF bezel(190, 73, 439, 121);
    // The bezel leaves a rim of 12 pixels on each side of the display window, which
    // TMainForm::buildFace places at (202, 85) with size 415 by 97: 190 + 12 = 202 and 439 - 24 =
    // 415. Move the two together.
    p.setPen(QPen(QColor(0x05, 0x0d, 0x20), 2));
    p.setBrush(QColor(0x0b, 0x16, 0x33));
    p.drawRoundedRect(bezel, 8, 8);

    // Annunciator legends under the display, one under each arrow.
    QFont legend = font();
    legend.setPixelSize(11);
    legend.setBold(true);
    p.setFont(legend);
    p.setPen(QColor(0xd6, 0xe0, 0xf5));
    const char* names[] = {"NET", "lb", "g", "kg", "oz"};
    // The legends are 75 pixels apart, so their boxes start at x = 232, 307, 382, 457 and 532.
    for (int i = 0; i < 5; ++i)
        p.drawText(QRect(232 + i * 75, 196, 60, 16), Qt::AlignCenter, QString::fromLatin1(names[i]));

    // Key caps.
    for (const FaceKey& k : faceKeys()) {
        // The inset of 2 and the corner radius of 9 match KeyArea's pressed shade, so the shade
        // fits a cap with the same rectangle.
        QRectF r = k.rect.adjusted(2, 2, -2, -2);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        // The red cap is chosen by its printed text, so changing that legend in the table also
        // loses the colour.
        const bool onOff = k.legend == QLatin1String("ON/OFF");
        g.setColorAt(0, onOff ? QColor(0xd2, 0x3c, 0x3c) : QColor(0xf4, 0xf6, 0xfb));
        g.setColorAt(1, onOff ? QColor(0x8e, 0x1c, 0x1c) : QColor(0xb9, 0xc3, 0xd9));
        p.setPen(QPen(QColor(0x07, 0x12, 0x2c), 1.5));
        p.setBrush(g);
        p.drawRoundedRect(r, 9, 9);
        QFont f = font();
        f.setBold(true);
        // Keypad caps get 20 pixels for a single character and 12 for a longer text, so "7" is
        // large and "ENTER" still fits. The other caps use 15.
        f.setPixelSize(k.small ? (k.legend.size() > 1 ? 12 : 20) : 15);
        p.setFont(f);
        p.setPen(onOff ? Qt::white : QColor(0x12, 0x2a, 0x5c));
        p.drawText(r, Qt::AlignCenter, k.legend);
    }
}
