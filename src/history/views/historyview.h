#pragma once

#include "desktop/commandguard.h"
#include "app/common/zemlistform.h"
#include "history/logic/saleslists.h"

class QDateEdit;
class QLabel;
class QPushButton;

namespace zem::history {

// The frame of the five sales history views: the day picker `DTPicker1`, the
// title, the view and exit buttons, the navigation buttons and, for the slip
// views, the receipt button. The list is read only when `ZemViewBtn` is
// pressed, for the day the picker shows then.
class HistoryView : public zem::ui::ZemListForm
{
    Q_OBJECT
public:
    HistoryView(const char *name, const QString &caption, qint32 *openFlag,
        const QStringList &captions, bool withReceipt, QWidget *parent);

    void Form_Load();
    void ZemViewBtn_Click();
    // Receipt reprint of the slip in the active row (slip views only).
    void ZemPrintBtn_Click();

    // The day of the last query; the date text is empty until the first one.
    qint32 year() const { return m_year; }
    qint32 month() const { return m_month; }
    qint32 day() const { return m_day; }
    const QString &dateText() const { return m_dateText; }

protected:
    // The window's list for the day of the last ZemViewBtn.
    virtual ListResult query() = 0;
    // The slip number behind an active row, 0 when the row has none (slip views
    // only).
    virtual qint32 slipNumberOfRow(qint32 row) const;
    // Columns shown right-aligned (1-based).
    void setNumberColumns(const QList<int> &columns) { m_numberColumns = columns; }

private:
    void showList(const ListResult &list);
    qint32 askYesNo(const QString &question);

    QDateEdit *DTPicker1;
    QLabel *TitleLbl;
    QPushButton *ZemViewBtn;
    QPushButton *ZemExitBtn;
    QPushButton *ZemPrintBtn = nullptr;
    QList<int> m_numberColumns;
    qint32 m_year = 0;
    qint32 m_month = 0;
    qint32 m_day = 0;
    QString m_dateText;
    // One button's work at a time.
    zem::ui::CommandGuard m_commandGuard;
};

} // namespace zem::history
