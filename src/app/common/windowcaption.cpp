#include "app/common/windowcaption.h"

#include "app/common/ui.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace zem::ui {

namespace {

constexpr quint32 CaptionBack = 0x800000; // navy, as a title bar
constexpr int CaptionPadding = 6;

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
        QMargins margins = window->contentsMargins();
        margins.setTop(margins.top() + height);
        window->setContentsMargins(margins);
        setGeometry(0, 0, window->width(), height);
        window->installEventFilter(this);
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent()) {
            if (event->type() == QEvent::WindowTitleChange)
                setText(parentWidget()->windowTitle());
            else if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
                setGeometry(0, 0, parentWidget()->width(), height());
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
