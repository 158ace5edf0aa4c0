#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QMenu;

namespace platform {

// A program that lives as an icon: a small frameless window showing a 32 x 32 picture, scaled
// crisply by a whole factor, with the window's title under it. It can be dragged anywhere;
// a click (press and release without moving) asks for the menu.
class IconWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPictureUnits = 32;

    explicit IconWindow(QWidget* parent = nullptr);

    // The picture, kPictureUnits square; only the picture is repainted.
    void SetPicture(const QImage& picture);
    // The same when only the part `changed` of it, in its own pixels, differs from the last.
    void SetPicture(const QImage& picture, QRect changed);
    // The window title and the text under the picture.
    void SetTitle(const QString& title);
    void SetTopMost(bool topMost);
    // The cursor shown while the icon is dragged, made at the first drag: most runs never drag.
    void SetDragCursor(std::function<QCursor()> make);
    // With it set, a click waits out the double-click time before asking for the menu, so that
    // a double click is not also a click.
    void SetClickWaitsForDoubleClick(bool wait);
    // The menu's Move: the icon follows the mouse until the next click.
    void BeginMove();
    int Scale() const { return scale_; }
    QRect PictureRect() const;

signals:
    void Clicked(QPoint globalPosition);
    void RightPressed();
    void RightDoubleClicked();
    void DoubleClicked();
    void MovedTo(QPoint topLeft);
    // The desktop shows the window again (mapped, uncovered): the owner sets its picture whole
    // before the window is painted whole.
    void Exposed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void UpdateGeometry();
    void EmitPendingClick();
    const QCursor& DragCursor();

    QImage picture_;
    QString title_;
    int scale_ = 2;
    bool pressed_ = false;
    bool moving_ = false;  // following the mouse after the menu's Move
    bool dragging_ = false;
    bool waitForDoubleClick_ = false;
    bool clickPending_ = false;
    int pendingClickTimer_ = 0;
    QPoint pressGlobal_;
    QPoint pressWindowTopLeft_;
    QPoint pendingClickAt_;
    std::function<QCursor()> makeDragCursor_;
    std::optional<QCursor> dragCursor_;
    void timerEvent(QTimerEvent* event) override;
};

}  // namespace platform
