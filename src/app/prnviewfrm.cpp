/*
 * Shows a report page on screen before printing. The page is drawn into the pixmap m_surface,
 * which a label larger than its viewport displays. Scrolling moves that label, and the keys work
 * by setting the scroll bars, whose valueChanged signal does the moving. showReportPreview() is
 * the way in: it draws the first page and then runs the window modally.
 */
#include "app/prnviewfrm.h"

#include "app/common/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

using namespace zem::ui;

namespace {

// In pixels, as a scroll bar's value is used directly as the label's offset.
constexpr int ScrollRange = 400;
constexpr int Step = 20;

} // namespace

PrnViewFrm::PrnViewFrm(QWidget *parent)
    : ZemForm("PrnViewFrm", QStringLiteral("인쇄 미리 보기 (A4)"), parent)
{
    m_viewport = new QWidget(this);
    m_viewport->setMinimumSize(620, 620);
    // A child of the viewport, so the parts moved outside it are clipped and do not cover the
    // scroll bars or the button.
    PrnViewPic = make<QLabel>(m_viewport, "PrnViewPic");
    PrnViewPic->setFixedSize(SurfaceSide, SurfaceSide);
    PrnViewPic->move(0, 0);
    VScroll1 = make<QScrollBar>(this, "VScroll1");
    VScroll1->setOrientation(Qt::Vertical);
    VScroll1->setRange(0, ScrollRange);
    VScroll1->setSingleStep(Step);
    HScroll1 = make<QScrollBar>(this, "HScroll1");
    HScroll1->setOrientation(Qt::Horizontal);
    HScroll1->setRange(0, ScrollRange);
    HScroll1->setSingleStep(Step);
    Command1 = make<QPushButton>(this, "Command1");
    Command1->setText(QStringLiteral("닫기"));
    Command1->setMinimumHeight(40);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_viewport, 0, 0);
    layout->addWidget(VScroll1, 0, 1);
    layout->addWidget(HScroll1, 1, 0);
    layout->addWidget(Command1, 2, 0, 1, 2);
    resize(680, 740);

    connect(VScroll1, &QScrollBar::valueChanged, this, &PrnViewFrm::VScroll1_Change);
    connect(HScroll1, &QScrollBar::valueChanged, this, &PrnViewFrm::HScroll1_Change);
    connect(Command1, &QPushButton::clicked, this, &PrnViewFrm::Command1_Click);
    // The window sees every key before its controls.
    for (QWidget *control : {static_cast<QWidget *>(this), static_cast<QWidget *>(Command1),
             static_cast<QWidget *>(VScroll1), static_cast<QWidget *>(HScroll1)})
        events().onKeyDown(control, [this](int key, auto) { return Form_KeyDown(key); });
    // Makes the surface, so it has to run before drawPage() can paint on it.
    Form_Load();
}

void PrnViewFrm::Form_Load()
{
    m_surface = QPixmap(SurfaceSide, SurfaceSide);
    m_surface.fill(Qt::white);
    PrnViewPic->setPixmap(m_surface);
}

// Draws over what the surface already holds, as only Form_Load() fills it with white. The scale
// makes 297 page units span the whole side of the square surface.
void PrnViewFrm::drawPage(const zem::ReportPage &page)
{
    QPainter painter(&m_surface);
    painter.setRenderHint(QPainter::Antialiasing);
    zem::drawReportPage(painter, page, double(SurfaceSide) / 297.0);
    // Painting has to be finished before the label takes the pixmap. The label keeps its own copy,
    // so it must be set again after each drawing.
    painter.end();
    PrnViewPic->setPixmap(m_surface);
}

void PrnViewFrm::HScroll1_Change()
{
    // The offset is negative: at value 100 the label's left edge lies 100 pixels left of the
    // viewport, which brings its right part into view. The vertical position is kept.
    PrnViewPic->move(-HScroll1->value(), PrnViewPic->y());
}

void PrnViewFrm::VScroll1_Change()
{
    PrnViewPic->move(PrnViewPic->x(), -VScroll1->value());
}

bool PrnViewFrm::Form_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        Unload();
        return true;
    case Qt::Key_Home:
        VScroll1->setValue(0);
        return true;
    case Qt::Key_End:
        VScroll1->setValue(ScrollRange);
        return true;
    case Qt::Key_PageUp:
        // Ten steps of 20, so a page key moves up to 200 pixels; steps that would leave the range
        // do nothing.
        for (int i = 0; i < 10; ++i)
            PrnViewScrollUp();
        return true;
    case Qt::Key_PageDown:
        for (int i = 0; i < 10; ++i)
            PrnViewScrollDown();
        return true;
    case Qt::Key_Up:
        PrnViewScrollUp();
        return true;
    case Qt::Key_Down:
        PrnViewScrollDown();
        return true;
    case Qt::Key_Left:
        PrnViewScrollLeft();
        return true;
    case Qt::Key_Right:
        PrnViewScrollRight();
        return true;
    default:
        return false;
    }
}

void PrnViewFrm::Command1_Click()
{
    Unload();
}

void PrnViewFrm::PrnViewScrollUp()
{
    // Moves by full steps only: from 40 it goes to 20 and then 0, while from 15, reached by
    // dragging the bar, it stays.
    if (VScroll1->value() >= Step)
        VScroll1->setValue(VScroll1->value() - Step);
}

void PrnViewFrm::PrnViewScrollDown()
{
    // The last step starts at 380 and ends on 400.
    if (VScroll1->value() <= ScrollRange - Step)
        VScroll1->setValue(VScroll1->value() + Step);
}

void PrnViewFrm::PrnViewScrollLeft()
{
    if (HScroll1->value() >= Step)
        HScroll1->setValue(HScroll1->value() - Step);
}

void PrnViewFrm::PrnViewScrollRight()
{
    if (HScroll1->value() <= 200)
        HScroll1->setValue(HScroll1->value() + Step);
}

void showReportPreview(QWidget *parent, const QList<zem::ReportPage> &pages)
{
    // The page is drawn before exec(), which returns only when the window closes. An empty list
    // shows a blank white sheet.
    PrnViewFrm window(parent);
    if (!pages.isEmpty())
        window.drawPage(pages.first());
    window.exec();
}
