#include "masterwindows.h"

#include "app/common/openers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "masters/cstgodsfrm.h"
#include "masters/logic/cstgodslist.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QScopeGuard>

#include <sys/stat.h>

using zemtest::WindowDriver;
using zemtest::control;
using zemtest::pressKey;
using zemtest::won;

namespace {

class HistoryWindow : public zemtest::MasterDbTest
{
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OnOffLineSel = 1;
        gsJulBarcode1 = QStringLiteral("27");
        for (auto [key, no, name] : {std::tuple {77, 1077, "김고객"}, {78, 1078, "이고객"}}) {
            CstCodeRec c;
            c.CcdKey = won(key);
            c.CcdNo = won(no);
            c.CcdName = QString::fromUtf8(name);
            c.CcdEmail = QStringLiteral("상회");
            master().add(QStringLiteral("CstCode"), c);
        }
        for (auto [key, barcode, name] :
            {std::tuple {501, "8801234567890", "우유"}, {502, "2712345000001", "돼지고기"}}) {
            GdsCodeRec g;
            g.GcdKey = won(key);
            g.GcdNo = won(key);
            g.GcdBarcode = QString::fromLatin1(barcode);
            g.GcdName = QString::fromUtf8(name);
            master().add(QStringLiteral("GdsCode"), g);
        }
        slip(5, 1, 77, 3500);
        line(5, 1, 1, 501, 2, 1000);
        line(5, 1, 2, 502, 1, 1500);
        slip(20, 2, 77, 800); // no lines
        slip(21, 3, 77, 900); // after the end date
        slip(6, 4, 78, 700); // another customer
        ASSERT_TRUE(LoadCstCode(won(77), Money()));
    }
    void slip(int day, int no, int cst, int hab)
    {
        master().exec(QStringLiteral("Insert Into PanChit (PctYear, PctMon, PctDay, PctDate, "
                                     "PctChtNo, PctPosNo, PctCstKey, PctHab, PctMoney, PctSss5, "
                                     "PctWrtDate, PctWrtTime, PctPsnKey) "
                                     "Values (2024, 3, ?, ?, ?, 2, ?, ?, ?, 1, ?, '101530', 1)"),
            {day, QString::asprintf("202403%02d", day), no, cst, hab, hab,
                QString::asprintf("202403%02d", day)});
    }
    void line(int day, int no, int seq, int goods, int su, int danga)
    {
        master().exec(QStringLiteral("Insert Into PanGods (PcgYear, PcgMon, PcgDay, PcgDate, "
                                     "PcgChtNo, PcgSeqNo, PcgGdsKey, PcgSu, PcgDanga, PcgGum) "
                                     "Values (2024, 3, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {day, QString::asprintf("202403%02d", day), no, seq, goods, su, danga, su * danga});
    }
    static QStringList column(QTableWidget *grid, int c)
    {
        QStringList cells;
        for (int r = 0; r < grid->rowCount(); ++r)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return cells;
    }
};

TEST_P(HistoryWindow, ListsSlipsWithTheirLinesUpToTheEndDate)
{
    CstGodsFrm window;
    zemtest::showActive(window);
    EXPECT_EQ(giCstGodsOpen, 1);
    zemtest::expectCaptionInside(&window);
    EXPECT_EQ(control<QLineEdit>(&window, "ZemCstNoTxt")->text(), u"1077");
    control<QDateEdit>(&window, "DTPicker1")->setDate(QDate(2024, 3, 20));
    EXPECT_EQ(control<QDateEdit>(&window, "DTPicker0")->date(), QDate(2024, 3, 1));
    QTest::mouseClick(control<QPushButton>(&window, "ZemViewBtn"), Qt::LeftButton);
    auto *grid = control<QTableWidget>(&window, "vaSpread1");
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(column(grid, 0), QStringList({"20240305", "20240305", "20240305", "20240320"}));
    EXPECT_EQ(column(grid, 2), QStringList({"전표", "1", "2", "전표"}));
    EXPECT_EQ(column(grid, 3),
        QStringList({"", "8801234567890", "2712345000001", ""}));
    EXPECT_EQ(column(grid, 4), QStringList({"김고객", "우유", "돼지고기", "김고객"}));
    EXPECT_EQ(column(grid, 8), QStringList({"", "2,000", "1,500", ""}));
    EXPECT_EQ(column(grid, 9), QStringList({"3,500", "", "", "800"}));
    EXPECT_EQ(column(grid, 14), QStringList({"○", "", "", "○"}));
    EXPECT_EQ(column(grid, 15), QStringList({"2024-03-05", "", "", "2024-03-20"}));
    EXPECT_EQ(column(grid, 16), QStringList({"10:15:30", "", "", "10:15:30"}));
    EXPECT_EQ(grid->item(0, 5)->background().color(), QColor(152, 252, 152));
    EXPECT_EQ(grid->item(2, 3)->foreground().color(), QColor(32, 178, 170));
    EXPECT_NE(grid->item(1, 3)->foreground().color(), QColor(32, 178, 170));

    QTest::mouseClick(control<QPushButton>(&window, "ZemEndBtn"), Qt::LeftButton);
    EXPECT_EQ(grid->currentRow(), 3);
    QTest::mouseClick(control<QPushButton>(&window, "ZemPgUpBtn"), Qt::LeftButton);
    EXPECT_EQ(grid->currentRow(), 0);
    QTest::mouseClick(control<QPushButton>(&window, "ZemDnBtn"), Qt::LeftButton);
    EXPECT_EQ(grid->currentRow(), 1);

    window.Unload();
    EXPECT_EQ(giCstGodsOpen, 0);
}

// Another customer is looked at by number with Enter only, and the sale's customer stays.
TEST_P(HistoryWindow, NumberBoxTakesDigitsAndLoadsOnEnter)
{
    CstGodsFrm window;
    zemtest::showActive(window);
    auto *box = control<QLineEdit>(&window, "ZemCstNoTxt");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("10a7b8"));
    EXPECT_EQ(box->text(), u"1078");
    control<QTableWidget>(&window, "vaSpread1")->setFocus();
    EXPECT_EQ(box->text(), u"1077");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("1078"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(control<QLineEdit>(&window, "ZemCstNameTxt")->text(), u"이고객");
    EXPECT_EQ(gCstCode.CcdKey, won(77));
    control<QDateEdit>(&window, "DTPicker1")->setDate(QDate(2024, 3, 31));
    QTest::mouseClick(control<QPushButton>(&window, "ZemViewBtn"), Qt::LeftButton);
    EXPECT_EQ(column(control<QTableWidget>(&window, "vaSpread1"), 1), QStringList({"4"}));

    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("999"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), QString());
    QTest::mouseClick(control<QPushButton>(&window, "ZemViewBtn"), Qt::LeftButton);
    EXPECT_EQ(window.focusWidget(), box);
}

// The customer lookup by its button and by F1 in the number box: the customer chosen there
// is shown and listed, nothing chosen keeps the one shown, and the sale's customer stays.
TEST_P(HistoryWindow, CustomerLookupShowsTheChosenCustomer)
{
    struct Case
    {
        const char *how;
        int answer; // the key the lookup hands back, 0 nothing chosen
        const char *number; // shown afterwards
        const char *name;
        QStringList listed; // slip numbers of March
    };
    const Case cases[] = {{"button", 78, "1078", "이고객", {"4"}},
        {"F1", 78, "1078", "이고객", {"4"}},
        {"F1", 0, "1077", "김고객", {"1", "1", "1", "2", "3"}}};
    const auto restore = qScopeGuard([] {
        zem::windowOpeners().CstHelpFrm = {};
        gsCstHelpWhere = {};
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.answer));
        CstGodsFrm window;
        zemtest::showActive(window);
        auto *box = control<QLineEdit>(&window, "ZemCstNoTxt");
        auto *grid = control<QTableWidget>(&window, "vaSpread1");
        int opened = 0;
        // An answer left from an earlier lookup must not count as this one's.
        gcCstHelpKey = won(999);
        gsCstHelpWhere.text = QStringLiteral("A.CcdKey=999");
        zem::windowOpeners().CstHelpFrm = [&](QWidget *parent) {
            ++opened;
            EXPECT_EQ(parent, &window);
            EXPECT_TRUE(gcCstHelpKey.isZero());
            EXPECT_TRUE(gsCstHelpWhere.isEmpty());
            if (c.answer != 0)
                gcCstHelpKey = won(c.answer);
        };
        if (std::string(c.how) == "button") {
            QTest::mouseClick(control<QPushButton>(&window, "ZemCstHelpBtn"), Qt::LeftButton);
        } else {
            // A number typed without Enter is dropped, whatever the lookup answers.
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("55"));
            QTest::keyClick(box, Qt::Key_F1);
        }
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(window.focusWidget(), grid);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.number));
        EXPECT_EQ(control<QLineEdit>(&window, "ZemCstNameTxt")->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(control<QLineEdit>(&window, "ZemCstCompTxt")->text(), u"상회");
        EXPECT_EQ(gCstCode.CcdKey, won(77));
        EXPECT_EQ(gCstCode.CcdName, u"김고객");
        control<QDateEdit>(&window, "DTPicker1")->setDate(QDate(2024, 3, 31));
        QTest::mouseClick(control<QPushButton>(&window, "ZemViewBtn"), Qt::LeftButton);
        EXPECT_EQ(column(grid, 1), c.listed);
        window.Unload();
        EXPECT_EQ(gCstCode.CcdKey, won(77));
    }
}

