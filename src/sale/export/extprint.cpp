#include "sale/export/extprint.h"

#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace {

// Millimetres on the page.
constexpr double TitleX = 65;
constexpr double TitleY = 14;
constexpr double CustomerY = 28;
constexpr double RuleTopY = 35;
constexpr double HeadingY = 38;
constexpr double RuleHeadingY = 45;
constexpr double FirstRowY = 48;
constexpr double RowStep = 5;
constexpr double RuleFootY = 275;
constexpr double FootY = 278;
constexpr double StampX = 160;
constexpr double RuleRight = 195;
constexpr double LineWidth = 0.3;
// Kept free between a cell and the next column.
constexpr double ColumnGap = 1;
// Room around the drawing on an A4 sheet: 7.5 + 195 + 7.5 across.
constexpr QMarginsF PageMargins(7.5, 5, 7.5, 5);

struct ReportColumn
{
    const char16_t *heading;
    double x;
    qint32 cellBytes; // right-aligned in that many bytes; 0 as it is
    qint32 headingBytes;
};

constexpr ReportColumn ReportColumns[] = {
    {u"일자", 0, 0, 0},
    {u"번호", 16, 0, 0},
    {u"Seq", 30, 4, 0},
    {u"바코드", 40, 0, 0},
    {u"상품명", 70, 0, 0},
    {u"규격", 110, 0, 0},
    {u"수량", 125, 10, 10},
    {u"단가", 140, 10, 10},
    {u"금액", 155, 10, 10},
    {u"판매금액", 175, 10, 10},
};

QString aligned(const QString &text, qint32 bytes)
{
    return bytes > 0 ? StrPadLB(text, bytes) : text;
}

// Up to the next column, the last one up to the right rule.
double columnRoom(qsizetype column)
{
    const qsizetype next = column + 1;
    if (next >= qsizetype(std::size(ReportColumns)))
        return RuleRight - ReportColumns[column].x;
    return ReportColumns[next].x - ColumnGap - ReportColumns[column].x;
}

zem::ReportPage startPage(qint32 pageNo)
{
    using zem::ReportText;
    zem::ReportPage page;
    page.texts.append({TitleX, TitleY, QStringLiteral("고 객  상 세  조 회"), ReportText::Title,
        RuleRight - TitleX});
    page.texts.append({0, CustomerY,
        QStringLiteral("[고  객] : ") + CurToStr(gcExtPrtCstNo, 0, 0) + QStringLiteral(" : ")
            + gsExtPrtCstName,
        ReportText::Body, RuleRight});
    for (qsizetype column = 0; column < qsizetype(std::size(ReportColumns)); ++column) {
        const ReportColumn &place = ReportColumns[column];
        page.texts.append({place.x, HeadingY,
            aligned(QString::fromUtf16(place.heading), place.headingBytes), ReportText::Body,
            columnRoom(column)});
    }
    page.texts.append({0, FootY, QStringLiteral("* Page : ") + QString::number(pageNo),
        ReportText::Body, StampX - ColumnGap});
    page.texts.append(
        {StampX, FootY, TodayYmd2() + u' ' + NowHms2(), ReportText::Body, RuleRight - StampX});
    for (const double y : {RuleTopY, RuleHeadingY, RuleFootY})
        page.lines.append(QLineF(0, y, RuleRight, y));
    return page;
}

QFont reportFont(zem::ReportText::Font font)
{
    QFont made;
    if (font == zem::ReportText::Title) {
        made.setFamilies({QStringLiteral("NanumMyeongjo"), QStringLiteral("Noto Serif CJK KR")});
        made.setStyleHint(QFont::Serif);
        made.setPointSize(20);
    } else {
        // Fixed width, a Hangul syllable as wide as two letters: the figures are padded
        // in bytes of the code page and must line up.
        made.setFamilies({QStringLiteral("NanumGothicCoding"), QStringLiteral("D2Coding"),
            QStringLiteral("Noto Sans Mono CJK KR")});
        made.setStyleHint(QFont::TypeWriter);
        made.setPointSize(10);
    }
    made.setBold(true);
    return made;
}

} // namespace

