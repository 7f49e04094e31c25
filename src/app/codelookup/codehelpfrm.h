#pragma once

#include "app/common/zemform.h"
#include "app/codelookup/lookupgrid.h"
#include "foundation/money.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The three code lookups share one design: up to three search texts or a condition handed
// over by the opener, a list of the matching rows, and the key of the row taken.
class CodeHelpFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    void Form_Load();
    void ZemViewBtn_Click();
    void ZemEnterBtn_Click() { TakeRow(); }
    void ZemExitBtn_Click() { Close(); }
    void ZemSeekBtn_Click(int box);
    void ZemClsBtn_Click(int box);
    // Fills the list with the rows that meet the condition.
    void Query(const zem::SqlCondition &condition);
    void TakeRow();
    void JumpRow(QChar character);
    void Close();

    bool ZemSeekTxt_KeyDown(int box, int key);
    bool ZemBtn_KeyDown(QPushButton *button, int key);
    bool vaSpread1_KeyDown(int key);
    bool vaSpread1_KeyPress(QChar character);

protected:
    CodeHelpFrm(const char *name, const QString &caption, zem::lookup::LookupKind kind,
        const std::array<const char *, 3> &boxCaptions, QWidget *parent);
    void Form_Activate() override;

    // The request and the answer of this lookup.
    virtual const zem::SqlCondition &presetCondition() const = 0;
    virtual Money &answer() = 0;

private:
    void focusBox(int box);
    bool functionKey(int key);

    zem::lookup::LookupKind m_kind;
    std::array<QLineEdit *, 3> ZemSeekTxt {};
    std::array<QPushButton *, 3> ZemSeekBtn {};
    std::array<QPushButton *, 3> ZemClsBtn {};
    QPushButton *ZemViewBtn;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
    QTableView *vaSpread1;
    zem::lookup::LookupModel *m_model;
    QLabel *DataLoadLbl;
    QLabel *NoticeLbl;

    bool m_activated = false;
    bool m_keyPadOpen = false;
    bool m_takeBusy = false;
    std::array<QString, 3> m_seekTexts;
};

// Goods lookup (caption "상품 코드 조회"): request gsGdsHelpWhere, answer gcGdsHelpKey.
class GdsHelpFrm : public CodeHelpFrm
{
    Q_OBJECT
public:
    explicit GdsHelpFrm(QWidget *parent = nullptr);
    void GdsHelpQuery(const zem::SqlCondition &condition) { Query(condition); }
    void GdsHelpTakeRow() { TakeRow(); }
    void GdsHelpJumpRow(QChar character) { JumpRow(character); }
    void GdsHelpClose() { Close(); }

protected:
    const zem::SqlCondition &presetCondition() const override;
    Money &answer() override;
};

// Customer lookup (caption "고객 코드 조회"): request gsCstHelpWhere, answer gcCstHelpKey.
class CstHelpFrm : public CodeHelpFrm
{
    Q_OBJECT
public:
    explicit CstHelpFrm(QWidget *parent = nullptr);
    void CstHelpQuery(const zem::SqlCondition &condition) { Query(condition); }
    void CstHelpTakeRow() { TakeRow(); }
    void CstHelpJumpRow(QChar character) { JumpRow(character); }
    void CstHelpClose() { Close(); }

protected:
    const zem::SqlCondition &presetCondition() const override;
    Money &answer() override;
};

// Supplier lookup (caption "거래처 코드 조회"): request gsTrsHelpWhere, answer gcTrsHelpKey.
class TrsHelpFrm : public CodeHelpFrm
{
    Q_OBJECT
public:
    explicit TrsHelpFrm(QWidget *parent = nullptr);
    void TrsHelpQuery(const zem::SqlCondition &condition) { Query(condition); }
    void TrsHelpTakeRow() { TakeRow(); }
    void TrsHelpJumpRow(QChar character) { JumpRow(character); }
    void TrsHelpClose() { Close(); }

protected:
    const zem::SqlCondition &presetCondition() const override;
    Money &answer() override;
};
