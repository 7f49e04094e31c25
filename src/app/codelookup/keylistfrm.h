#pragma once

#include "app/common/zemform.h"
#include "app/codelookup/lookupgrid.h"

class QLabel;
class QTableView;

// Shortcut-key list (caption "단축키 상품 조회"): the keys of the keyboard type in use with
// the goods item each rings up; the goods key of the row taken is left in gcKeyListKey.
class KeyListFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit KeyListFrm(QWidget *parent = nullptr);

    void Form_Load();
    void KeyListQuery();
    void KeyListTakeRow();
    void KeyListClose();
    bool vaSpread1_KeyDown(int key);

protected:
    void Form_Activate() override;

private:
    QTableView *vaSpread1;
    zem::lookup::LookupModel *m_model;
    QLabel *DataLoadLbl;
    QLabel *NoticeLbl;
    bool m_activated = false;
    bool m_takeBusy = false;
};