namespace zem {

QList<ReportPage> cstGodsReportPages(const ExtGrid &grid, bool firstPageOnly)
{
    QList<ReportPage> pages;
    double y = FirstRowY;
    for (qsizetype row = 0; row < grid.rows.size(); ++row) {
        const qsizetype onPage = row % ReportRowsPerPage;
        if (onPage == 0) {
            if (firstPageOnly && !pages.isEmpty())
                break;
            pages.append(startPage(qint32(pages.size() + 1)));
            y = FirstRowY;
        }
        for (qsizetype column = 0; column < qsizetype(std::size(ReportColumns)); ++column) {
            const ReportColumn &place = ReportColumns[column];
            pages.last().texts.append({place.x, y, aligned(grid.cell(row, column), place.cellBytes),
                ReportText::Body, columnRoom(column)});
        }
        y += RowStep;
    }
    return pages;
}

void setUpReportPrinter(QPrinter &printer)
{
    printer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, PageMargins, QPageLayout::Millimeter));
}

void drawReportPage(QPainter &painter, const ReportPage &page, double dotsPerMm)
{
    const QFont title = reportFont(ReportText::Title);
    const QFont body = reportFont(ReportText::Body);
    painter.setPen(QPen(Qt::black, LineWidth * dotsPerMm));
    for (const ReportText &text : page.texts) {
        painter.setFont(text.font == ReportText::Title ? title : body);
        // Measured on the device drawn on: the preview's screen font is not the printer's.
        const QFontMetricsF metrics(painter.font(), painter.device());
        // The position is the text's top left corner; drawText takes the baseline.
        const QPointF at(text.x * dotsPerMm, text.y * dotsPerMm + painter.fontMetrics().ascent());
        // As far right as it inks or advances, whichever is further.
        const double needs = qMax(
            metrics.horizontalAdvance(text.text), metrics.tightBoundingRect(text.text).right());
        const double room = text.width * dotsPerMm;
        if (room <= 0 || needs <= room) {
            painter.drawText(at, text.text);
            continue;
        }
        // Too wide for its column: narrower, whole and readable, rather than over the next.
        painter.save();
        painter.translate(at);
        painter.scale(room / needs, 1);
        painter.drawText(QPointF(0, 0), text.text);
        painter.restore();
    }
    for (const QLineF &line : page.lines)
        painter.drawLine(QLineF(line.p1() * dotsPerMm, line.p2() * dotsPerMm));
}

bool printReportPages(QPrinter &printer, const QList<ReportPage> &pages)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double dotsPerMm = printer.resolution() / 25.4;
    for (qsizetype number = 0; number < pages.size(); ++number) {
        if (number > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        drawReportPage(painter, pages.at(number), dotsPerMm);
    }
    return painter.end();
}

} // namespace zem

zem::ReportPrint ExtPrintCstGods(
    const zem::ExtGrid &grid, qint32 mode, const zem::ReportPreviewer &preview)
{
    const QList<zem::ReportPage> pages = zem::cstGodsReportPages(grid, mode != 0);
    if (pages.isEmpty())
        return zem::ReportPrint::Done;
    if (mode != 0) {
        if (preview)
            preview(pages);
        return zem::ReportPrint::Done;
    }
    // The system's default printer, else its first one; with none Qt falls back to a PDF
    // file, which nobody named here.
    QPrinter printer(QPrinter::HighResolution);
    if (printer.outputFormat() != QPrinter::NativeFormat) {
        qWarning("ExtPrintCstGods: no printer is set up");
        return zem::ReportPrint::NoPrinter;
    }
    zem::setUpReportPrinter(printer);
    if (!zem::printReportPages(printer, pages)) {
        qWarning("ExtPrintCstGods: the printer could not be started");
        return zem::ReportPrint::NotStarted;
    }
    return zem::ReportPrint::Done;
}
