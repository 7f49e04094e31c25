/*
 * Exports small grids, tab-separated text and a query's records to a workbook in a temporary
 * folder, then reads the result back and compares cell values, formats, column widths and file
 * permissions. Reading back goes through the unzip tool, which must be installed: the shared
 * strings and the styles are parsed into lists first, because the sheet's cells refer to both by
 * index. A test that exports twice writes over its own first file, since the path stays the same
 * within a test.
 */
#include "sale/export/extexcel.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// One part of the .xlsx file (a zip), read back with the unzip tool. A workbook without
// texts has no shared strings: that part may be missing.
QByteArray zipPart(const QString &file, const QString &part, bool mayBeMissing = false)
{
    constexpr int NoSuchPart = 11;
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, file, part});
    const bool finished = unzip.waitForFinished(30000);
    // Must come before the general check below, which would report exit code 11 as a failure. A
    // part that is required falls through to that check.
    if (finished && mayBeMissing && unzip.exitCode() == NoSuchPart)
        return {};
    // Also covers a tool that could not be started, as waitForFinished is false then too.
    // ADD_FAILURE is used because an ASSERT cannot return from a function with a result; the
    // caller goes on with empty bytes and the test still fails.
    if (!finished || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0) {
        ADD_FAILURE() << "unzip " << part.toStdString() << ": "
                      << unzip.readAllStandardError().toStdString();
        return {};
    }
    return unzip.readAllStandardOutput();
}

// A cell as the sheet stores it: its text (a shared string resolved) or number, and how
// it is drawn.
struct Cell
{
    QString value;
    // Decided when the cell's element is read, before its value, because it tells how the value is
    // to be understood.
    bool number = false;
    QString fill; // "FFB3CCF4", or empty for none
    QString horizontal;
    QString vertical;
    // Judged by the left edge alone; the other three sides are not looked at.
    bool thinBorder = false;
};

struct Workbook
{
    // Holds an entry for a cell the sheet writes even if it is empty, so contains() tells an empty
    // cell from an absent one, which value() does not.
    QMap<QString, Cell> cells; // by reference: "A1"
    QMap<int, double> widths; // by column, 1 for A
};

// One entry of the style table's cellXfs; its place in the list is the number a cell gives in its
// "s" attribute.
struct CellFormat
{
    QString fill;
    QString horizontal;
    QString vertical;
    bool thinBorder = false;
};

// An absent attribute gives an empty text, and toInt() makes that 0: a cell without "s" gets
// format 0.
QString attribute(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributes.value(QLatin1StringView(name)).toString();
}

QStringList sharedStrings(const QByteArray &xml)
{
    QStringList texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // The entry is added at the si element, not at its text, so an empty string still takes
        // its index. A string split into runs "ab" and "c" becomes one entry "abc"; counting the
        // runs would shift the later indexes.
        if (reader.isStartElement() && reader.name() == u"si")
            texts.append(QString());
        else if (reader.isStartElement() && reader.name() == u"t")
            texts.last() += reader.readElementText();
    }
    return texts;
}

// Reads the styles in one pass. This relies on fills and borders standing before cellXfs, as the
// format orders them: an xf names both by index, and an index not yet read would give no fill and
// no border.
QList<CellFormat> cellFormats(const QByteArray &xml)
{
    QStringList fills;
    QList<bool> thinBorders;
    QList<CellFormat> formats;
    // The enclosing list last entered. cellStyleXfs holds xf elements too; counting those would
    // shift the indexes that the cells use.
    QString section;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // A view into the reader, valid until the next readNext(), which is why section takes a
        // copy.
        const auto name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == u"fills" || name == u"borders" || name == u"cellXfs" || name == u"cellStyleXfs")
            section = name.toString();
        else if (name == u"fill")
            fills.append(QString());
        else if (name == u"fgColor" && section == u"fills")
            fills.last() = attribute(attributes, "rgb");
        else if (name == u"border")
            thinBorders.append(false);
        else if (name == u"left" && section == u"borders")
            thinBorders.last() = attribute(attributes, "style") == u"thin";
        else if (name == u"xf" && section == u"cellXfs")
            formats.append(
                CellFormat {fills.value(attribute(attributes, "fillId").toInt()), QString(),
                    QString(), thinBorders.value(attribute(attributes, "borderId").toInt())});
        else if (name == u"alignment" && section == u"cellXfs") {
            // The alignment is a child of its xf, so it belongs to the format appended last.
            formats.last().horizontal = attribute(attributes, "horizontal");
            formats.last().vertical = attribute(attributes, "vertical");
        }
    }
    return formats;
}

