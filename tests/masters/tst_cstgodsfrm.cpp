#include "masterwindows.h"

#include "app/common/openers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/timings.h"
#include "masters/cstgodsfrm.h"
#include "masters/logic/cstgodslist.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QScopeGuard>

#include <sys/stat.h>

using zemtest::WindowDriver;
using zemtest::control;
using zemtest::pressKey;
using zemtest::won;

namespace {

// The desktop's opener on the PATH while it lives: a script that notes its arguments, one a
// line, and then runs its last line; none with an empty one. The PATH holds nothing else, so
// no opener of this machine answers instead.
class OpenerOnPath
{
public:
    explicit OpenerOnPath(const QString &lastLine)
        : m_path(qgetenv("PATH"))
    {
        if (!lastLine.isEmpty()) {
            QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
            script.write(lastLine.toUtf8() + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_dir.path()));
    }
    ~OpenerOnPath() { qputenv("PATH", m_path); }
    OpenerOnPath(const OpenerOnPath &) = delete;
    OpenerOnPath &operator=(const OpenerOnPath &) = delete;

    // What the opener was given, once it has run.
    QStringList arguments() const
    {
        QFile file(m_dir.filePath(QStringLiteral("xdg-open.args")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(file.readAll());
        if (!text.endsWith(u'\n'))
            return {}; // still being written
        text.chop(1);
        return text.split(u'\n');
    }

private:
    QByteArray m_path;
    QTemporaryDir m_dir;
};

QString placeOf(const QString &path)
{
    const QFileInfo file(path);
    return QStringLiteral("\n\n파일 : ") + file.fileName() + QStringLiteral("\n폴더 : ")
        + QDir::toNativeSeparators(file.absolutePath());
}

QString noProgramMessage(const QString &path)
{
    return QStringLiteral("* 엑셀 파일을 열 프로그램이 없어 저장만 했습니다 !") + placeOf(path);
}

QString savedMessage(const QString &path)
{
    return QStringLiteral("* 엑셀 파일을 저장했습니다 !") + placeOf(path);
}

// One part of the workbook (a zip), read back with the unzip tool.
QString zipPart(const QString &file, const QString &part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    EXPECT_TRUE(unzip.waitForFinished(30000));
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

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
// program to open it the cashier is told its name and folder. Opened again, its sheet has the
// titles and the rows; in the number mode a barcode stays text, an amount is a number.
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
    {
        const OpenerOnPath noOpener {QString()};
        WindowDriver driver;
        driver.expect(QStringLiteral("MsgBox"), [&](QWidget *w) {
            told = static_cast<QMessageBox *>(w)->text();
            pressKey(w, Qt::Key_Return);
        });
        QTest::mouseClick(control<QPushButton>(&window, "XlsEditBtn"), Qt::LeftButton);
        ASSERT_TRUE(zemtest::waitUntil([&] { return driver.done(); }));
    }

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
    EXPECT_EQ(told, noProgramMessage(path)) << told.toStdString();

    const QString strings = zipPart(path, QStringLiteral("xl/sharedStrings.xml"));
    for (const char *text : {"일자", "비고", "김고객", "돼지고기"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    // Row 3 is the first goods line: its barcode (D) a text, its amount (I) the number 2000.
    const QString sheet = zipPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QRegularExpression barcode(QStringLiteral("<c r=\"D3\"[^>]* t=\"s\""));
    EXPECT_TRUE(sheet.contains(barcode)) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains(QStringLiteral("8801234567890"))) << "a barcode as a number";
    const QRegularExpression amount(QStringLiteral("<c r=\"I3\"[^>t]*><v>2000</v>"));
    EXPECT_TRUE(sheet.contains(amount)) << sheet.toStdString();
    QFile::remove(path);
}

// The desktop's opener gets the file as its one argument; whether a program took it is its
// exit status. A missing or failing opener has the cashier told the file's name and folder;
// one that has not answered in time leaves it unknown, and the place is told all the same.
TEST_P(HistoryWindow, ExportSaysWhereTheFileIsUnlessTheOpenerTookIt)
{
    const struct
    {
        const char *name;
        const char *opener; // the script's last line; empty: no opener at all
        const char *told; // "none", "noprogram" or "saved"
    } cases[] = {
        {"no opener", "", "noprogram"},
        {"opener fails", "exit 1", "noprogram"},
        {"opener crashes", "kill -KILL $$", "noprogram"},
        {"program took it", "exit 0", "none"},
        {"opener stays with its program", "exec /bin/sleep 5", "saved"},
    };
    CstGodsFrm window;
    zemtest::showActive(window);
    control<QDateEdit>(&window, "DTPicker1")->setDate(QDate(2024, 3, 20));
    QTest::mouseClick(control<QPushButton>(&window, "ZemViewBtn"), Qt::LeftButton);
    const QStringList exports {QStringLiteral("CstGods_*.xlsx")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &old : QDir(zem::homePath()).entryList(exports, QDir::Files))
            QFile::remove(QDir(zem::homePath()).filePath(old));
        zem::Timings timings;
        timings.openerWaitMs = QByteArray(c.told) == "saved" ? 300 : 10000;
        const zemtest::TimingsScope shorter(timings);
        const OpenerOnPath opener(QString::fromUtf8(c.opener));
        // Every message box is noted and closed: some come only after the opener's wait.
        QStringList messages;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&messages] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (box && box->isVisible() && !box->property("noted").toBool()) {
                    box->setProperty("noted", true);
                    messages << box->text();
                    box->done(0);
                }
            }
        });
        watch.start(20);
        QTest::mouseClick(control<QPushButton>(&window, "XlsViewBtn"), Qt::LeftButton);
        const QStringList files = QDir(zem::homePath()).entryList(exports, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        const QString path = QDir(zem::homePath()).filePath(files.first());
        if (*c.opener) {
            const QStringList given {path};
            EXPECT_TRUE(zemtest::waitUntil([&] { return opener.arguments() == given; }))
                << opener.arguments().join(u'|').toStdString();
        }
        const QByteArray expected(c.told);
        if (expected == "none") {
            // Long enough for the opener's exit to be seen.
            zemtest::waitUntil([] { return false; }, 500);
            EXPECT_EQ(messages, QStringList());
            continue;
        }
        ASSERT_TRUE(zemtest::waitUntil([&] { return !messages.isEmpty(); }));
        zemtest::waitUntil([] { return false; }, 100); // no second one
        EXPECT_EQ(messages,
            QStringList {expected == "saved" ? savedMessage(path) : noProgramMessage(path)});
    }
}

// A report for the printer where the computer has none: the cashier is told, not only the log.
TEST_P(HistoryWindow, PrintWithoutAPrinterSaysSo)
{
    // No print server to ask, whatever this machine has.
    const QByteArray cupsBefore = qgetenv("CUPS_SERVER");
    const auto restore = qScopeGuard([&] {
        if (cupsBefore.isNull())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", cupsBefore);
    });
    qputenv("CUPS_SERVER", QFile::encodeName(QDir(zem::homePath()).filePath("no-cups.sock")));
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    CstGodsFrm window;
    zemtest::showActive(window);
    control<QDateEdit>(&window, "DTPicker1")->setDate(QDate(2024, 3, 20));
    QTest::mouseClick(control<QPushButton>(&window, "ZemViewBtn"), Qt::LeftButton);
    WindowDriver driver;
    zemtest::answerMessage(driver, QStringLiteral("* 연결된 프린터가 없어 인쇄하지 못했습니다 !"));
    QTest::mouseClick(control<QPushButton>(&window, "PrtWriteBtn"), Qt::LeftButton);
    EXPECT_TRUE(driver.done());
}

} // namespace

ZEM_DB_ENGINES(HistoryWindow);
