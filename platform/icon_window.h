#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/prerendered_text.h"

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
    // The window is to be painted for a reason of the desktop's (shown, uncovered, its title
    // changed), not for a new picture: the owner may set its picture whole before it is painted.
    void WholePaintRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void UpdateGeometry();
    bool ShowPictureNow(QRect area);
    void PrerenderTitle();
    void EmitPendingClick();
    const QCursor& DragCursor();

    // Only the scaled picture is kept: holding the owner's would make its next drawing copy it.
    QImage scaledPicture_;
    QString title_;
    // The title's advance in 1/64 pixel when it is drawn from the prerendered glyphs of the
    // default font, as it is while the window has that font at its dots per inch; otherwise the
    // font engine draws it.
    std::optional<std::int32_t> prerenderedTitleAdvance_;
    int scale_ = 2;
    bool pressed_ = false;
    bool moving_ = false;  // following the mouse after the menu's Move
    // A new picture waits to be painted, which alone needs no whole paint.
    bool pictureUpdatePending_ = false;
    bool inWholePaint_ = false;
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
