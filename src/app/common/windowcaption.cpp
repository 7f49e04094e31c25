#include "app/common/windowcaption.h"

#include "app/common/ui.h"
#include "desktop/windowmanager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QToolButton>
#include <QWidget>
#include <QWindow>


namespace zem::ui {

namespace {

constexpr quint32 CaptionBack = 0x800000; // navy, as a title bar
constexpr int CaptionPadding = 6;
constexpr quint32 EdgeColour = 0x404040; // dark grey, seen on light and dark windows alike
constexpr int EdgeWidth = 2;

// What of the window below must stay readable: its caption strip, else the menu bar of a
// main window, else the title bar a window manager draws over it; in screen coordinates,
// null when none.
QRect readableBand(const QWidget *below, bool *isStrip)
{
    const auto *strip = below->findChild<QLabel *>(
        QStringLiteral("FormCaptionLbl"), Qt::FindDirectChildrenOnly);
    *isStrip = strip && strip->isVisible();
    if (*isStrip)
        return {strip->mapToGlobal(QPoint(0, 0)), strip->size()};
    const auto *main = qobject_cast<const QMainWindow *>(below);
    const QWidget *bar = main ? main->menuWidget() : nullptr;
    if (bar && bar->isVisible())
        return {bar->mapToGlobal(QPoint(0, 0)), bar->size()};
    const QRect frame = frameOnScreen(below);
    const int titleBar = placeOnScreen(below).top() - frame.top();
    return titleBar > 0 ? QRect(frame.left(), frame.top(), frame.width(), titleBar) : QRect();
}

// A window whose top edge falls on the readable band of the window below (its caption
// strip, menu bar or title bar) moves down under it, as far as the screen lets it; so does
// one over part of a menu or title bar. One that starts above a strip stays where it is,
// and so does one over a menu or title bar whole. The place the window is to have, given its
// place and its frame (the window itself before the manager frames it).
QRect offBandBelow(const QWidget *window, const QRect &place, QRect frame)
{
    if (!window->isWindow() || !window->parentWidget())
        return place;
    bool isStrip = false;
    const QWidget *below = window->parentWidget()->window();
    const QRect band = readableBand(below, &isStrip);
    const QPoint inFrame = place.topLeft() - frame.topLeft();
    // Not framed yet: the manager will give it a title bar as high as the one below has,
    // above the place the window itself is given.
    const bool framed = frame != place;
    const QRect belowPlace = placeOnScreen(below);
    const QRect belowFrame = frameOnScreen(below);
    const int titleBar = framed ? 0 : belowPlace.top() - belowFrame.top();
    if (!framed)
        frame.adjust(0, -titleBar, 0, belowFrame.height() - belowPlace.height() - titleBar);
    if (band.isNull() || !frame.intersects(band) || (isStrip && frame.top() < band.top())
        || (!isStrip && frame.contains(band)))
        return place;
    const int top = band.bottom() + 1;
    const int frameExtra = frame.height() - place.height();
    const int room = window->screen()->availableGeometry().bottom() + 1 - top - frameExtra;
    QSize size = place.size();
    if (room < size.height())
        size.setHeight(qMax(room, window->minimumHeight()));
    // Unframed, the place given is the window's own, its title bar to come above it.
    return {QPoint(frame.x(), top + titleBar) + inFrame, size};
}

void keepOffBandBelow(QWidget *window)
{
    const QRect place = placeOnScreen(window);
    const QRect wanted = offBandBelow(window, place, frameOnScreen(window));
    if (wanted != place)
        setPlaceOnScreen(window, wanted);
}

// The strip follows the window's caption and width. Its close box at the right end does
// what a title bar's does: the window is closed as by its frame (in most windows what Esc
// does; the receipt choice so closed keeps its opener's answer and prints).
class CaptionStrip : public QLabel
{
public:
    explicit CaptionStrip(QWidget *window)
        : QLabel(window)
        , m_close(new QToolButton(this))
    {
        setObjectName(QStringLiteral("FormCaptionLbl"));
        setFont(tillFont(13, true));
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, bgrColor(CaptionBack));
        colours.setColor(QPalette::WindowText, bgrColor(ColorWhite));
        setPalette(colours);
        setIndent(8);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setText(window->windowTitle());
        const int height = fontMetrics().height() + CaptionPadding;
        m_close->setObjectName(QStringLiteral("FormCloseBtn"));
        m_close->setText(QString(QChar(0x2715)));
        m_close->setFocusPolicy(Qt::NoFocus); // a mouse's way out; the keys stay where they are
        m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; color: white;"
                                              " background: %1; } QToolButton:pressed {"
                                              " background: #C00000; }")
                                   .arg(bgrColor(CaptionBack).name()));
        m_close->setFont(font());
        m_close->setFixedSize(2 * height, height);
        setContentsMargins(0, 0, m_close->width(), 0);
        connect(m_close, &QToolButton::clicked, window, &QWidget::close);
        window->setContentsMargins(window->contentsMargins()
            + QMargins(EdgeWidth, height, EdgeWidth, EdgeWidth));
        setGeometry(0, 0, window->width(), height);
        window->installEventFilter(this);
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent()) {
            QWidget *window = parentWidget();
            switch (event->type()) {
            case QEvent::WindowTitleChange:
                setText(window->windowTitle());
                if (window->isVisible())
                    widenForCaption(window);
                break;
            // Once shown: a dialog centres itself only after the show's filters ran.
            case QEvent::ShowToParent:
                keepOffBandBelow(window);
                break;
            case QEvent::Show:
                widenForCaption(window);
                raise(); // over controls made after it
                Q_FALLTHROUGH();
            case QEvent::Resize:
                setGeometry(0, 0, window->width(), height());
                m_close->move(width() - m_close->width(), 0);
                break;
            case QEvent::Paint: {
                // Under the controls, in the margin kept free for it.
                QPainter painter(window);
                painter.setPen(QPen(bgrColor(EdgeColour), EdgeWidth));
                painter.setBrush(Qt::NoBrush);
                const int half = EdgeWidth / 2;
                painter.drawRect(window->rect().adjusted(half, half, -half, -half));
                break;
            }
            default:
                break;
            }
        }
        return QLabel::eventFilter(watched, event);
    }

private:
    // As a title bar would be: the caption whole beside the close box.
    void widenForCaption(QWidget *window)
    {
        const int needs = fontMetrics().horizontalAdvance(text()) + indent() + m_close->width() + 1;
        if (window->width() < needs)
            window->resize(needs, window->height());
    }

    QToolButton *m_close;
};

} // namespace

void showCaptionInside(QWidget *window)
{
    if (window->findChild<QLabel *>(QStringLiteral("FormCaptionLbl"), Qt::FindDirectChildrenOnly))
        return;
    // Under a window manager its title bar is the caption: the window is only kept on the
    // screen and off what the window below must show.
    if (windowManagerDrawsCaptions())
        keepFrameOnScreen(window, offBandBelow);
    else
        new CaptionStrip(window);
}

} // namespace zem::ui
