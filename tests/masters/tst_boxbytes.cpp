// The registration and edit boxes take no more than their columns store, in bytes of the
// till's code page, so what a box shows is what is saved.
#include "masterwindows.h"

#include "foundation/text.h"
#include "masters/csteditfrm.h"
#include "masters/cstinstfrm.h"
#include "masters/gdseditfrm.h"
#include "masters/gdsinstfrm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPushButton>

#include <functional>
#include <memory>

using zemtest::control;
using zemtest::won;

namespace {

struct BoxCase
{
    const char *box;
    const char *column; // where the box is saved
    qint32 bytes; // what the column keeps
    bool digits = false; // a barcode: digits only, or it is not kept
};

struct WindowCase
{
    const char *name;
    const char *table;
    std::function<std::unique_ptr<QWidget>()> open;
    std::vector<BoxCase> boxes;
};

// A key carrying its text, as the keyboard's input method hands a finished syllable over.
void typeKeys(QLineEdit *box, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A syllable composed in the input method: shown while composed, then committed.
void composeSyllable(QLineEdit *box, const QString &jamo, const QString &syllable)
{
    const QString before = box->text();
    for (const QString &preedit : {jamo, syllable}) {
        QInputMethodEvent composing(preedit, {});
        QCoreApplication::sendEvent(box, &composing);
        EXPECT_EQ(box->text(), before);
    }
    QInputMethodEvent commit;
    commit.setCommitString(syllable);
    QCoreApplication::sendEvent(box, &commit);
}

// Pastes text over the whole box and returns what it shows.
QString pasteOver(QLineEdit *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    return box->text();
}

// Types the box up to its column and past it; returns what it shows, the column's width.
QString typeToTheLimit(QLineEdit *box, const BoxCase &c)
{
    box->setFocus();
    box->selectAll();
    box->del();
    QString kept;
    if (c.digits) {
        kept = QString(c.bytes - 1, u'1');
        typeKeys(box, kept);
    } else {
        kept = QStringLiteral("A") + QString(c.bytes / 2 - 2, u'가');
        typeKeys(box, kept);
        composeSyllable(box, QStringLiteral("ㄴ"), QStringLiteral("나"));
        kept += u'나';
    }
    EXPECT_EQ(box->text(), kept);
    EXPECT_EQ(StrLenB(kept), c.bytes - 1);
    // A two-byte syllable that would pass the column is refused whole, however it comes.
    typeKeys(box, QStringLiteral("다"));
    EXPECT_EQ(box->text(), kept);
    composeSyllable(box, QStringLiteral("ㄹ"), QStringLiteral("라"));
    EXPECT_EQ(box->text(), kept);
    typeKeys(box, QStringLiteral("9"));
    kept += u'9';
    EXPECT_EQ(box->text(), kept);
    // The byte past the column.
    typeKeys(box, QStringLiteral("9"));
    EXPECT_EQ(box->text(), kept);
    return kept;
}

class BoxBytes : public zemtest::MasterDbTest
{
protected:
    std::vector<WindowCase> windows()
    {
        const std::vector<BoxCase> customer {{"CstNameTxt", "CcdName", 30},
            {"CstCompTxt", "CcdEMail", 30}, {"CstTeleTxt", "CcdTel", 20}, {"CstHpTxt", "CcdHp", 20},
            {"CstJusoTxt", "CcdJuso", 50}};
        std::vector<BoxCase> newCustomer = customer;
        newCustomer.push_back({"CstBarcodeTxt", "CcdBarcode", 13, true});
        const std::vector<BoxCase> goods {
            {"GdsNameTxt", "GcdName", 36}, {"GdsKygTxt", "GcdKyg", 10}};
        std::vector<BoxCase> newGoods = goods;
        newGoods.push_back({"GdsBarcodeTxt", "GcdBarcode", 13, true});
        return {
            {"CstInstFrm", "CstCode", [] { return std::make_unique<CstInstFrm>(nullptr); },
                newCustomer},
            {"CstEditFrm", "CstCode",
                [this] {
                    master().add(QStringLiteral("CstCode"),
                        zemtest::storedCustomer(7, 7, QStringLiteral("12345678")));
                    EXPECT_TRUE(LoadCstCode(won(7), Money()));
                    return std::make_unique<CstEditFrm>(nullptr);
                },
                customer},
            {"GdsInstFrm", "GdsCode", [] { return std::make_unique<GdsInstFrm>(nullptr); },
                newGoods},
            {"GdsEditFrm", "GdsCode",
                [this] {
                    master().add(QStringLiteral("GdsCode"),
                        zemtest::storedGoods(101, 10010001, QStringLiteral("8801234567890")));
                    EXPECT_TRUE(LoadGdsCode(won(101), Money()));
                    return std::make_unique<GdsEditFrm>(nullptr);
                },
                goods},
        };
    }
};

// Every box of the four windows: typed up to its column it keeps everything, the byte past
// it is refused, a long paste keeps the whole characters that fit, and what the box shows
// is what the save stores.
TEST_P(BoxBytes, EveryBoxTakesNoMoreThanItsColumnStores)
{
    OnOffLineSel = 1;
    for (const WindowCase &w : windows()) {
        SCOPED_TRACE(w.name);
        std::unique_ptr<QWidget> window = w.open();
        zemtest::showActive(*window);
        std::vector<QString> shown;
        for (const BoxCase &c : w.boxes) {
            SCOPED_TRACE(c.box);
            auto *box = control<QLineEdit>(window.get(), c.box);
            box->setFocus();
            if (c.digits) {
                EXPECT_EQ(pasteOver(box, QStringLiteral("8809876543210123")),
                    QStringLiteral("8809876543210"));
            } else {
                const QString fits = QStringLiteral("9") + QString(c.bytes / 2 - 1, u'가');
                EXPECT_EQ(pasteOver(box, QStringLiteral("9") + QString(c.bytes, u'가')), fits);
            }
            shown.push_back(typeToTheLimit(box, c));
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(box->text(), shown.back());
        }
        QTest::mouseClick(control<QPushButton>(window.get(), "ZemEnterBtn"), Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
        for (size_t i = 0; i < w.boxes.size(); ++i) {
            SCOPED_TRACE(w.boxes[i].box);
            EXPECT_EQ(
                master()
                    .scalar(QStringLiteral("Select %1 From %2")
                                .arg(QLatin1String(w.boxes[i].column), QLatin1String(w.table)))
                    .toString(),
                shown[i]);
        }
        master().exec(QStringLiteral("Delete From %1").arg(QLatin1String(w.table)));
        master().exec(QStringLiteral("Delete From BarCode"));
    }
}

} // namespace

ZEM_DB_ENGINES(BoxBytes);
