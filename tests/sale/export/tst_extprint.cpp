#include "sale/export/extprint.h"

#include "foundation/dates.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A customer goods-detail grid of n lines: date, slip, line, barcode, name, spec,
// quantity, unit price, amount, sale amount.
zem::ExtGrid goodsGrid(int lines)
{
    zem::ExtGrid grid;
    for (const char16_t *title : {u"일자", u"번호", u"Seq", u"바코드", u"상품명", u"규격", u"수량",
             u"단가", u"금액", u"판매금액"})
        grid.columns.append({QString::fromUtf16(title)});
    for (int line = 1; line <= lines; ++line) {
        grid.rows.append({u"2026-12-01"_s, u"1001"_s, QString::number(line), u"8801234567890"_s,
            u"신라면"_s, u"5입"_s, u"2"_s, u"3,500"_s, u"7,000"_s, u"123,456,789,000"_s});
    }
    return grid;
}

// The texts of a page at one height, left to right.
QStringList textsAt(const zem::ReportPage &page, double y)
{
    QStringList texts;
    for (const zem::ReportText &text : page.texts) {
        if (text.y == y)
            texts.append(text.text);
    }
    return texts;
}

qsizetype rowsOn(const zem::ReportPage &page)
{
    qsizetype rows = 0;
    for (const zem::ReportText &text : page.texts) {
        if (text.x == 0 && text.y >= 48 && text.y < 275)
            ++rows;
    }
    return rows;
}

class CustomerReport : public testing::Test
{
protected:
    void SetUp() override
    {
        zem::setClockForTest(QDateTime(QDate(2026, 12, 12), QTime(10, 20, 30)));
        gcExtPrtCstNo = Money::fromInt(1234);
        gsExtPrtCstName = u"홍길동"_s;
    }
    void TearDown() override
    {
        zem::resetClockForTest();
        gcExtPrtCstNo = Money();
        gsExtPrtCstName.clear();
    }
};

} // namespace

TEST_F(CustomerReport, PageLayout)
{
    const QList<zem::ReportPage> pages = zem::cstGodsReportPages(goodsGrid(1));
    ASSERT_EQ(pages.size(), 1);
    const zem::ReportPage &page = pages.first();
    ASSERT_FALSE(page.texts.isEmpty());
    const zem::ReportText &title = page.texts.first();
    EXPECT_EQ(title.text, u"고 객  상 세  조 회"_s);
    EXPECT_EQ(title.font, zem::ReportText::Title);
    EXPECT_EQ(title.x, 65);
    EXPECT_EQ(title.y, 14);
    EXPECT_EQ(textsAt(page, 28), QStringList {u"[고  객] : 1234 : 홍길동"_s});
    EXPECT_EQ(textsAt(page, 38),
        (QStringList {u"일자"_s, u"번호"_s, u"Seq"_s, u"바코드"_s, u"상품명"_s, u"규격"_s,
            u"      수량"_s, u"      단가"_s, u"      금액"_s, u"  판매금액"_s}));
    // Line numbers right-aligned in 4 bytes, figures in 10, keeping the last 10 bytes.
    EXPECT_EQ(textsAt(page, 48),
        (QStringList {u"2026-12-01"_s, u"1001"_s, u"   1"_s, u"8801234567890"_s, u"신라면"_s,
            u"5입"_s, u"         2"_s, u"     3,500"_s, u"     7,000"_s, u"56,789,000"_s}));
    EXPECT_EQ(textsAt(page, 278), (QStringList {u"* Page : 1"_s, u"2026-12-12 10:20:30"_s}));
    EXPECT_EQ(page.lines,
        (QList<QLineF> {QLineF(0, 35, 195, 35), QLineF(0, 45, 195, 45), QLineF(0, 275, 195, 275)}));
}

