// The floor of this stack for the idle benchmark: the plainest Qt 6 widget clock, a QTimer that
// repaints the whole face once a second with QPainter. It is drawn at the size of the Tockwise
// icon's picture on the benchmark's screen, so that both put the same area on the X server.
// With --with-title it also writes the date under the face with the font engine, as the Tockwise
// icon shows its title: the floor of a clock that shows text, with the toolkit's font stack.
#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <cstring>

namespace {

constexpr int kFaceSide = 64;
constexpr int kTitleGap = 2;
constexpr int kTickMs = 1000;
constexpr int kMarks = 12;
constexpr qreal kDegreesPerMark = 360.0 / kMarks;
constexpr qreal kDegreesPerSecond = 6.0;
constexpr qreal kDegreesPerHour = 30.0;

class FloorClock : public QWidget {
public:
    explicit FloorClock(bool title) : title_(title) {
        setWindowTitle(QStringLiteral("qt_floor_clock"));
        const int titleHeight = title_ ? kTitleGap + QFontMetrics(font()).height() : 0;
        setFixedSize(kFaceSide, kFaceSide + titleHeight);
        connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        timer_.start(kTickMs);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        const QTime now = QTime::currentTime();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Qt::darkCyan);
        if (title_) {
            painter.setPen(Qt::white);
            painter.drawText(QRect(0, kFaceSide + kTitleGap, width(), height() - kFaceSide),
                             Qt::AlignHCenter | Qt::AlignTop,
                             QDate::currentDate().toString(QStringLiteral("ddd MMM dd")));
        }
        painter.translate(kFaceSide / 2.0, kFaceSide / 2.0);
        painter.scale(kFaceSide / 200.0, kFaceSide / 200.0);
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

    bool title_;
    QTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
    // Read before the toolkit, which takes -title for itself.
    const bool title = argc > 1 && std::strcmp(argv[1], "--with-title") == 0;
    QApplication app(argc, argv);
    FloorClock clock(title);
    clock.show();
    return app.exec();
}
