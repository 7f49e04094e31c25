#include "history/views/calendarfrm.h"

#include "app/common/ui.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace zem::ui;
using namespace zem::calendar;

namespace {

// Colours as the forms give them (&HBBGGRR).
constexpr quint32 ShownMonthBack = 0xC0FFFF; // RGB 255, 255, 192
constexpr quint32 SelectedBack = 0x80FFFF; // RGB 255, 255, 128
constexpr quint32 SundayText = 0x8080FF; // RGB 255, 128, 128
constexpr quint32 SaturdayText = 0xFF8080; // RGB 128, 128, 255
constexpr quint32 HolidayText = 0x0000FF; // RGB 255, 0, 0
constexpr quint32 SecondLineText = 0xC0C000; // RGB 0, 192, 192
constexpr quint32 MemoText = 0x808080;

// A frame fills its background from the window colour role.
void setFrameBack(QWidget *frame, quint32 bgr)
{
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, bgrColor(bgr));
    frame->setPalette(palette);
}

QLabel *cellLabel(QWidget *parent, const char *name, int index, int pointSize)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index));
    label->setFont(tillFont(pointSize));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

CalendarFrm::CalendarFrm(QWidget *parent)
    : ZemForm("CalendarFrm", QStringLiteral("달력"), parent)
{
    setFont(tillFont(12));
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    const QStringList headers {QStringLiteral("일 (日)"), QStringLiteral("월 (月)"),
        QStringLiteral("화 (火)"), QStringLiteral("수 (水)"), QStringLiteral("목 (木)"),
        QStringLiteral("금 (金)"), QStringLiteral("토 (土)")};
    for (int column = 0; column < 7; ++column) {
        auto *header = make<QLabel>(this, "Label1");
        header->setText(headers[column]);
        header->setAlignment(Qt::AlignCenter);
        if (column == 0)
            setForeColor(header, ColorRed);
        else if (column == 6)
            setForeColor(header, 0xFF0000);
        grid->addWidget(header, 0, column);
    }
    auto *gridFrame = make<QFrame>(this, "DayFme_0");
    for (int i = 1; i <= 42; ++i) {
        DayCell &cell = m_cells[size_t(i)];
        cell.frame = new QFrame(gridFrame);
        cell.frame->setObjectName(QStringLiteral("DayFme_%1").arg(i));
        cell.frame->setFrameShape(QFrame::Box);
        cell.frame->setAutoFillBackground(true);
        cell.frame->setMinimumSize(110, 86);
        cell.frame->installEventFilter(this);
        cell.day = cellLabel(cell.frame, "DayLbl", i, 16);
        cell.lunarMonth = cellLabel(cell.frame, "mMonLbl", i, 9);
        cell.lunarDay = cellLabel(cell.frame, "mDayLbl", i, 9);
        // Month and day side by side would read as one number (11 and 1 as "111").
        cell.lunarSeparator = cellLabel(cell.frame, "mSepLbl", i, 9);
        cell.lunarSeparator->setText(QStringLiteral("/"));
        cell.marker1 = cellLabel(cell.frame, "DayMo1Lbl", i, 9);
        cell.marker2 = cellLabel(cell.frame, "DayMo2Lbl", i, 9);
        cell.memo = cellLabel(cell.frame, "DayMo3Lbl", i, 9);
        setForeColor(cell.marker2, SecondLineText);
        setForeColor(cell.memo, MemoText);
        auto *top = new QHBoxLayout;
        top->addWidget(cell.day);
        top->addStretch(1);
        top->addWidget(cell.lunarMonth);
        top->addWidget(cell.lunarSeparator);
        top->addWidget(cell.lunarDay);
        auto *layout = new QVBoxLayout(cell.frame);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->setSpacing(0);
        layout->addLayout(top);
        layout->addWidget(cell.marker1);
        layout->addWidget(cell.marker2);
        layout->addWidget(cell.memo);
        grid->addWidget(cell.frame, (i - 1) / 7 + 1, (i - 1) % 7);
    }
    gridFrame->setLayout(grid);

    YearLbl = make<QLabel>(this, "YearLbl");
    MonLbl = make<QLabel>(this, "MonLbl");
    for (QLabel *label : {YearLbl, MonLbl})
        label->setFont(tillFont(20, true));
    NowTimeLbl = make<QLabel>(this, "NowTimeLbl");
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = make<QPushButton>(this, name);
        b->setText(caption);
        b->setMinimumHeight(44);
        return b;
    };
    FPrvCmd = button("FPrvCmd", QStringLiteral("<<"));
    PrvCmd = button("PrvCmd", QStringLiteral("<"));
    NxtCmd = button("NxtCmd", QStringLiteral(">"));
    FNxtCmd = button("FNxtCmd", QStringLiteral(">>"));
    ChtExitCmd = button("ChtExitCmd", QStringLiteral("종료"));
    dtpWork = make<QDateEdit>(this, "dtpWork");
    dtpWork->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpWork->setCalendarPopup(true);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    auto *title = new QHBoxLayout;
    title->addWidget(FPrvCmd);
    title->addWidget(PrvCmd);
    title->addStretch(1);
    title->addWidget(YearLbl);
    title->addWidget(new QLabel(QStringLiteral("년"), this));
    title->addWidget(MonLbl);
    title->addWidget(new QLabel(QStringLiteral("월"), this));
    title->addStretch(1);
    title->addWidget(NxtCmd);
    title->addWidget(FNxtCmd);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(dtpWork);
    bottom->addStretch(1);
    bottom->addWidget(NowTimeLbl);
    bottom->addWidget(ChtExitCmd);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addWidget(gridFrame, 1);
    layout->addLayout(bottom);
    fillWorkArea(this);

    connect(ChtExitCmd, &QPushButton::clicked, this, &CalendarFrm::ChtExitCmd_Click);
    connect(PrvCmd, &QPushButton::clicked, this, &CalendarFrm::PrvCmd_Click);
    connect(NxtCmd, &QPushButton::clicked, this, &CalendarFrm::NxtCmd_Click);
    connect(FPrvCmd, &QPushButton::clicked, this, &CalendarFrm::FPrvCmd_Click);
    connect(FNxtCmd, &QPushButton::clicked, this, &CalendarFrm::FNxtCmd_Click);
    connect(Timer1, &QTimer::timeout, this, &CalendarFrm::Timer1_Timer);
    Form_Load();
    connect(dtpWork, &QDateEdit::dateChanged, this, &CalendarFrm::dtpWork_CloseUp);
}