TEST_F(CustomerReport, FortyFiveRowsAPage)
{
    EXPECT_TRUE(zem::cstGodsReportPages(goodsGrid(0)).isEmpty());
    const QList<zem::ReportPage> one = zem::cstGodsReportPages(goodsGrid(45));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(rowsOn(one.first()), 45);
    EXPECT_EQ(textsAt(one.first(), 48 + 44 * 5).value(2), u"  45"_s);

    const QList<zem::ReportPage> two = zem::cstGodsReportPages(goodsGrid(46));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(rowsOn(two.at(1)), 1);
    EXPECT_EQ(textsAt(two.at(1), 48).value(2), u"  46"_s);
    EXPECT_EQ(textsAt(two.at(1), 38), textsAt(two.at(0), 38));
    EXPECT_EQ(textsAt(two.at(1), 278).value(0), u"* Page : 2"_s);

    const QList<zem::ReportPage> preview = zem::cstGodsReportPages(goodsGrid(100), true);
    ASSERT_EQ(preview.size(), 1);
    EXPECT_EQ(rowsOn(preview.first()), 45);
}

// The preview shows the first page only; a grid without rows shows nothing.
TEST_F(CustomerReport, PreviewShowsTheFirstPage)
{
    QList<QList<zem::ReportPage>> shown;
    const auto preview = [&shown](const QList<zem::ReportPage> &pages) { shown.append(pages); };
    EXPECT_EQ(ExtPrintCstGods(goodsGrid(0), 1, preview), zem::ReportPrint::Done);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(ExtPrintCstGods(goodsGrid(50), 1, preview), zem::ReportPrint::Done);
    ASSERT_EQ(shown.size(), 1);
    ASSERT_EQ(shown.first().size(), 1);
    EXPECT_EQ(rowsOn(shown.first().first()), 45);
}

// Printed into a PDF file: one A4 sheet for each page of the layout.
TEST_F(CustomerReport, PrintsEveryPageOnA4)
{
    QTemporaryDir dir;
    const std::pair<int, int> cases[] = {{1, 1}, {45, 1}, {46, 2}, {91, 3}};
    for (const auto &[lines, sheets] : cases) {
        const QString file = dir.filePath(u"report%1.pdf"_s.arg(lines));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        zem::setUpReportPrinter(printer);
        ASSERT_TRUE(zem::printReportPages(printer, zem::cstGodsReportPages(goodsGrid(lines))));

        QFile pdf(file);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        const QRegularExpression page(u"/Type\\s*/Page\\b(?!s)"_s);
        EXPECT_EQ(QString::fromLatin1(bytes).count(page), sheets) << lines;
        const QRegularExpression a4(u"/MediaBox\\s*\\[0 0 595(\\.0+)? 842(\\.0+)?\\]"_s);
        EXPECT_TRUE(QString::fromLatin1(bytes).contains(a4)) << lines;
    }
}

