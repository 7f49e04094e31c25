#include "app/common/windowcaption.h"

#include "app/common/ui.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace zem::ui {

namespace {

constexpr quint32 CaptionBack = 0x800000; // navy, as a title bar
constexpr int CaptionPadding = 6;
constexpr quint32 EdgeColour = 0x404040; // dark grey, seen on light and dark windows alike
constexpr int EdgeWidth = 2;

// A window whose top edge falls on the strip of the window below it moves down under that
// strip, as far as the screen lets it: the two captions stay readable. One that starts
// above the strip covers the window below whole and stays where it is.
void keepOffStripBelow(QWidget *window)
{
    if (!window->isWindow() || !window->parentWidget())
        return;
    const QWidget *below = window->parentWidget()->window();
    const auto *strip = below->findChild<QLabel *>(
        QStringLiteral("FormCaptionLbl"), Qt::FindDirectChildrenOnly);
    if (!strip || !strip->isVisible())
        return;
    const QRect stripAt(strip->mapToGlobal(QPoint(0, 0)), strip->size());
    const QRect frame = window->frameGeometry();
    if (!frame.intersects(stripAt) || frame.top() < stripAt.top())
        return;
    const int top = stripAt.bottom() + 1;
    const int frameExtra = frame.height() - window->height();
    const int room = window->screen()->availableGeometry().bottom() + 1 - top - frameExtra;
    if (room < window->height())
        window->resize(window->width(), qMax(room, window->minimumHeight()));
    window->move(frame.x(), top);
}

// The strip follows the window's caption and width.
class CaptionStrip : public QLabel
{
public:
    explicit CaptionStrip(QWidget *window)
        : QLabel(window)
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
                break;
            case QEvent::Show:
                keepOffStripBelow(window);
                raise(); // over controls made after it
                Q_FALLTHROUGH();
            case QEvent::Resize:
                setGeometry(0, 0, window->width(), height());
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
};

} // namespace

void showCaptionInside(QWidget *window)
{
    if (window->findChild<QLabel *>(QStringLiteral("FormCaptionLbl"), Qt::FindDirectChildrenOnly))
        return;
    new CaptionStrip(window);
}

} // namespace zem::ui