void CalendarFrm::Form_Load()
{
    const QDate today = zem::currentDateTime().date();
    SetDtpValue(dtpWork, qint16(today.year()), qint16(today.month()), qint16(today.day()));
    m_markers = OnOffLineSel == 1 ? CalendarLoadMarkers(MainCn) : QList<Marker>();
    m_shownYear = today.year();
    m_shownMonth = today.month();
    m_selected = {today.year(), today.month(), today.day()};
    CalendarPaintMonth();
    Timer1_Timer();
    Timer1->start(1000);
}

void CalendarFrm::Form_Unload()
{
    Timer1->stop();
}

void CalendarFrm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        ChtExitCmd_Click();
        return;
    }
    ZemForm::keyPressEvent(event);
}

bool CalendarFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 1; i <= 42; ++i) {
            if (watched == m_cells[size_t(i)].frame) {
                DayFme_Click(i);
                return true;
            }
        }
    }
    return ZemForm::eventFilter(watched, event);
}

void CalendarFrm::ChtExitCmd_Click()
{
    Unload();
}

void CalendarFrm::CalendarPaintMonth()
{
    YearLbl->setText(QString::number(m_shownYear));
    MonLbl->setText(QString::number(m_shownMonth));
    m_layout = monthCells(m_shownYear, m_shownMonth);
    // One read of the memos for all six weeks.
    const QHash<QString, QString> memos = OnOffLineSel == 1
        ? CalendarLoadMemos(MainCn, m_layout.front().date, m_layout.back().date)
        : QHash<QString, QString>();
    for (int i = 1; i <= 42; ++i) {
        const Cell &layout = m_layout[size_t(i - 1)];
        DayCell &cell = m_cells[size_t(i)];
        const LunarDate lunar = lunarOf(layout.date);
        cell.day->setText(QString::number(layout.date.day));
        cell.lunarMonth->setText(lunarMonthText(i, lunar));
        cell.lunarSeparator->setVisible(!cell.lunarMonth->text().isEmpty());
        cell.lunarDay->setText(QString::number(lunar.day));
        const MarkerLines markers = CalendarMatchMarkers(m_markers, layout.date, lunar);
        cell.marker1->setText(markers.first);
        cell.marker2->setText(markers.second);
        quint32 dayColour = layout.column == Column::Sunday ? SundayText
            : layout.column == Column::Saturday             ? SaturdayText
                                                            : ColorBlack;
        if (markers.holiday)
            dayColour = HolidayText;
        setForeColor(cell.day, dayColour);
        cell.memo->setText(memos.value(layout.date.text()));
    }
    paintBackgrounds();
}

void CalendarFrm::paintBackgrounds()
{
    for (int i = 1; i <= 42; ++i) {
        const Cell &layout = m_layout[size_t(i - 1)];
        quint32 back = layout.inShownMonth ? ShownMonthBack : ColorWhite;
        if (layout.date == m_selected)
            back = SelectedBack;
        setFrameBack(m_cells[size_t(i)].frame, back);
    }
}

void CalendarFrm::DayFme_Click(int index)
{
    if (index < 1 || index > 42)
        return;
    m_selected = m_layout[size_t(index - 1)].date;
    paintBackgrounds();
}

void CalendarFrm::moveMonth(QPushButton *button, int months)
{
    button->setEnabled(false);
    const int index = m_shownYear * 12 + (m_shownMonth - 1) + months;
    m_shownYear = index / 12;
    m_shownMonth = index % 12 + 1;
    CalendarPaintMonth();
    button->setEnabled(true);
}

void CalendarFrm::PrvCmd_Click()
{
    moveMonth(PrvCmd, -1);
}

void CalendarFrm::NxtCmd_Click()
{
    moveMonth(NxtCmd, 1);
}

void CalendarFrm::FPrvCmd_Click()
{
    moveMonth(FPrvCmd, -12);
}

void CalendarFrm::FNxtCmd_Click()
{
    moveMonth(FNxtCmd, 12);
}

void CalendarFrm::dtpWork_CloseUp()
{
    const QDate picked = dtpWork->date();
    m_shownYear = picked.year();
    m_shownMonth = picked.month();
    m_selected = {picked.year(), picked.month(), picked.day()};
    CalendarPaintMonth();
}

void CalendarFrm::Timer1_Timer()
{
    NowTimeLbl->setText(CalendarClockText(zem::currentDateTime().time()));
}

void openCalendarFrm(QWidget *parent)
{
    static bool busy = false;
    if (busy)
        return;
    busy = true;
    CalendarFrm window(parent);
    window.exec();
    busy = false;
}
