/*
 * Holds two small windows that interrupt scanning: one reports a barcode problem, the other asks
 * whether a repeated item should be merged with an existing line. Both take their texts from
 * global variables that the opener must set before creating the window, because the constructor
 * already runs Form_Load. The question answers through giGdsRepAns, which the opener reads after
 * the window has closed. Either window also closes when the next scan arrives.
 */
#include "masters/gdsnewfrm.h"

#include "app/common/datalabel.h"
#include "desktop/keystream.h"
#include "app/common/ui.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zem::ui;

namespace {

QLabel *centredLabel(QWidget *parent, const char *name, int pointSize, bool bold)
{
    QLabel *label = make<QLabel>(parent, name);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(tillFont(pointSize, bold));
    return label;
}

} // namespace

GdsNewFrm::GdsNewFrm(QWidget *parent)
    : ZemForm("GdsNewFrm", QStringLiteral("바코드 오류 확인"), parent)
{
    GdsTitleLbl = centredLabel(this, "GdsTitleLbl", 20, true);
    GdsTitleLbl->setText(QStringLiteral("상품 바코드 미등록"));
    GdsBarcodeLbl = centredLabel(this, "GdsBarcodeLbl", 16, true);
    GdsCountLbl = centredLabel(this, "GdsCountLbl", 14, false);
    // A label does not paint its own background by default, so the colour set next would not show
    // without this.
    GdsCountLbl->setAutoFillBackground(true);
    setBackColor(GdsCountLbl, 0x00FFFF);
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("확인"));
    ZemExitBtn->setMinimumSize(160, 60);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GdsTitleLbl);
    layout->addWidget(GdsBarcodeLbl);
    layout->addWidget(GdsCountLbl);
    layout->addWidget(ZemExitBtn, 0, Qt::AlignCenter);
    resize(480, 280);
    ZemExitBtn->setFocus();

    connect(ZemExitBtn, &QPushButton::clicked, this, &GdsNewFrm::ZemExitBtn_Click);
    useButtonKeys({ZemExitBtn});
    // The scan takes the same path as the button, so the user can go on scanning without touching
    // the screen.
    closeOnScan(this, [this] { ZemExitBtn_Click(); });
    Form_Load();
}

void GdsNewFrm::Form_Load()
{
    // Replaces the title set in the constructor with the one the opener chose.
    GdsTitleLbl->setText(gsGdsNewTitle);
    GdsBarcodeLbl->setText(gsGdsNewBarcode);
    GdsCountLbl->clear();
    // A count of 3 is shown as [3]; with 0 the label stays empty.
    if (giGdsNewCount != 0)
        GdsCountLbl->setText(
            QStringLiteral("[") + LngToStr(giGdsNewCount, 0, 0) + QStringLiteral("]"));
}

void GdsNewFrm::Form_Activate()
{
    ZemExitBtn->setFocus();
    // The alert lies in the program folder itself, not in its wave folder.
    const QString path
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("eMedal.wav"));
    // The sound is optional: without the file the window opens silently and otherwise works the
    // same.
    if (QFileInfo(path).isFile()) {
        PlayWaveFile(path);
    }
    keysWindowReady(this);
}

void GdsNewFrm::ZemExitBtn_Click()
{
    Unload();
}

GdsRepeateFrm::GdsRepeateFrm(QWidget *parent)
    : ZemForm("GdsRepeateFrm", QStringLiteral("상품 중복 합치기"), parent)
{
    GdsTitleLbl = centredLabel(this, "GdsTitleLbl", 18, true);
    GdsTitleLbl->setText(QStringLiteral("+ 상품 중복 합치기 +"));
    GdsBarcodeLbl = make<QLabel>(this, "GdsBarcodeLbl");
    GdsLineLbl = make<QLabel>(this, "GdsLineLbl");
    GdsLineLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GdsNameLbl = make<DataLabel>(this, "GdsNameLbl");
    GdsKygLbl = make<QLabel>(this, "GdsKygLbl");
    GdsPriceLbl = make<QLabel>(this, "GdsPriceLbl");
    GdsPriceLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *label : {GdsBarcodeLbl, GdsLineLbl, GdsNameLbl, GdsKygLbl, GdsPriceLbl})
        label->setFont(tillFont(14, true));
    ZemEnterBtn = make<QPushButton>(this, "ZemEnterBtn");
    ZemEnterBtn->setText(QStringLiteral("확인"));
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("취소"));
    for (QPushButton *button : {ZemEnterBtn, ZemExitBtn})
        button->setMinimumSize(140, 60);

    auto *grid = new QGridLayout;
    grid->addWidget(GdsBarcodeLbl, 0, 0);
    grid->addWidget(GdsLineLbl, 0, 1);
    // The name spans both columns, leaving long goods names the full width; the other values share
    // their rows in pairs.
    grid->addWidget(GdsNameLbl, 1, 0, 1, 2);
    grid->addWidget(GdsKygLbl, 2, 0);
    grid->addWidget(GdsPriceLbl, 2, 1);
    grid->setColumnStretch(0, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ZemEnterBtn);
    buttons->addWidget(ZemExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GdsTitleLbl);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(520, 300);
    setTabOrder(ZemEnterBtn, ZemExitBtn);
    // Confirm has the focus from the start, and Form_Activate sets it again when the window comes
    // up.
    ZemEnterBtn->setFocus();

    connect(ZemEnterBtn, &QPushButton::clicked, this, &GdsRepeateFrm::ZemEnterBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &GdsRepeateFrm::ZemExitBtn_Click);
    useButtonKeys({ZemEnterBtn, ZemExitBtn});
    // The next scan closes the question as "취소" does: the new line stays its own.
    closeOnScan(this, [this] { ZemExitBtn_Click(); });
    Form_Load();
}

void GdsRepeateFrm::Form_Load()
{
    // Reset on load, so an answer from an earlier question cannot carry over. Cancelling, or
    // closing by a scan, leaves it at 0, meaning the lines are not merged.
    giGdsRepAns = 0;
    GdsBarcodeLbl->setText(gsGdsNewBarcode);
    GdsLineLbl->setText(LngToStr(giGdsRepLine, 0, 0));
    GdsNameLbl->setText(gsGdsRepName);
    GdsKygLbl->setText(gsGdsRepKyg);
    GdsPriceLbl->setText(CurFmtInt(gcGdsRepDanga, 0));
}

void GdsRepeateFrm::Form_Activate()
{
    ZemEnterBtn->setFocus();
    PlaySoundNo(4);
    keysWindowReady(this);
}

void GdsRepeateFrm::ZemEnterBtn_Click()
{
    // The only place that sets 1. It comes before Unload, so the answer is in place by the time
    // the opener continues.
    giGdsRepAns = 1;
    Unload();
}

void GdsRepeateFrm::ZemExitBtn_Click()
{
    // Leaves giGdsRepAns untouched, which keeps the 0 from Form_Load as the answer.
    Unload();
}
