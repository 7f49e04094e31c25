#include "sale/export/extexcel.h"

#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

// Sheet colours and widths.
constexpr lxw_color_t HeadingColour = 0xB3CCF4; // red 179, green 204, blue 244
constexpr double WidthMargin = 2.0;
constexpr double WidestColumn = 255.0; // the spreadsheet's own limit

// A cell on its way to the sheet: a text, or a number when numeric is set.
struct SheetCell
{
    QString text;
    bool numeric = false;
    double number = 0.0;
};

using SheetRow = QList<SheetCell>;

// One workbook with one sheet, closed (and so written) by close(). The file holds customer
// data: it is the owner's only before a byte goes in, and the library's scratch files stay
// in its folder rather than the system's temporary one.
class Sheet
{
public:
    explicit Sheet(const QString &path)
        : m_path(path)
        , m_scratch(QFile::encodeName(QFileInfo(path).absolutePath()))
        , m_book(open())
        , m_sheet(m_book ? workbook_add_worksheet(m_book, nullptr) : nullptr)
    {
    }
    ~Sheet()
    {
        if (m_book)
            (void)close();
    }
    Sheet(const Sheet &) = delete;
    Sheet &operator=(const Sheet &) = delete;

    bool isOpen() const { return m_sheet != nullptr; }

    lxw_format *format(bool heading, Qt::Alignment alignment)
    {
        lxw_format *format = workbook_add_format(m_book);
        format_set_border(format, LXW_BORDER_THIN);
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        if (heading)
            format_set_bg_color(format, HeadingColour);
        if (heading || alignment & Qt::AlignHCenter)
            format_set_align(format, LXW_ALIGN_CENTER);
        else if (alignment & Qt::AlignRight)
            format_set_align(format, LXW_ALIGN_RIGHT);
        else
            format_set_align(format, LXW_ALIGN_LEFT);
        return format;
    }

    // Writes the row's cells from column A; an empty text with a format still gets its
    // cell, so that its border shows.
    void write(lxw_row_t row, const SheetRow &cells, const QList<lxw_format *> &formats = {})
    {
        for (qsizetype column = 0; column < cells.size(); ++column) {
            const SheetCell &cell = cells.at(column);
            lxw_format *format = formats.value(column);
            const auto col = lxw_col_t(column);
            if (cell.numeric)
                worksheet_write_number(m_sheet, row, col, cell.number, format);
            else if (cell.text.isEmpty())
                worksheet_write_blank(m_sheet, row, col, format);
            else
                worksheet_write_string(m_sheet, row, col, cell.text.toUtf8().constData(), format);
        }
    }

    void setWidth(qsizetype column, double width)
    {
        worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
    }

    bool close()
    {
        if (!m_book)
            return false;
        // Made before the library opens it for writing, which keeps an existing file's mode.
        if (!zem::createPrivateFile(m_path)) {
            lxw_workbook_free(m_book);
            m_book = nullptr;
            return false;
        }
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        constexpr auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        return error == LXW_NO_ERROR && !(QFile::permissions(m_path) & others);
    }

private:
    lxw_workbook *open()
    {
        lxw_workbook_options options {};
        options.tmpdir = m_scratch.data();
        return workbook_new_opt(QFile::encodeName(m_path).constData(), &options);
    }

    QString m_path;
    QByteArray m_scratch;
    lxw_workbook *m_book;
    lxw_worksheet *m_sheet;
};

SheetRow textRow(const QStringList &texts)
{
    SheetRow row;
    row.reserve(texts.size());
    for (const QString &text : texts)
        row.append({text});
    return row;
}

// Rows at carriage returns, cells at tabs; every row cut to the cells of the first.
QList<QStringList> splitRows(const QString &text)
{
    QList<QStringList> rows;
    for (const QString &line : text.split(QChar(13)))
        rows.append(line.split(QChar(9)));
    const qsizetype width = rows.first().size();
    for (QStringList &row : rows)
        row = row.mid(0, width);
    return rows;
}

bool writeTextRows(const QString &path, const QList<QStringList> &rows)
{
    Sheet sheet(path);
    if (!sheet.isOpen())
        return false;
    for (qsizetype row = 0; row < rows.size(); ++row)
        sheet.write(lxw_row_t(row), textRow(rows.at(row)));
    return sheet.close();
}

} // namespace

bool ExtExcelExport(const zem::ExtGrid &grid, qint32 mode, const QString &path)
{
    Sheet sheet(path);
    if (!sheet.isOpen())
        return false;
    const qsizetype columns = grid.columns.size();
    if (columns < 1 || grid.rows.isEmpty())
        return sheet.close();

    QList<lxw_format *> headingFormats;
    QList<lxw_format *> dataFormats;
    for (const zem::ExtGridColumn &column : grid.columns) {
        headingFormats.append(sheet.format(true, column.alignment));
        dataFormats.append(sheet.format(false, column.alignment));
    }
    QList<qint32> widths(columns, 0);
    // Row 0 is the grid's heading row, then its rows.
    for (qsizetype row = 0; row <= grid.rows.size(); ++row) {
        SheetRow cells(columns);
        for (qsizetype column = 0; column < columns; ++column) {
            const zem::ExtGridColumn &gridColumn = grid.columns.at(column);
            if (gridColumn.hidden)
                continue;
            SheetCell &cell = cells[column];
            cell.text = StrTrim(row == 0 ? gridColumn.title : grid.cell(row - 1, column));
            if (mode == 1 && row > 0 && gridColumn.figures && IsNumStr(cell.text, 0)) {
                cell.numeric = true;
                cell.number = CalcStrToCur(cell.text).toDouble();
            }
            widths[column] = std::max(widths[column], StrLenB(cell.text));
        }
        sheet.write(lxw_row_t(row), cells, row == 0 ? headingFormats : dataFormats);
    }
    // An empty column keeps the sheet's usual width.
    for (qsizetype column = 0; column < columns; ++column) {
        if (widths.at(column) > 0)
            sheet.setWidth(column, std::min(widths.at(column) + WidthMargin, WidestColumn));
    }
    return sheet.close();
}

bool ExtExcelExport(const QString &text, const QString &path)
{
    return writeTextRows(path, splitRows(text));
}

bool ExtExcelExport(QSqlQuery &records, const QString &path)
{
    if (!records.isActive())
        return false;
    const QSqlRecord fields = records.record();
    QList<QStringList> rows;
    QStringList names;
    for (int field = 0; field < fields.count(); ++field)
        names.append(fields.fieldName(field));
    rows.append(names);
    bool more = records.at() == QSql::BeforeFirstRow ? records.next() : records.first();
    while (more) {
        QStringList values;
        for (int field = 0; field < fields.count(); ++field)
            values.append(VarToStr(records.value(field)));
        rows.append(values);
        more = records.next();
    }
    return writeTextRows(path, rows);
}

namespace zem {

QString exportFilePath(const QString &name)
{
    const QString folder = homePath();
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return QDir(folder).absoluteFilePath(name);
}

} // namespace zem
