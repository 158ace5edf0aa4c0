// The floor of this stack for the idle benchmark: the plainest Qt 6 widget clock, a QTimer that
// repaints the whole face once a second with QPainter. It is drawn at the size of the Tockwise
// icon's picture on the benchmark's screen, so that both put the same area on the X server.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kFaceSide = 64;
constexpr int kTickMs = 1000;
constexpr int kMarks = 12;
constexpr qreal kDegreesPerMark = 360.0 / kMarks;
constexpr qreal kDegreesPerSecond = 6.0;
constexpr qreal kDegreesPerHour = 30.0;

class FloorClock : public QWidget {
public:
    FloorClock() {
        setWindowTitle(QStringLiteral("qt_floor_clock"));
        setFixedSize(kFaceSide, kFaceSide);
        connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        timer_.start(kTickMs);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        const QTime now = QTime::currentTime();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Qt::darkCyan);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(width() / 200.0, height() / 200.0);
        painter.setPen(QPen(Qt::black, 4));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(0, 0), 94, 94);
        for (int mark = 0; mark < kMarks; ++mark) {
            painter.drawLine(QPointF(0, -80), QPointF(0, -90));
            painter.rotate(kDegreesPerMark);
        }
        DrawHand(painter, kDegreesPerHour * (now.hour() % 12 + now.minute() / 60.0), 50, 8);
        DrawHand(painter, kDegreesPerSecond * (now.minute() + now.second() / 60.0), 75, 5);
        painter.setPen(QPen(Qt::red, 2));
        DrawHand(painter, kDegreesPerSecond * now.second(), 85, 2);
    }

private:
    static void DrawHand(QPainter& painter, qreal degrees, qreal length, qreal width) {
        painter.save();
        painter.rotate(degrees);
        if (width > 2) {
            painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap));
        }
        painter.drawLine(QPointF(0, 0), QPointF(0, -length));
        painter.restore();
    }

    QTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FloorClock clock;
    clock.show();
    return app.exec();
}
