#include "sale/export/extprint.h"

#include "foundation/dates.h"

#include <QFile>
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
