/*
 * Takes a snapshot of the screens and places windows on it. Refresh probes the desktop cell by
 * cell and lists each monitor where a probe first hits it, so the list follows position on the
 * desktop. A handle is instead the screen's position in the snapshot, counted from 1, and can
 * differ from its place in the list. Lookups and centring work on the snapshot, which for the
 * platform's screens is renewed only by Refresh.
 */
#include "foundation/monitors.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// The scan's cell size.
constexpr qint32 CellWidth = 640;
constexpr qint32 CellHeight = 480;

enum Metric : qint32 {
    VirtualLeft = 76,
    VirtualTop = 77,
    VirtualWidth = 78,
    VirtualHeight = 79,
    MonitorCount = 80,
};

} // namespace

namespace zem {

ScreenLayout currentScreenLayout()
{
    ScreenLayout layout;
    // Without a GUI application there are no screens to ask for, so console programs get the empty
    // layout.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return layout;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        layout.primarySize = primary->geometry().size();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        layout.screens.append({screen->geometry(), screen->availableGeometry()});
    return layout;
}

QRect customerDisplayGeometry(const QList<clsMonitor> &monitors)
{
    if (monitors.size() < 2)
        return QRect();
    // Second in scan order, which is the primary screen itself when the other one lies to its
    // left. A 1920 x 1080 monitor at (1920, 0) gives a 1536 x 810 rectangle there.
    const clsMonitor &second = monitors.at(1);
    return QRect(second.Left, second.Top, qRound(second.Width * 0.8), qRound(second.Height * 0.75));
}

} // namespace zem

clsMonitors::clsMonitors()
    : m_readsPlatform(true)
{
    Refresh();
}

clsMonitors::clsMonitors(const zem::ScreenLayout &layout)
    : m_layout(layout)
{
    // m_readsPlatform stays false here, so every later Refresh scans the given layout again
    // instead of the real screens.
    Refresh();
}

qint32 clsMonitors::GetMetricOrDefault(qint32 index, qint32 fallback) const
{
    if (m_layout.screens.isEmpty())
        return fallback;
    QRect desktop;
    // The union is the bounding box of all screens: 1920 x 1080 at (0, 0) with 1280 x 1024 at
    // (-1280, 0) gives left -1280 and width 3200.
    for (const zem::ScreenRect &screen : m_layout.screens)
        desktop |= screen.geometry;
    switch (index) {
    case VirtualLeft:
        return desktop.x();
    case VirtualTop:
        return desktop.y();
    case VirtualWidth:
        return desktop.width();
    case VirtualHeight:
        return desktop.height();
    case MonitorCount:
        return qint32(m_layout.screens.size());
    default:
        return 0;
    }
}

qint32 clsMonitors::DesktopLeft() const
{
    return GetMetricOrDefault(VirtualLeft, 0);
}

qint32 clsMonitors::DesktopTop() const
{
    return GetMetricOrDefault(VirtualTop, 0);
}

qint32 clsMonitors::DesktopWidth() const
{
    return GetMetricOrDefault(VirtualWidth, m_layout.primarySize.width());
}

qint32 clsMonitors::DesktopHeight() const
{
    return GetMetricOrDefault(VirtualHeight, m_layout.primarySize.height());
}

qint32 clsMonitors::GetMonitorFromWindow(const QRect &window, qint32 flags) const
{
    // Returned whatever the flags say, since there is no primary screen to fall back to; callers
    // test for 0 or less.
    if (m_layout.screens.isEmpty())
        return -1;
    qint32 best = 0;
    qint64 bestArea = 0;
    for (qsizetype i = 0; i < m_layout.screens.size(); ++i) {
        const QRect common = m_layout.screens.at(i).geometry & window;
        const qint64 area = qint64(common.width()) * common.height();
        // A strict comparison: on equal shares the earlier screen wins, and a window that touches
        // no screen leaves best at 0. With 300 of 800 columns on screen 1 and 500 on screen 2, the
        // result is 2.
        if (area > bestArea) {
            bestArea = area;
            best = qint32(i + 1);
        }
    }
    return best == 0 && flags == 1 ? 1 : best;
}