// By keys alone, once the grid has rows: Tab and Shift+Tab leave the grid, a number left
// with Tab is thrown away, and Tab reaches "종료", which Enter presses.
TEST_P(HistoryWindow, TabLeavesTheGridAndReachesTheExit)
{
    CstGodsFrm window;
    zemtest::showActive(window);
    control<QDateEdit>(&window, "DTPicker1")->setDate(QDate(2024, 3, 20));
    QTest::mouseClick(control<QPushButton>(&window, "ZemViewBtn"), Qt::LeftButton);
    auto *grid = control<QTableWidget>(&window, "vaSpread1");
    ASSERT_EQ(grid->rowCount(), 4);
    ASSERT_EQ(window.focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window.focusWidget(), control<QPushButton>(&window, "PrtDlgCmd"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    auto *box = control<QLineEdit>(&window, "ZemCstNoTxt");
    ASSERT_EQ(window.focusWidget(), box);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("1078"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_NE(window.focusWidget(), box);
    EXPECT_EQ(box->text(), u"1077");
    auto *exit = control<QPushButton>(&window, "ZemExitBtn");
    for (int i = 0; i < 8 && window.focusWidget() != exit; ++i)
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(window.focusWidget(), exit);
    QTest::keyClick(exit, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(giCstGodsOpen, 0);
}

TEST_P(HistoryWindow, OfflineListingIsRefused)
{
    OnOffLineSel = 2;
    CstGodsFrm window;
    zemtest::showActive(window);
    WindowDriver driver;
    zemtest::answerMessage(driver, QStringLiteral("* 고객전표조회는 온라인에서만 가능합니다 !"));
    QTest::mouseClick(control<QPushButton>(&window, "ZemViewBtn"), Qt::LeftButton);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(control<QTableWidget>(&window, "vaSpread1")->rowCount(), 0);
}

// The export goes into the home folder, its owner's only, never the temporary folder; with no
// program to open it (offscreen has none) the cashier is told its name and folder. Opened
// again, its sheet has the titles and the rows.
TEST_P(HistoryWindow, ExportWritesTheGridIntoTheHomeFolderAndSaysWhere)
{
    const mode_t umaskBefore = ::umask(022);
    const auto restoreUmask = qScopeGuard([&] { ::umask(umaskBefore); });
    const QString home = zem::homePath();
    ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0755), 0);
    const QStringList exports {QStringLiteral("CstGods_*.xlsx")};
    const QStringList tempBefore = QDir::temp().entryList(exports, QDir::Files);
    CstGodsFrm window;
    zemtest::showActive(window);
    control<QDateEdit>(&window, "DTPicker1")->setDate(QDate(2024, 3, 20));
    QTest::mouseClick(control<QPushButton>(&window, "ZemViewBtn"), Qt::LeftButton);
    QString told;
    WindowDriver driver;
    driver.expect(QStringLiteral("MsgBox"), [&](QWidget *w) {
        told = static_cast<QMessageBox *>(w)->text();
        pressKey(w, Qt::Key_Return);
    });
    QTest::mouseClick(control<QPushButton>(&window, "XlsEditBtn"), Qt::LeftButton);
    ASSERT_TRUE(driver.done());

    const QStringList files = QDir(home).entryList(exports, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString path = QDir(home).filePath(files.first());
    EXPECT_EQ(QDir::temp().entryList(exports, QDir::Files), tempBefore);
    const auto mode = [](const QString &file) {
        struct stat info {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
    };
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_EQ(mode(home), 0700u);
    EXPECT_TRUE(told.startsWith(u"* 엑셀 파일을 열 프로그램이 없어 저장만 했습니다 !")) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("파일 : ") + files.first())) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("폴더 : ") + QDir::toNativeSeparators(home))) << told.toStdString();

    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path,
        QStringLiteral("xl/sharedStrings.xml")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char *text : {"일자", "비고", "김고객", "돼지고기"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    QFile::remove(path);
}

} // namespace

ZEM_DB_ENGINES(HistoryWindow);
