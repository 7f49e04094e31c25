#pragma once

#include "app/common/zemform.h"
#include "sale/export/extprint.h"

#include <QPixmap>

class QLabel;
class QPushButton;
class QScrollBar;

// One A4 page of a grid report on screen, moved with the scroll bars or the keys.
class PrnViewFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit PrnViewFrm(QWidget *parent = nullptr);

    void Form_Load();
    // Draws the page on the surface (the report's first page).
    void drawPage(const zem::ReportPage &page);
    void HScroll1_Change();
    void VScroll1_Change();
    bool Form_KeyDown(int key);
    void Command1_Click();
    void PrnViewScrollUp();
    void PrnViewScrollDown();
    void PrnViewScrollLeft();
    void PrnViewScrollRight();

    // Side of the square page surface, in window units; 297 millimetres across it.
    static constexpr int SurfaceSide = 1000;

private:
    QWidget *m_viewport;
    QLabel *PrnViewPic;
    QScrollBar *VScroll1;
    QScrollBar *HScroll1;
    QPushButton *Command1;
    QPixmap m_surface;
};

// Shows the first of the pages (none: an empty sheet) modally over parent.
void showReportPreview(QWidget *parent, const QList<zem::ReportPage> &pages);