// Joins the three parts. A cell with r="A1", t="s" and the value 0 gets the first shared string;
// one with r="D2", no "t" and the value 1234 is the number 1234. Broken or empty XML ends the loop
// early and leaves the cells read so far.
Workbook readWorkbook(const QString &file)
{
    const QStringList strings = sharedStrings(zipPart(file, u"xl/sharedStrings.xml"_s, true));
    const QList<CellFormat> formats = cellFormats(zipPart(file, u"xl/styles.xml"_s));
    Workbook book;
    QXmlStreamReader reader(zipPart(file, u"xl/worksheets/sheet1.xml"_s));
    // Kept across turns of the loop: the value element comes after its cell element and does not
    // repeat the reference.
    QString reference;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"col") {
            // One col element can cover a range: min 3 and max 4 set the width of both C and D.
            for (int column = attribute(attributes, "min").toInt();
                 column <= attribute(attributes, "max").toInt(); ++column)
                book.widths[column] = attribute(attributes, "width").toDouble();
        } else if (reader.name() == u"c") {
            reference = attribute(attributes, "r");
            Cell &cell = book.cells[reference];
            const CellFormat format = formats.value(attribute(attributes, "s").toInt());
            cell.fill = format.fill;
            cell.horizontal = format.horizontal;
            cell.vertical = format.vertical;
            cell.thinBorder = format.thinBorder;
            // A "t" attribute of whatever kind counts as text, and its value is then looked up as
            // a shared string index.
            cell.number = !attributes.hasAttribute(QLatin1StringView("t"));
        } else if (reader.name() == u"v") {
            Cell &cell = book.cells[reference];
            const QString value = reader.readElementText();
            cell.value = cell.number ? value : strings.value(value.toInt());
        }
    }
    return book;
}

// googletest builds a new fixture for each test, so a test starts with an empty folder, and the
// folder goes with the fixture.
class ExcelExport : public testing::Test
{
protected:
    QString path() const { return m_dir.filePath(u"list.xlsx"_s); }

    QTemporaryDir m_dir;
};

// The customer goods-detail grid in small: a hidden column, figures with separators, a
// text that only looks like a number.
zem::ExtGrid sampleGrid()
{
    zem::ExtGrid grid;
    // The third value hides a column, the fourth marks it as holding figures. Only the last column
    // is marked, so "12-34" stands in a text column.
    grid.columns = {{u"일자"_s, Qt::AlignHCenter}, {u"숨김"_s, Qt::AlignLeft, true},
        {u"상품명"_s, Qt::AlignLeft}, {u"금액"_s, Qt::AlignRight, false, true}};
    grid.rows = {{u"2026-12-01"_s, u"x"_s, u" 신라면 멀티팩 "_s, u"1,234"_s},
        {u"2026-12-02"_s, u"y"_s, u"12-34"_s, u"-500"_s}};
    return grid;
}

} // namespace

TEST_F(ExcelExport, GridGoesOverWithNumbersInModeOne)
{
    ASSERT_TRUE(ExtExcelExport(sampleGrid(), 1, path()));
    const Workbook book = readWorkbook(path());

    const std::tuple<const char *, const char16_t *, bool> cells[] = {
        {"A1", u"일자", false},
        {"C1", u"상품명", false},
        {"A2", u"2026-12-01", false},
        {"C2", u"신라면 멀티팩", false}, // trimmed
        {"D2", u"1234", true},
        {"C3", u"12-34", false}, // a minus inside is no number
        {"D3", u"-500", true},
    };
    for (const auto &[reference, value, number] : cells) {
        const Cell cell = book.cells.value(QString::fromLatin1(reference));
        EXPECT_EQ(cell.value, QString::fromUtf16(value)) << reference;
        EXPECT_EQ(cell.number, number) << reference;
    }
    // The hidden column keeps its place, empty but bordered; nothing beyond the grid.
    for (const char *reference : {"B1", "B2", "B3"}) {
        // A cell missing from the sheet would also read as empty; the border check is what proves
        // that it was written.
        const Cell cell = book.cells.value(QString::fromLatin1(reference));
        EXPECT_TRUE(cell.value.isEmpty()) << reference;
        EXPECT_TRUE(cell.thinBorder) << reference;
    }
    // Four columns and a heading over two rows fill A1 to D3, so E1 and A4 are the first cells
    // outside.
    EXPECT_FALSE(book.cells.contains(u"E1"_s));
    EXPECT_FALSE(book.cells.contains(u"A4"_s));
}

