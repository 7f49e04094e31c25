#pragma once

#include "desktop/keyqueue.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEvent;
class QObject;
class QWidget;

// The clicks of the key stream (keystream.h): a click read from the display takes its place
// among the queued keys. The keys read after it wait until Qt has handed its press on (the
// focus in the box clicked), and a press Qt hands on while keys read before it still wait is
// held, with the rest of the click, until they are handed on.
namespace zem::ui {

// A mouse event of the display's as Qt made it, held. Qt changes the place in the event it
// made last as it makes the next one: the event is made again from these when let go.
struct HeldMouse
{
    HeldMouse(const QMouseEvent &made, QPointF shift)
        : made(made.clone())
        , position(made.position() + shift)
        , scenePosition(made.scenePosition() + shift)
        , globalPosition(made.globalPosition() + shift)
    {
    }
    // For its type, time and flags.
    std::unique_ptr<QMouseEvent> made;
    QPointF position;
    QPointF scenePosition;
    QPointF globalPosition;
};

// A click read from the display between the keys: Qt hands its press on after the keys read
// before it were read, and before the stream hands them on.
struct Click
{
    quint64 time = 0;
    // Where the device pressed, on the screen, told before Qt's press (which the display may
    // hand on at another place), and how far Qt's events of it lie from there.
    std::optional<QPointF> devicePlace;
    QPointF shift;
    // Qt has its press (read from the display), and has handed it on; its held events have
    // been handed on.
    bool withQt = false;
    bool handed = false;
    bool replayed = false;
    // Held until the keys before it are handed on: the window Qt gave it to and its events
    // there (press, double click, moves, release).
    QPointer<QWindow> target;
    std::vector<HeldMouse> events;
};

class ClickOrder
{
public:
    // The clicks go into queue; schedulePump asks for the stream's next pass over it, as a
    // press is handed on or a click is dropped. context owns the waits.
    ClickOrder(QObject *context, KeyQueue &queue, std::function<void()> schedulePump);

    // A click read from the display takes its place in the queue: the keys read after it
    // wait until Qt has handed its press on (the focus in the box clicked), and it waits for
    // the keys read before it (mouseEvent). place: where on the screen, as the device told it.
    void nativeClick(QWidget *window, quint64 time, bool withQt, QPointF place);
    // Qt's event of a click told first by another device: read now, or never to come.
    void nativeClickForQt(quint64 time, bool comes);

    // The mouse's events as Qt hands them to a window of the till, before any control sees
    // them: the press of a click read while keys before it wait is held with the events
    // behind it, until those keys are handed on. A click the display held and handed on at
    // the pointer's later place (openbox slow to let a press go, the pointer moved on) is
    // made again at the place the device pressed, with its events to its release. True when
    // held or made again.
    bool mouseEvent(QObject *watched, QMouseEvent *event);

    // A click held behind keys, its turn come: its events go to its window as Qt made them,
    // unless its window is gone or one opened since (by those keys) blocks it: Qt would have
    // dropped it then.
    void replay(const std::shared_ptr<Click> &click, QWidget *clicked);

    // The sales window goes: no click is held for it.
    void dropHeld() { m_holding.reset(); }

private:
    void handOn(const std::shared_ptr<Click> &click, const HeldMouse &held);
    void clickWithQt(const std::shared_ptr<Click> &click);
    void dropUnhanded(const std::shared_ptr<Click> &click, int waitMs);

    QObject *m_context;
    KeyQueue &m_queue;
    std::function<void()> m_schedulePump;
    // The click whose events are held, until its release.
    std::shared_ptr<Click> m_holding;
    // The held event handed on now, which the stream lets pass.
    const QEvent *m_replaying = nullptr;
};

} // namespace zem::ui
