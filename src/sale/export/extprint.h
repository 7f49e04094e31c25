#pragma once

#include "foundation/money.h"
#include "sale/export/extgrid.h"

#include <QLineF>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class QPainter;
class QPrinter;

// The customer in the report's customer line, set by the caller before each report.
inline Money gcExtPrtCstNo;
inline QString gsExtPrtCstName;

namespace zem {

// One text of a report page: its top left corner in millimetres from the top left
// corner of the page, in the title font or the body font, and the room it has to its
// right (up to the next column): a text wider than that is drawn narrower, never cut.
// No room given, it is drawn as it is.
struct ReportText
{
    enum Font { Title, Body };

    double x = 0.0;
    double y = 0.0;
    QString text;
    Font font = Body;
    double width = 0.0;
};

// What one A4 page of a report draws; lines in millimetres too.
struct ReportPage
{
    QList<ReportText> texts;
    QList<QLineF> lines;
};

inline constexpr qsizetype ReportRowsPerPage = 45;

// The customer goods-detail report of the grid (its first ten columns: date, slip
// number, line number, barcode, goods name, spec, quantity, unit price, amount and sale
// amount), 45 rows a page, each page with its title, customer line, headings, page
// number and the time it was made. No page for a grid without rows; with firstPageOnly
// (the preview) only the first page.
QList<ReportPage> cstGodsReportPages(const ExtGrid &grid, bool firstPageOnly = false);

// Sets the printer to A4 portrait with the small margins the report is laid out for.
void setUpReportPrinter(QPrinter &printer);
// Draws one page with the painter's origin at the page's top left corner.
void drawReportPage(QPainter &painter, const ReportPage &page, double dotsPerMm);
// Draws the pages, one sheet each, on a printer set up as above (a real one or a PDF
// file). False when the printer cannot be started.
bool printReportPages(QPrinter &printer, const QList<ReportPage> &pages);

// Shows report pages on the screen (the print-preview window).
using ReportPreviewer = std::function<void(const QList<ReportPage> &pages)>;

// How a report given to the system's printer ended: printed (or nothing to print), no
// printer set up on this computer, or a printer that could not be started.
enum class ReportPrint { Done, NoPrinter, NotStarted };

} // namespace zem

// Prints the customer goods-detail report of the grid on the system's default printer
// (mode 0), or shows its first page through preview (any other mode; nothing without
// one). A grid without rows prints and shows nothing. The caller tells the cashier why
// nothing printed.
[[nodiscard]] zem::ReportPrint ExtPrintCstGods(
    const zem::ExtGrid &grid, qint32 mode, const zem::ReportPreviewer &preview = {});