// Number mode goes by what a column holds, not by how a cell looks: codes stay text with
// every digit, figures become numbers.
TEST_F(ExcelExport, CodeColumnsStayTextInModeOne)
{
    zem::ExtGrid grid;
    // The second column is right-aligned but not marked as figures: alignment alone must not turn
    // its "12" into a number.
    grid.columns = {{u"일자"_s}, {u"번호"_s, Qt::AlignRight}, {u"바코드"_s},
        {u"수량"_s, Qt::AlignRight, false, true}, {u"금액"_s, Qt::AlignRight, false, true}};
    grid.rows = {{u"20240305"_s, u"12"_s, u"8801234567890"_s, u"2"_s, u"1,500"_s},
        {u"20240305"_s, u"12"_s, u"0012345"_s, u"-1"_s, u"전표"_s}};
    ASSERT_TRUE(ExtExcelExport(grid, 1, path()));
    const Workbook book = readWorkbook(path());
    const std::tuple<const char *, const char16_t *, bool> cells[] = {
        {"A2", u"20240305", false},
        {"B2", u"12", false},
        {"C2", u"8801234567890", false},
        {"C3", u"0012345", false}, // leading zeros kept
        {"D2", u"2", true},
        {"D3", u"-1", true},
        {"E2", u"1500", true},
        {"E3", u"전표", false}, // no number in a figure column stays text
    };
    for (const auto &[reference, value, number] : cells) {
        const Cell cell = book.cells.value(QString::fromLatin1(reference));
        EXPECT_EQ(cell.value, QString::fromUtf16(value)) << reference;
        EXPECT_EQ(cell.number, number) << reference;
    }
}

TEST_F(ExcelExport, GridInModeZeroIsAllText)
{
    ASSERT_TRUE(ExtExcelExport(sampleGrid(), 0, path()));
    const Workbook book = readWorkbook(path());
    // The separator stays, where mode 1 gives 1234 for the same cell.
    EXPECT_EQ(book.cells.value(u"D2"_s).value, u"1,234"_s);
    EXPECT_FALSE(book.cells.value(u"D2"_s).number);
    EXPECT_FALSE(book.cells.value(u"D3"_s).number);
}

TEST_F(ExcelExport, GridSheetIsFormatted)
{
    ASSERT_TRUE(ExtExcelExport(sampleGrid(), 1, path()));
    const Workbook book = readWorkbook(path());
    // D1 heads a right-aligned column, so its centring shows that headings do not follow their
    // column.
    for (const char *reference : {"A1", "D1"}) {
        const Cell heading = book.cells.value(QString::fromLatin1(reference));
        EXPECT_EQ(heading.fill, u"FFB3CCF4"_s) << reference;
        EXPECT_EQ(heading.horizontal, u"center"_s) << reference;
        EXPECT_EQ(heading.vertical, u"center"_s) << reference;
        EXPECT_TRUE(heading.thinBorder) << reference;
    }
    // Data cells align as their grid column; none is coloured.
    const std::pair<const char *, const char *> alignments[]
        = {{"A2", "center"}, {"C2", "left"}, {"D3", "right"}};
    for (const auto &[reference, horizontal] : alignments) {
        const Cell cell = book.cells.value(QString::fromLatin1(reference));
        EXPECT_EQ(cell.horizontal, QString::fromLatin1(horizontal)) << reference;
        EXPECT_EQ(cell.vertical, u"center"_s) << reference;
        EXPECT_TRUE(cell.fill.isEmpty()) << reference;
        EXPECT_TRUE(cell.thinBorder) << reference;
    }
    // Each column fits its longest text, Hangul counted double; the empty one is left be.
    EXPECT_GT(book.widths.value(3), book.widths.value(1));
    // "신라면 멀티팩" counts six syllables twice and one space: 13. The dates in column A need 10.
    EXPECT_GE(book.widths.value(3), 13.0);
    EXPECT_FALSE(book.widths.contains(2));
}

TEST_F(ExcelExport, GridWithoutRowsOrColumnsGivesAnEmptySheet)
{
    zem::ExtGrid noRows = sampleGrid();
    noRows.rows.clear();
    zem::ExtGrid noColumns = sampleGrid();
    noColumns.columns.clear();
    for (const zem::ExtGrid &grid : {noRows, noColumns}) {
        ASSERT_TRUE(ExtExcelExport(grid, 1, path()));
        // An unreadable sheet would give no cells either, but zipPart has then already failed the
        // test. Without rows even the headings are left out.
        EXPECT_TRUE(readWorkbook(path()).cells.isEmpty());
    }
}

