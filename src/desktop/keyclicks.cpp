#include "desktop/keyclicks.h"

#include "desktop/keytrace.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace zem::ui {

namespace {

// How long a click read from the display holds the keys read after it back when Qt never
// hands its press on: once Qt has it, dropped on its way (a window a modal one blocks); before,
// kept by a window manager that holds the pointer to act on a click first (openbox focuses and
// raises the window, then lets the press go on: late on a loaded machine) with no event of
// the pointer after it to tell that the manager kept it.
constexpr int ClickWaitMs = 300;
constexpr int ClickWithManagerWaitMs = 3000;

// A held mouse event made again, as from the display: Qt gives the focus to the box clicked
// for a press from the display only, so sendEvent (the program's own) is not the way.
class DisplayMouseEvent : public QMouseEvent
{
public:
    explicit DisplayMouseEvent(const HeldMouse &held)
        : QMouseEvent(held.made->type(), held.position, held.scenePosition, held.globalPosition,
            held.made->button(), held.made->buttons(), held.made->modifiers(),
            held.made->source(), held.made->pointingDevice())
    {
        setTimestamp(held.made->timestamp());
        // Its type and flags, spontaneous among them.
        QEvent::operator=(*held.made);
    }
};

} // namespace

ClickOrder::ClickOrder(QObject *context, KeyQueue &queue, std::function<void()> schedulePump)
    : m_context(context)
    , m_queue(queue)
    , m_schedulePump(std::move(schedulePump))
{
}

static void traceClick(quint64 time, const QString &what)
{
    traceKeys(QStringLiteral("click at %1 %2").arg(time).arg(what));
}

void ClickOrder::nativeClick(QWidget *window, quint64 time, bool withQt, QPointF place)
{
    // Qt drops a press on a window that a modal one blocks.
    QWidget *modal = QApplication::activeModalWidget();
    if (!QApplication::activePopupWidget() && modal && window != modal
        && !modal->isAncestorOf(window)) {
        if (keyTraceOn())
            traceClick(time,
                QStringLiteral("read for %1, blocked by %2")
                    .arg(tracedName(window), tracedName(modal)));
        return;
    }
    if (keyTraceOn())
        traceClick(time,
            QStringLiteral("read for %1 at %2,%3 %4, %5 in line before it")
                .arg(tracedName(window))
                .arg(place.x())
                .arg(place.y())
                .arg(withQt ? QStringLiteral("from Qt's pointer")
                            : QStringLiteral("from the device, Qt's to come"))
                .arg(m_queue.size()));
    auto click = std::make_shared<Click>();
    click->time = time;
    if (!withQt)
        click->devicePlace = place;
    m_queue.emplace_back(TypedKey {0, Qt::NoModifier, {}, window, time}, click);
    if (withQt)
        clickWithQt(click);
    else
        dropUnhanded(click, ClickWithManagerWaitMs);
}

void ClickOrder::nativeClickForQt(quint64 time, bool comes)
{
    const auto told = std::find_if(m_queue.begin(), m_queue.end(), [&](const Queued &q) {
        return q.click && q.click->time == time && !q.click->withQt;
    });
    if (told == m_queue.end())
        return;
    if (keyTraceOn())
        traceClick(time,
            comes ? QStringLiteral("read from Qt's pointer")
                  : QStringLiteral("dropped: Qt's pointer went on without it"));
    if (comes) {
        clickWithQt(told->click);
        return;
    }
    m_queue.erase(told);
    m_schedulePump();
}

void ClickOrder::clickWithQt(const std::shared_ptr<Click> &click)
{
    click->withQt = true;
    dropUnhanded(click, ClickWaitMs);
}

// The click's press not handed on by Qt after waitMs: it never comes, and the keys read
// after it go on.
void ClickOrder::dropUnhanded(const std::shared_ptr<Click> &click, int waitMs)
{
    const bool withQt = click->withQt;
    QTimer::singleShot(waitMs, m_context, [this, withQt, weak = std::weak_ptr<Click>(click)] {
        const std::shared_ptr<Click> late = weak.lock();
        // Qt's press came meanwhile: its own wait counts from then.
        if (!late || late->handed || late->withQt != withQt)
            return;
        if (keyTraceOn())
            traceClick(late->time,
                QStringLiteral("dropped: Qt handed no press on in %1 ms")
                    .arg(withQt ? ClickWaitMs : ClickWithManagerWaitMs));
        std::erase_if(m_queue, [&](const Queued &queued) { return queued.click == late; });
        m_schedulePump();
    });
}

