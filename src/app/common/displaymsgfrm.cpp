/*
 * Shows one modal message window and returns once it is closed. The title and text travel through
 * two globals: showMessageWindow fills them, and the constructor reads them by calling Form_Load
 * at its end, so they have to be set before the window is built. The close button holds the focus,
 * and its key handler both closes the window and scrolls the text.
 */
#include "app/common/displaymsgfrm.h"

#include "app/common/ui.h"
#include "foundation/runstate.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace zem::ui;

DisplayMsgFrm::DisplayMsgFrm(QWidget *parent)
    : ZemForm("DisplayMsgFrm", QStringLiteral("든든(iii) 정보"), parent)
{
    DispMsgLbl = make<QLabel>(this, "DispMsgLbl");
    DispMsgLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DispMsgLbl->setWordWrap(true);
    DispMsgLbl->setFocusPolicy(Qt::NoFocus);
    // A text taller than the screen scrolls instead of pushing the window off it.
    m_textArea = new QScrollArea(this);
    m_textArea->setWidget(DispMsgLbl);
    m_textArea->setWidgetResizable(true);
    m_textArea->setFrameShape(QFrame::NoFrame);
    // A scroll area takes the focus on a click or Tab by default; the keys would then bypass the
    // handler hooked to the button.
    m_textArea->setFocusPolicy(Qt::NoFocus);
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("닫기"));
    ZemExitBtn->setMinimumSize(140, 60);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_textArea, 1);
    layout->addWidget(ZemExitBtn, 0, Qt::AlignHCenter);
    ZemExitBtn->setFocus();

    connect(ZemExitBtn, &QPushButton::clicked, this, &DisplayMsgFrm::ZemExitBtn_Click);
    events().onKeyDown(ZemExitBtn, [this](int key, auto) { return ZemExitBtn_KeyDown(key); });
    // Comes last because Form_Load uses the layout, the label's word wrap and the button's minimum
    // height.
    Form_Load();
}

void DisplayMsgFrm::Form_Load()
{
    setWindowTitle(gsDispMsgTitle);
    DispMsgLbl->setText(gsDispMsgText);
    // As tall as the text needs, at most what the till's screen leaves for a title bar.
    constexpr int Width = 800;
    constexpr int MostHeight = ScreenHeight - 80;
    const QMargins margins = layout()->contentsMargins();
    const int textWidth = Width - margins.left() - margins.right();
    // The label's height depends on the width it wraps in, so it is measured at the width left
    // between the margins. The result is clamped: a wanted 200 becomes 360, and anything above
    // MostHeight is left to the scroll bar.
    const int wanted = DispMsgLbl->heightForWidth(textWidth) + ZemExitBtn->minimumHeight()
        + layout()->spacing() + margins.top() + margins.bottom();
    resize(Width, qBound(360, wanted, MostHeight));
}

void DisplayMsgFrm::ZemExitBtn_Click()
{
    Unload();
}

bool DisplayMsgFrm::ZemExitBtn_KeyDown(int key)
{
    if (isEnterKey(key)) {
        // Goes through the clicked signal, so Enter closes the window the same way as the mouse.
        ZemExitBtn->click();
        return true;
    }
    if (key == Qt::Key_Escape) {
        Unload();
        return true;
    }
    // The focus never leaves the button: the keys that page a text scroll it from there.
    static const std::pair<int, QAbstractSlider::SliderAction> scrolls[]
        = {{Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},
            {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
            {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
            {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
            {Qt::Key_Home, QAbstractSlider::SliderToMinimum},
            {Qt::Key_End, QAbstractSlider::SliderToMaximum}};
    for (const auto &[scrollKey, action] : scrolls) {
        if (key == scrollKey) {
            // The scroll bar keeps within its range: when the whole text fits, the key moves
            // nothing but still counts as handled.
            m_textArea->verticalScrollBar()->triggerAction(action);
            return true;
        }
    }
    return false;
}

void showMessageWindow(QWidget *parent, const QString &title, const QString &text)
{
    gsDispMsgTitle = title;
    gsDispMsgText = text;
    DisplayMsgFrm window(parent);
    window.exec();
}
