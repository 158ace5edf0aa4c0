/*
 * Shows the open notice as a scroll area. It fills the damaged area with the alarm's colour, then
 * draws the header and the visible message rows that the layout functions place. Size changes, bar
 * actions and scrolling keys become NoticeMessages through the sender. The sender is expected to
 * update the shared state's positions before it returns. The bars are then set back to those
 * positions, and scrollContentsBy does nothing, so only the window procedure moves the view.
 */
#include "notice/notice_text_widget.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "alarms/message_text.h"
#include "notice/notice_picture.h"

namespace notice {

namespace {

// In logical pixels; the image is rendered at this side times the device pixel ratio so it stays
// sharp on high-density screens.
constexpr int kHeaderIconSide = 32;
const QColor kLabelColour(0, 0, 255);
const QColor kTextColour(0, 0, 0);

// SliderMove, and any action not listed, becomes SB_THUMBTRACK, with the slider position sent as
// the thumb.
std::uint16_t ActionCode(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return SB_LINEUP;
        case QAbstractSlider::SliderSingleStepAdd:
            return SB_LINEDOWN;
        case QAbstractSlider::SliderPageStepSub:
            return SB_PAGEUP;
        case QAbstractSlider::SliderPageStepAdd:
            return SB_PAGEDOWN;
        case QAbstractSlider::SliderToMinimum:
            return SB_TOP;
        case QAbstractSlider::SliderToMaximum:
            return SB_BOTTOM;
        default:
            return SB_THUMBTRACK;
    }
}

// Only these keys reach the window procedure; nullopt makes keyPressEvent ignore the key so it
// passes on to the parent.
std::optional<std::uint16_t> VirtualKeyOf(int key) {
    switch (key) {
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        default:
            return std::nullopt;
    }
}

// The header texts are byte strings; Latin-1 maps each byte to one character.
QString Latin(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

NoticeTextWidget::NoticeTextWidget(const NoticeState& state, Sender send)
    : state_(state), send_(std::move(send)) {
    setWindowTitle(QString::fromLatin1(kOpenTitle));
    // Both bars stay, as the window's style asks for them; hiding an empty one would change
    // the client size, and with it the ranges, over and over.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    for (ScrollBar bar : {ScrollBar::Horizontal, ScrollBar::Vertical}) {
        // Ranges stay empty until the window procedure sets them through SetScrollRange.
        Bar(bar)->setRange(0, 0);
        connect(Bar(bar), &QAbstractSlider::actionTriggered, this,
                [this, bar](int action) { OnBarAction(bar, action); });
        connect(Bar(bar), &QAbstractSlider::sliderReleased, this,
                [this, bar] { OnBarReleased(bar); });
    }
}

QScrollBar* NoticeTextWidget::Bar(ScrollBar bar) const {
    return bar == ScrollBar::Vertical ? verticalScrollBar() : horizontalScrollBar();
}

TextMetrics NoticeTextWidget::MeasureFont() const {
    QFontMetrics metrics(font());
    TextMetrics measured;
    measured.aveCharWidth = metrics.averageCharWidth();
    measured.height = metrics.height();
    measured.externalLeading = std::max(0, metrics.leading());
    measured.variablePitch = !QFontInfo(font()).fixedPitch();
    return measured;
}

void NoticeTextWidget::SetScrollRange(ScrollBar bar, int maximum) {
    Bar(bar)->setRange(0, maximum);
}

void NoticeTextWidget::SetScrollPos(ScrollBar bar, int position) {
    Bar(bar)->setValue(position);
}

void NoticeTextWidget::ScrollContent(int dx, int dy) {
    viewport()->scroll(dx, dy);
}

void NoticeTextWidget::UpdateNow() {
    // Delivers this widget's posted update requests now instead of when the event loop reaches
    // them.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void NoticeTextWidget::SendSize() {
    NoticeMessage message;
    message.kind = NoticeMessageKind::Resized;
    // The viewport's size, which leaves out the bars, is the client size the layout works with.
    message.width = viewport()->width();
    message.height = viewport()->height();
    send_(message);
}

void NoticeTextWidget::SendScroll(ScrollBar bar, std::uint16_t code, int thumb) {
    NoticeMessage message;
    message.kind =
        bar == ScrollBar::Vertical ? NoticeMessageKind::VScroll : NoticeMessageKind::HScroll;
    message.code = code;
    message.thumb = thumb;
    send_(message);
}

// The bar has already moved its thumb by its own steps; the window procedure decides where it
// really goes. A dragged horizontal thumb follows the mouse, and the view follows on release.
void NoticeTextWidget::OnBarAction(ScrollBar bar, int action) {
    QScrollBar* scrollBar = Bar(bar);
    // During a drag sliderPosition already holds where the mouse put the thumb, while the value
    // may lag behind.
    SendScroll(bar, ActionCode(action), scrollBar->sliderPosition());
    bool dragging = action == QAbstractSlider::SliderMove && scrollBar->isSliderDown();
    if (!(bar == ScrollBar::Horizontal && dragging)) {
        const NoticeViewState& view = state_.View;
        // Undoes the bar's own step: the bar takes whatever position the window procedure stored,
        // clamped or unchanged.
        scrollBar->setValue(bar == ScrollBar::Vertical ? view.vscrollPos : view.hscrollPos);
    }
}

void NoticeTextWidget::OnBarReleased(ScrollBar bar) {
    QScrollBar* scrollBar = Bar(bar);
    // The final thumb position, after which the bar snaps to the stored position like any other
    // action.
    SendScroll(bar, SB_THUMBPOSITION, scrollBar->sliderPosition());
    const NoticeViewState& view = state_.View;
    scrollBar->setValue(bar == ScrollBar::Vertical ? view.vscrollPos : view.hscrollPos);
}

void NoticeTextWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    QRect area = event->rect();
    // Painted before the Opened check, so an unopened widget shows only the alarm's colour.
    painter.fillRect(area, AlarmColour(state_.NoticeAlarm.colour));
    if (!state_.Opened) {
        return;
    }
    const NoticeViewState& view = state_.View;
    int ascent = QFontMetrics(font()).ascent();
    // Top plus height is one past the area's last pixel row, matching the exclusive bottom
    // PaintRows takes.
    RowSpan rows = PaintRows(view, area.top(), area.top() + area.height());
    if (PaintsHeader(rows)) {
        PaintHeader(painter, ascent);
    }
    // The whole text is converted at once, so every line is read in the same encoding; CR and
    // LF stay single bytes, so the rows break where they did.
    std::string text = alarms::MessageToUtf8(state_.NoticeText);
    painter.setPen(kTextColour);
    // Row 0 is the header, so message rows start at 1 even when the span begins at 0.
    for (int row = std::max(rows.first, 1); row < rows.end; ++row) {
        std::string_view line = RowText(text, row);
        // drawText takes a baseline, hence the row's top plus the font's ascent.
        painter.drawText(TextLeft(view), RowTop(view, row) + ascent,
                         QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    }
}

void NoticeTextWidget::PaintHeader(QPainter& painter, int ascent) {
    const NoticeViewState& view = state_.View;
    const TakenAlarm& alarm = state_.NoticeAlarm;
    HeaderPlacement header = PlaceHeader(view);
    // The drawing rectangle stays kHeaderIconSide logical pixels; only the image's resolution
    // grows.
    int side = static_cast<int>(kHeaderIconSide * devicePixelRatioF());
    painter.drawImage(QRect(header.iconX, header.y0, kHeaderIconSide, kHeaderIconSide),
                      NoticePicture(state_.CurrentIcon, side));
    painter.setPen(kLabelColour);
    painter.drawText(header.labelX, header.y0 + ascent, QStringLiteral("Date:"));
    painter.drawText(header.labelX, header.y1 + ascent, QStringLiteral("Time:"));
    painter.setPen(kTextColour);
    painter.drawText(header.timeX, header.y1 + ascent,
                     Latin(FormatAlarmTime(alarm.hour, alarm.minute)));
    painter.drawText(header.dateX, header.y0 + ascent,
                     Latin(FormatAlarmDate(alarm.dayOfYear, alarm.year)));
}

void NoticeTextWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Before the notice is opened no size goes out; Open sends one itself after showing the
    // window.
    if (state_.Opened) {
        SendSize();
    }
}

void NoticeTextWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape hides the notice back to its icon rather than closing it.
        emit MinimizeRequested();
        return;
    }
    std::optional<std::uint16_t> key = VirtualKeyOf(event->key());
    if (!key) {
        event->ignore();
        return;
    }
    NoticeMessage message;
    message.kind = NoticeMessageKind::KeyDown;
    message.code = *key;
    send_(message);
}

void NoticeTextWidget::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A minimize from the window manager takes the same route as Escape; the queued connection
    // lets this event finish before the window is hidden.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        emit MinimizeRequested();
    }
}

void NoticeTextWidget::closeEvent(QCloseEvent* event) {
    // The window itself stays; NoticeWindow answers the signal with a Destroy message.
    event->ignore();
    emit CloseRequested();
}

// The window procedure moves the drawn pixels itself when it scrolls.
void NoticeTextWidget::scrollContentsBy(int /*dx*/, int /*dy*/) {}

}  // namespace notice