bool ClickOrder::mouseEvent(QObject *watched, QMouseEvent *event)
{
    if (m_queue.empty() && !m_holding)
        return false;
    auto *window = qobject_cast<QWindow *>(watched);
    if (!window || !event->spontaneous() || event == m_replaying)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // A click made again whose release never came here is over.
        if (m_holding && m_holding->replayed)
            m_holding.reset();
        const auto read = std::find_if(m_queue.begin(), m_queue.end(), [&](const Queued &q) {
            return q.click && !q.click->handed && q.click->time == event->timestamp();
        });
        if (read == m_queue.end()) {
            if (keyTraceOn())
                traceClick(
                    event->timestamp(), QStringLiteral("pressed by Qt, none in line: handed on"));
            return false;
        }
        const std::shared_ptr<Click> &click = read->click;
        click->handed = true;
        // Less than a pixel apart is the same place.
        if (click->devicePlace
            && (*click->devicePlace - event->globalPosition()).manhattanLength() >= 1)
            click->shift = *click->devicePlace - event->globalPosition();
        if (keyTraceOn())
            traceClick(click->time,
                QStringLiteral("pressed by Qt at %1,%2 (%3)%4, %5")
                    .arg(event->globalPosition().x())
                    .arg(event->globalPosition().y())
                    .arg(tracedName(QApplication::widgetAt(event->globalPosition().toPoint())))
                    .arg(click->shift.isNull() ? QString()
                                               : QStringLiteral(", made again where pressed"))
                    .arg(read == m_queue.begin() ? QStringLiteral("handed on")
                                                 : QStringLiteral("held behind %1 in line")
                                                       .arg(std::distance(m_queue.begin(), read))));
        if (read == m_queue.begin() && click->shift.isNull()) {
            m_queue.pop_front();
            // The keys behind it once it has moved the focus.
            m_schedulePump();
            return false;
        }
        m_holding = click;
        m_holding->target = window;
    }
    if (!m_holding || m_holding->target != window)
        return false;
    const bool released = event->type() == QEvent::MouseButtonRelease;
    if (m_holding->replayed) {
        // Its turn has come: the rest of a click made again goes on as it comes.
        const std::shared_ptr<Click> click = m_holding;
        if (released)
            m_holding.reset();
        handOn(click, HeldMouse(*event, click->shift));
        return true;
    }
    m_holding->events.emplace_back(*event, m_holding->shift);
    if (released)
        m_holding.reset();
    m_schedulePump();
    return true;
}

void ClickOrder::handOn(const std::shared_ptr<Click> &click, const HeldMouse &held)
{
    DisplayMouseEvent event(held);
    m_replaying = &event;
    // Not sendEvent, which makes it the program's own.
    QCoreApplication::instance()->notify(click->target, &event);
    m_replaying = nullptr;
}

void ClickOrder::replay(const std::shared_ptr<Click> &click, QWidget *clicked)
{
    click->replayed = true;
    // Made again at another place: so are its events still to come.
    if (m_holding == click && click->shift.isNull())
        m_holding.reset();
    QWidget *modal = QApplication::activeModalWidget();
    if (!clicked || !clicked->isVisible()
        || (!QApplication::activePopupWidget() && modal && clicked != modal
            && !modal->isAncestorOf(clicked))) {
        if (keyTraceOn())
            traceClick(click->time, QStringLiteral("held, dropped: its window is gone or blocked"));
        if (m_holding == click)
            m_holding.reset();
        return;
    }
    if (keyTraceOn())
        traceClick(
            click->time, QStringLiteral("held, handed on (%1 events)").arg(click->events.size()));
    // Its events may open a window whose event loop reads more of them meanwhile.
    const std::vector<HeldMouse> events = std::move(click->events);
    click->events.clear();
    for (const HeldMouse &held : events) {
        if (!click->target)
            return;
        handOn(click, held);
    }
}

} // namespace zem::ui
