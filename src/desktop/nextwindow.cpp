/*
 * Tries three candidates in turn against one test and returns the first that passes; it moves no
 * focus itself.
 */
#include "desktop/nextwindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace zem::ui {

QWindow *windowAfterClose(const QWindow *closing, QWindow *openedOver, const QWidget *entry)
{
    // handle() is null until the platform window exists, so a window not yet created is passed
    // over.
    const auto takes = [closing](const QWindow *window) {
        return window && window != closing && window->isVisible() && window->handle();
    };
    // Qt blocks every window under a modal one.
    if (QWindow *modal = QGuiApplication::modalWindow(); takes(modal))
        return modal;
    if (takes(openedOver))
        return openedOver;
    QWindow *entryWindow = entry && entry->isVisible() ? entry->windowHandle() : nullptr;
    return takes(entryWindow) ? entryWindow : nullptr;
}

} // namespace zem::ui
