#pragma once

#include <QString>
#include <QtGlobal>

// The main window's life cycle below its widgets: device toggles, the start and exit
// sequences, the clock tick with its heartbeat, and the texts the window shows.

// Shop-wide choice read at the main window's on-line start (0 off-line).
inline qint32 PosMultiCardDanSelt = 0;

namespace zem {

enum class Device { Print, Draw, Coin, Sign };
inline constexpr Device AllDevices[] = {Device::Print, Device::Draw, Device::Coin, Device::Sign};

// The toggle variable of a device: 0 on, anything else off.
qint32 &deviceToggle(Device device);
// Its registry key ("SelectPrintOnOff", ...) and its log word ("영수증:", ...).
QString deviceKey(Device device);
QString deviceLogWord(Device device);
// False when the settings say the device is not there (its toggle is then forced off).
bool deviceConfigured(Device device);
// All on, read back from the registry when giSetZemSave is 1, then forced off when not
// configured; GiSelectPrintOnOff from its key.
void loadDeviceToggles();
// A click on a toggle: flips it (0 becomes 1, anything else 0) and logs the change.
void toggleDevice(Device device);
// Writes the four toggles (at exit).
void saveDeviceToggles();

// "오전"/"오후" h:mm:ss as the window's clock shows it.
QString clockText(qint32 hour, qint32 minute, qint32 second);
// "거래처가격:(...)(...)(...)->(...)".
QString TrsPriceStateText();
// "온라인" or "오프라인".
QString onOffLineText();

// The window's load, below the widgets: voice keys, card tax choice, sale state.
void mainWindowLoad();
// The first activation's steps between the progress window and the scanner: shop record,
// business date cleared, record clears, shop-wide settings, scale prefixes, entry state.
void mainWindowStartSettings();
// Scale prefixes from "PosJulBarcode": six pairs; "00" becomes "XX".
void loadScalePrefixes(const QString &setting);
// The action-log rows of the start (kinds 91 and 901).
void writeStartLogs();

// The heartbeat of a clock tick: on-line, probes the main database; true when the run just
// switched to off-line (then the switch is logged once).
bool heartbeat();

// What a clock tick changed.
struct ClockTick
{
    bool dateChanged = false;
    bool timeChanged = false;
};
// Clock and business date and time (steps 3, 6 and 7 of the tick).
ClockTick clockTick();

// The exit sequence after the timers stopped: toggles saved, exit logged, old rows purged
// when the clock has ticked (purge true), both connections closed, the started programs
// ended by their handles.
void exitSession(bool purge);

} // namespace zem
