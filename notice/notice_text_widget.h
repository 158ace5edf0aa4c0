#pragma once

#include <QAbstractScrollArea>
#include <functional>

#include "notice/notice_layout.h"
#include "notice/notice_state.h"
#include "notice/notice_window_proc.h"

class QScrollBar;

namespace notice {

// The open notice: paints the header and the message rows from the notice's state on the
// alarm's colour, and turns its size changes, scroll bars and keys into messages for the window
// procedure. Its scroll bars and drawn pixels move only when the window procedure says so.
class NoticeTextWidget : public QAbstractScrollArea {
    Q_OBJECT

public:
    using Sender = std::function<void(const NoticeMessage&)>;

    NoticeTextWidget(const NoticeState& state, Sender send);

    TextMetrics MeasureFont() const;
    void SetScrollRange(ScrollBar bar, int maximum);
    void SetScrollPos(ScrollBar bar, int position);
    void ScrollContent(int dx, int dy);
    void UpdateNow();
    // Tells the window procedure the client size as it stands.
    void SendSize();

signals:
    // The user minimized the window or pressed Escape.
    void MinimizeRequested();
    // The user closed the window.
    void CloseRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QScrollBar* Bar(ScrollBar bar) const;
    void OnBarAction(ScrollBar bar, int action);
    void OnBarReleased(ScrollBar bar);
    void SendScroll(ScrollBar bar, std::uint16_t code, int thumb);
    void PaintHeader(QPainter& painter, int ascent);

    const NoticeState& state_;
    Sender send_;
};

}  // namespace notice