namespace {

// The longest texts the customer history's grid shows in the report's columns: a date, a
// slip number of ten digits, a line number (a slip row's mark), a supplier's name of 30
// bytes in the barcode column, a goods name of 36 bytes (18 syllables), a spec of 20 bytes
// and figures of 10 bytes.
const QStringList LongestCells = {u"2026-12-01"_s, u"2147483647"_s, u"전표"_s,
    u"대한민국농수산물도매유통센터점"_s, u"프리미엄유기농국산콩두부가득한맛김치"_s,
    u"대용량가족형묶음포장"_s, u"99,999,999"_s, u"99,999,999"_s, u"99,999,999"_s,
    u"99,999,999"_s};
// Millimetres: each column's X, then the right rule.
const double ColumnX[] = {0, 16, 30, 40, 70, 110, 125, 140, 155, 175, 195};
constexpr double FirstRowY = 48;
constexpr double RowStep = 5;

// A page's rows drawn as the printer (600 dpi) or the preview window draws them (1000 dots
// for 297 mm on the screen's resolution): the strip of the page from 45 mm down.
struct Surface
{
    const char *name;
    int dotsPerInch; // of the image, which sets the fonts' size in dots
    double dotsPerMm; // the page's scale
};
const Surface Surfaces[] = {{"print", 600, 600 / 25.4}, {"preview", 96, 1000 / 297.0}};
constexpr double ImageTop = 45;

QImage drawn(const zem::ReportPage &page, const Surface &surface)
{
    QImage image(int(200 * surface.dotsPerMm), int(20 * surface.dotsPerMm), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(surface.dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(surface.dotsPerInch / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, -ImageTop * surface.dotsPerMm);
    zem::drawReportPage(painter, page, surface.dotsPerMm);
    return image;
}

// The dot columns that hold ink between the millimetres from and to, in a row's band: the
// first and last, or -1 for none.
std::pair<int, int> inkBetween(
    const QImage &image, const Surface &surface, int row, double from, double to)
{
    const auto dots = [&surface](double mm) { return int(mm * surface.dotsPerMm); };
    const int top = dots(FirstRowY + row * RowStep - 0.5 - ImageTop);
    const int bottom = qMin(dots(FirstRowY + (row + 1) * RowStep - 0.2 - ImageTop), image.height());
    int first = -1;
    int last = -1;
    for (int x = qMax(dots(from), 0); x < qMin(dots(to), image.width()); ++x) {
        for (int y = top; y < bottom; ++y) {
            if (qGray(image.pixel(x, y)) < 200) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

// A cell too wide for its column is drawn narrower, whole, inside its column: the goods name
// of 18 syllables stops short of the spec, each other cell short of the next column, and
// each still reaches across its room. Measured with the font the report really gets.
TEST_F(CustomerReport, EveryCellStaysInItsColumnWhole)
{
    for (const Surface &surface : Surfaces) {
        SCOPED_TRACE(surface.name);
        const auto mm = [&surface](int dot) { return dot / surface.dotsPerMm; };
        for (int column = 0; column < 10; ++column) {
            SCOPED_TRACE(column);
            // The cell alone in its row: its ink is its own.
            zem::ExtGrid grid = goodsGrid(0);
            QStringList cells(10);
            cells[column] = LongestCells.at(column);
            grid.rows.append(cells);
            zem::ReportPage page = zem::cstGodsReportPages(grid).value(0);
            const double limit = column == 9 ? ColumnX[10] : ColumnX[column + 1] - 1;
            qsizetype at = -1;
            for (qsizetype i = 0; i < page.texts.size(); ++i) {
                if (page.texts.at(i).y == FirstRowY && page.texts.at(i).x == ColumnX[column])
                    at = i;
            }
            ASSERT_GE(at, 0);
            EXPECT_DOUBLE_EQ(page.texts.at(at).x + page.texts.at(at).width, limit);
            const auto [left, right] = inkBetween(drawn(page, surface), surface, 0, 0, 200);
            // As the text runs without a limit.
            page.texts[at].width = 0;
            const auto [wholeLeft, wholeRight] = inkBetween(drawn(page, surface), surface, 0, 0, 200);
            ASSERT_GE(left, 0) << "nothing drawn";
            // Narrower, its left side bearing too; a dot of smoothing either way.
            EXPECT_GE(left, int(ColumnX[column] * surface.dotsPerMm) - 1) << "starts before";
            EXPECT_LE(left, wholeLeft + 1) << "starts later";
            EXPECT_LT(mm(right), (limit + ColumnX[column + 1]) / 2)
                << "runs to " << mm(right) << " mm, the next column starts at "
                << ColumnX[column + 1];
            EXPECT_GT(mm(right), qMin(mm(wholeRight), limit) - 1)
                << "narrower than its room needs: " << mm(right) << " mm";
        }
    }
}

// The whole row of longest cells, once with the spec empty: nothing falls into the gap before
// a column, and the spec's room stays blank after the goods name.
TEST_F(CustomerReport, TheLongestRowLeavesEachColumnItsRoom)
{
    zem::ExtGrid grid = goodsGrid(0);
    QStringList noSpec = LongestCells;
    noSpec[5].clear();
    grid.rows = {noSpec, LongestCells};
    const zem::ReportPage page = zem::cstGodsReportPages(grid).value(0);
    for (const Surface &surface : Surfaces) {
        SCOPED_TRACE(surface.name);
        const QImage image = drawn(page, surface);
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(row);
            for (int column = 1; column < 10; ++column) {
                EXPECT_EQ(inkBetween(image, surface, row, ColumnX[column] - 0.5,
                              ColumnX[column] - 0.1)
                              .first,
                    -1) << "ink just left of " << ColumnX[column] << " mm";
            }
            EXPECT_GE(inkBetween(image, surface, row, ColumnX[5] - 3, ColumnX[5] - 1).first, 0)
                << "the goods name does not reach its room's end";
        }
        EXPECT_EQ(inkBetween(image, surface, 0, ColumnX[5] - 0.5, ColumnX[6]).first, -1)
            << "ink in the empty spec's room";
    }
}
