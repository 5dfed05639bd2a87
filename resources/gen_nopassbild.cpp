// Writes "NoPassBild.bmp", the picture the shooter editor shows when a
// shooter has no passport photo: a grey head-and-shoulders outline in the
// proportions of a passport photo (35 x 45 mm).
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

int main(int argc, char* argv[]) {
    if (argc < 2) return 2;
    QImage bild(140, 180, QImage::Format_RGB32);
    bild.fill(QColor(235, 235, 235));
    {
        QPainter maler(&bild);
        maler.setRenderHint(QPainter::Antialiasing);
        maler.setPen(Qt::NoPen);
        maler.setBrush(QColor(180, 180, 180));
        maler.drawEllipse(QPointF(70, 72), 30, 36);
        QPainterPath schultern;
        schultern.moveTo(12, 180);
        schultern.cubicTo(14, 128, 40, 118, 70, 118);
        schultern.cubicTo(100, 118, 126, 128, 128, 180);
        schultern.closeSubpath();
        maler.drawPath(schultern);
        maler.setBrush(Qt::NoBrush);
        maler.setPen(QPen(QColor(150, 150, 150), 2));
        maler.drawRect(QRectF(1, 1, 138, 178));
    }
    return bild.save(QString::fromLocal8Bit(argv[1]) + "/NoPassBild.bmp", "BMP") ? 0 : 1;
}
