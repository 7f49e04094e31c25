#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

namespace zem {

// One screen as the windowing system reports it, in virtual-desktop pixels.
struct ScreenRect
{
    QRect geometry;
    QRect available; // less task bars and docks
};

// The screens in the windowing system's order, the primary one first. An empty
// list is a platform that reports no monitors; primarySize is then the screen size.
struct ScreenLayout
{
    QList<ScreenRect> screens;
    QSize primarySize;
};

// What QGuiApplication reports now; empty without a GUI application.
ScreenLayout currentScreenLayout();

} // namespace zem

// One monitor in pixels; right and bottom are exclusive.
struct clsMonitor
{
    qint32 Handle = 0; // 0 for the monitor made up from the screen size
    qint32 Height = 0;
    qint32 Width = 0;
    qint32 Left = 0;
    qint32 Right = 0;
    qint32 Top = 0;
    qint32 Bottom = 0;
    qint32 WorkLeft = 0;
    qint32 WorkRight = 0;
    qint32 WorkTop = 0;
    qint32 WorkBottom = 0;
};

// The monitors of the desktop in scan order: rows of 640 x 480 cells from the
// top, each row from the left, every monitor where it is first met.
class clsMonitors
{
public:
    // Reads the screens of the running application.
    clsMonitors();
    // Works on the given screens, so placement is testable without monitors.
    explicit clsMonitors(const zem::ScreenLayout &layout);

    // Items in scan order, keyed by the decimal text of their handles.
    QList<clsMonitor> Monitors;

    qint32 DesktopLeft() const;
    qint32 DesktopTop() const;
    qint32 DesktopWidth() const;
    qint32 DesktopHeight() const;

    // The monitor that holds most of the window; flags 1 falls back to the primary one.
    qint32 GetMonitorFromWindow(const QRect &window, qint32 flags) const;
    // The window's geometry centred on the work-area size from its monitor's top-left
    // corner: the reference window's monitor, or the primary one without a reference.
    QRect CenterFormOnMonitor(const QRect &window, const QRect &reference = QRect()) const;
    // The monitor that holds the pixel (x, y); 0 for none, or the primary one with flags 1.
    qint32 GetMonitorFromXYPoint(qint32 x, qint32 y, qint32 flags) const;
    void Refresh();

private:
    qint32 GetMetricOrDefault(qint32 index, qint32 fallback) const;
    clsMonitor LoadMonitorInfo(qint32 handle) const;
    void ClearMonitors() { Monitors.clear(); }

    zem::ScreenLayout m_layout;
    bool m_readsPlatform = false;
};

namespace zem {

// Where the customer display goes: the top-left corner of the second monitor of
// the scan, four fifths of its width and three quarters of its height; an empty
// rectangle when there is no second monitor.
QRect customerDisplayGeometry(const QList<clsMonitor> &monitors);

} // namespace zem
