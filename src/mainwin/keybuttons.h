#pragma once

// The sale grid's size and the on-screen key buttons, shared by the main window and the
// customer display that mirrors them.

#include "mainwin/salegrid.h"
#include "sale/customerdisplay.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QString>
#include <QTableWidget>

namespace mainwin {

inline constexpr int SaleRows = 210;
inline constexpr int KeyButtonCount = 18;

inline const char *const KeyButtonNames[KeyButtonCount]
    = {"ZemF01Btn", "ZemF02Btn", "ZemF03Btn", "ZemF04Btn", "ZemF05Btn", "ZemF06Btn", "ZemF07Btn",
        "ZemF08Btn", "ZemF09Btn", "ZemF10Btn", "ZemF11Btn", "ZemF12Btn", "ZemPgUpBtn", "ZemPgDnBtn",
        "ZemInsBtn", "ZemDelBtn", "ZemHomeBtn", "ZemEndBtn"};

// Room a cell needs beside its text, as the style draws it: its focus frame's margin and a
// pixel either side, the grid line, and a pixel to spare.
inline int saleCellPadding(const QTableWidget *grid)
{
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
}

// Headings and column widths of the sale grid: a whole barcode, quantity and amounts are
// always shown, the goods name and spec share the rest of the width.
inline void setUpSaleGrid(QTableWidget *grid, const QFont &font)
{
    static const char *const headings[]
        = {"바코드", "상품명", "규격", "수량", "단가", "금액", "할인", "비고", "기타"};
    // The widest text each column must show whole; none for the name and spec.
    static const char *const widest[] = {"8801234567890", nullptr, nullptr, "999", "9,999,999",
        "99,999,999", "할인", "NMX", "기타"};
    grid->setColumnCount(int(std::size(headings)));
    QStringList labels;
    for (const char *heading : headings)
        labels.append(QString::fromUtf8(heading));
    grid->setHorizontalHeaderLabels(labels);
    grid->setFont(font);
    const QFontMetrics metrics(font);
    const int padding = saleCellPadding(grid);
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (widest[column])
            grid->setColumnWidth(
                column, metrics.horizontalAdvance(QString::fromUtf8(widest[column])) + padding);
    }
    keepNamesWhole(grid);
}

// The caption setting behind key button `index`.
inline QString *keySlot(int index)
{
    QString *const keySlots[KeyButtonCount] = {&DspKeyF01, &DspKeyF02, &DspKeyF03, &DspKeyF04,
        &DspKeyF05, &DspKeyF06, &DspKeyF07, &DspKeyF08, &DspKeyF09, &DspKeyF10, &DspKeyF11,
        &DspKeyF12, &DspKeyPgUp, &DspKeyPgDn, &DspKeyIns, &DspKeyDel, &DspKeyHome, &DspKeyEnd};
    return keySlots[index];
}

} // namespace mainwin