qint32 clsMonitors::GetMonitorFromXYPoint(qint32 x, qint32 y, qint32 flags) const
{
    return GetMonitorFromWindow(QRect(x, y, 1, 1), flags);
}

clsMonitor clsMonitors::LoadMonitorInfo(qint32 handle) const
{
    clsMonitor monitor;
    monitor.Handle = handle;
    // An unknown handle is kept in the result, but every measure stays 0.
    if (handle < 1 || handle > m_layout.screens.size())
        return monitor;
    const zem::ScreenRect &screen = m_layout.screens.at(handle - 1);
    // QRect's right() and bottom() are inclusive; the monitor's are not.
    monitor.Left = screen.geometry.x();
    monitor.Top = screen.geometry.y();
    monitor.Right = screen.geometry.x() + screen.geometry.width();
    monitor.Bottom = screen.geometry.y() + screen.geometry.height();
    monitor.WorkLeft = screen.available.x();
    monitor.WorkTop = screen.available.y();
    monitor.WorkRight = screen.available.x() + screen.available.width();
    monitor.WorkBottom = screen.available.y() + screen.available.height();
    monitor.Width = monitor.Right - monitor.Left;
    monitor.Height = monitor.Bottom - monitor.Top;
    return monitor;
}

void clsMonitors::Refresh()
{
    if (m_readsPlatform)
        m_layout = zem::currentScreenLayout();
    ClearMonitors();
    // The list is never left empty: without screens, one monitor with handle 0 stands at (0, 0) in
    // the primary size.
    if (GetMetricOrDefault(MonitorCount, 0) == 0) {
        clsMonitor only;
        only.Right = only.WorkRight = only.Width = m_layout.primarySize.width();
        only.Bottom = only.WorkBottom = only.Height = m_layout.primarySize.height();
        Monitors.append(only);
        return;
    }
    // The desktop's right and bottom edges end the scan: here the primary screen
    // need not sit at (0, 0), so the desktop's left and top may be above 0.
    const qint32 lastX = DesktopLeft() + DesktopWidth();
    const qint32 lastY = DesktopTop() + DesktopHeight();
    // Probes lie 640 and 480 pixels apart, so a screen at least that large holds one; larger cells
    // could step over it. On a desktop 1920 wide they fall at 320, 960, 1600 and 2240, the last
    // one outside.
    for (qint32 y = DesktopTop(); y <= lastY; y += CellHeight) {
        for (qint32 x = DesktopLeft(); x <= lastX; x += CellWidth) {
            // Flags 0, so that a probe in a gap between screens finds nothing; falling back to the
            // primary would list it too early.
            const qint32 handle = GetMonitorFromXYPoint(x + CellWidth / 2, y + CellHeight / 2, 0);
            if (handle <= 0)
                continue;
            // A monitor usually spans several cells and is added only at the first.
            const bool known = std::any_of(Monitors.cbegin(), Monitors.cend(),
                [handle](const clsMonitor &m) { return m.Handle == handle; });
            if (!known)
                Monitors.append(LoadMonitorInfo(handle));
        }
    }
}

QRect clsMonitors::CenterFormOnMonitor(const QRect &window, const QRect &reference) const
{
    // A reference that lies off every screen also ends at the primary one, through flags 1.
    // Without screens both ways give 0 or less, and the primary size is used below.
    const qint32 handle = reference.isNull() ? (m_layout.screens.isEmpty() ? 0 : 1)
                                             : GetMonitorFromWindow(reference, 1);
    QRect moved = window;
    if (handle <= 0) {
        moved.moveTopLeft(QPoint((m_layout.primarySize.width() - window.width()) / 2,
            (m_layout.primarySize.height() - window.height()) / 2));
        return moved;
    }
    // The window keeps its size. At 800 x 600 on a monitor at (1920, 0) with a 1920 x 1040 work
    // area it moves to (2480, 220).
    const clsMonitor monitor = LoadMonitorInfo(handle);
    // Centred on a work-area-sized rectangle at the monitor's top-left corner.
    moved.moveTopLeft(
        QPoint(monitor.Left + (monitor.WorkRight - monitor.WorkLeft - window.width()) / 2,
            monitor.Top + (monitor.WorkBottom - monitor.WorkTop - window.height()) / 2));
    return moved;
}
