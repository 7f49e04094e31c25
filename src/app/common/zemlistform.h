#pragma once

#include "app/common/ui.h"
#include "app/common/zemform.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

namespace zem::ui {

// Base of the list windows: a display-only grid `vaSpread1`, the loading panel `DataLoadLbl`,
// the six navigation buttons, the totals row and the open-once guard.
//
// Rows and columns are numbered from 1, as the till's lists count them (row 0 is the header).
// A window derives from it, builds its own controls, calls setupGrid() with its column captions
// and places grid(), loadingPanel() and createNavigationButtons() in its layout. A query runs as
//     beginLoad();
//     ...for each record: row = addRow(); if (row == 0) stop; setCell(row, ...)
//     showTotalsRow({...});      // history views with totals only
//     endLoad(readOk);
// Navigation moves the active row by the window's page (24 rows in the history views, 20 in the
// lookups); a lookup's load ends on its last row. Lookups ignore grid keys while isLoading().
class ZemListForm : public ZemForm
{
    Q_OBJECT
public:
    enum class Kind { History, Lookup };
    enum class Move { Home, PageUp, Up, Down, PageDown, End };

    static constexpr int HistoryPageRows = 24;
    static constexpr int LookupPageRows = 20;
    // Row numbers of a list are 16-bit: a list holds at most this many data rows.
    static constexpr qint32 MaxRows = 32767;
    // Blank rows a list shows before its first query.
    static constexpr qint32 DesignRows = 211;

    // openFlag, when given, is the window's re-entry flag: 1 from construction until it closes.
    ZemListForm(const char *name, const QString &caption, Kind kind, QWidget *parent = nullptr,
        qint32 *openFlag = nullptr);
    ~ZemListForm() override;

    QTableWidget *grid() const { return vaSpread1; }
    QLabel *loadingPanel() const { return DataLoadLbl; }
    bool isLoading() const;

    // Number of rows (data and totals), the active row (0 when none).
    qint32 rowCount() const;
    qint32 activeRow() const;
    QString cellText(qint32 row, qint32 column) const;

    // Moves the active row, scrolls it into view and gives the grid the focus (also when empty).
    void moveActiveRow(Move move);
    // Column 1 of the last row becomes active; nothing when the list is empty.
    void goLastRow();

protected:
    // Column captions and the blank rows shown until the first query; display-only set-up and
    // the list colour `giGridColor`.
    void setupGrid(const QStringList &captions, qint32 blankRows = DesignRows);
    // The buttons ZemHomeBtn, ZemPgUpBtn, ZemUpBtn, ZemDnBtn, ZemPgDnBtn, ZemEndBtn, wired to
    // moveActiveRow, in that order for the window's layout.
    QList<QPushButton *> createNavigationButtons();

    // Shows the panel with the hourglass and empties the list (colours of the last load too).
    void beginLoad();
    // Appends a data row and returns its number; 0 once the list is full (stop reading then).
    qint32 addRow();
    void setCell(qint32 row, qint32 column, const QString &text,
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // Money and number cells are right-aligned.
    void setNumberCell(qint32 row, qint32 column, const QString &text);
    // A last row with these cells (from column 1) in red; nothing when the list is empty.
    void showTotalsRow(const QStringList &cells);
    // Ends the load. A failed read empties the list and says so; a list cut at MaxRows says so.
    void endLoad(bool readOk = true);

private:
    QTableWidget *vaSpread1;
    QLabel *DataLoadLbl;
    Kind m_kind;
    qint32 *m_openFlag;
    bool m_full = false;
};

// Opens a window modally unless the flag says it is open already; holds the flag at 1 while it
// runs. Returns false when it was open.
template<typename Window> bool openOnce(qint32 &openFlag, QWidget *parent)
{
    if (openFlag != 0)
        return false;
    openFlag = 1;
    showModal<Window>(parent);
    openFlag = 0;
    return true;
}

} // namespace zem::ui