TEST_F(ExcelExport, TextRowsFollowTheFirstRowsWidth)
{
    // 27 cells carry the row past Z, so the two-letter reference AA is tried too.
    QStringList first;
    for (int cell = 1; cell <= 27; ++cell)
        first.append(QString::number(cell));
    // Tabs part the cells and carriage returns the rows: 27 cells, then 28, then 2. The 28th is
    // dropped, and the short row is not filled up.
    const QString text = first.join(u'\t') + u'\r' + first.join(u'\t') + u"\t28\r"_s + u"a\tb"_s;
    ASSERT_TRUE(ExtExcelExport(text, path()));
    const Workbook book = readWorkbook(path());
    EXPECT_EQ(book.cells.value(u"Z1"_s).value, u"26"_s);
    EXPECT_EQ(book.cells.value(u"AA1"_s).value, u"27"_s);
    EXPECT_FALSE(book.cells.value(u"AA1"_s).number); // every cell as text
    EXPECT_EQ(book.cells.value(u"AA2"_s).value, u"27"_s);
    EXPECT_FALSE(book.cells.contains(u"AB2"_s));
    EXPECT_EQ(book.cells.value(u"B3"_s).value, u"b"_s);
    EXPECT_FALSE(book.cells.contains(u"C3"_s));
}

TEST_F(ExcelExport, RecordsComeUnderTheirFieldNames)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"excel"_s);
        db.setDatabaseName(u":memory:"_s);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(u"CREATE TABLE Goods (GcdName text, GcdMech numeric)"_s));
        ASSERT_TRUE(query.exec(u"INSERT INTO Goods VALUES ('우유', 1500), ('빵', NULL)"_s));
        // SQLite sorts NULL below other values, so descending order puts the record without a
        // figure last, in row 3.
        ASSERT_TRUE(query.exec(u"SELECT GcdName, GcdMech FROM Goods ORDER BY GcdMech DESC"_s));
        ASSERT_TRUE(ExtExcelExport(query, path()));
    }
    // Comes after the block, because the query and the connection handle must be gone before Qt
    // can remove the connection cleanly.
    QSqlDatabase::removeDatabase(u"excel"_s);
    const Workbook book = readWorkbook(path());
    EXPECT_EQ(book.cells.value(u"A1"_s).value, u"GcdName"_s);
    EXPECT_EQ(book.cells.value(u"B1"_s).value, u"GcdMech"_s);
    EXPECT_EQ(book.cells.value(u"A2"_s).value, u"우유"_s);
    EXPECT_EQ(book.cells.value(u"B2"_s).value, u"1500"_s);
    EXPECT_EQ(book.cells.value(u"A3"_s).value, u"빵"_s);
    EXPECT_TRUE(book.cells.value(u"B3"_s).value.isEmpty());
}

TEST_F(ExcelExport, UnwritableFileIsReported)
{
    // A missing folder stops the write even for root, whom a read-only folder would not.
    EXPECT_FALSE(ExtExcelExport(sampleGrid(), 1, m_dir.filePath(u"no/such/folder/list.xlsx"_s)));
}

// The file holds customer data: its owner's only, new or written over one that others could
// read, whatever the process's umask.
TEST_F(ExcelExport, FileIsTheOwnersOnly)
{
    // With a umask of 0 nothing is taken off the mode the export asks for, so 0600 must come from
    // the export itself. The umask belongs to the whole process; the guard restores it even when
    // an ASSERT leaves early.
    const mode_t umaskBefore = ::umask(0);
    const auto restoreUmask = qScopeGuard([&] { ::umask(umaskBefore); });
    const auto mode = [this] {
        struct stat info {};
        // A failed stat gives 0, which never equals 0600, so a missing file fails the check.
        return ::stat(QFile::encodeName(path()).constData(), &info) == 0 ? info.st_mode & 0777
                                                                        : 0;
    };
    const QString text = u"이름\t전화\r김고객\t010"_s;
    ASSERT_TRUE(ExtExcelExport(text, path()));
    EXPECT_EQ(mode(), 0600u);
    // Opens the file to other readers, so that the second export has to narrow an existing file's
    // mode.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    ASSERT_TRUE(ExtExcelExport(sampleGrid(), 0, path()));
    EXPECT_EQ(mode(), 0600u);
    // The text export filled two columns only, so a heading in C1 proves that the second export
    // replaced the content.
    EXPECT_EQ(readWorkbook(path()).cells.value(u"C1"_s).value, u"상품명"_s);
}
