/*
 * Offers remote support: a link to the support page and buttons that start remote-control
 * programs. Form_Load() puts the address from supportPage() into the label. The start buttons
 * first close windows by title and then start program files through startQuietly(). Most paths and
 * the page's host come from pathSetting(), which falls back to a built-in value.
 */
#include "app/pcanyfrm.h"

#include "app/common/ui.h"
#include "foundation/settings.h"
#include "foundation/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace zem::ui;

namespace {

// A setting of this POS; the built-in value when it is not set.
QString pathSetting(const char *key, const char *builtIn)
{
    // Trimmed first, so a setting of blanks alone counts as not set and gives the built-in value.
    const QString stored
        = GetSetupValue(zem::SetupApplication, zem::SetupSection, QLatin1String(key)).trimmed();
    return stored.isEmpty() ? QString::fromUtf8(builtIn) : stored;
}

// Starts the program without waiting for it; a missing file starts nothing and says nothing.
void startQuietly(const QString &path, const QString &title)
{
    // A path that names a folder is passed over as well, not only one that does not exist.
    if (!QFileInfo(path).isFile())
        return;
    zem::startProgram(path, {}, title);
}

// Tries both program folders and does not stop after the first: where both files exist, both are
// started.
void startTeamViewer()
{
    startQuietly(pathSetting("gsTeamViewerPath1", "C:\\Program Files\\TeamViewer\\TeamViewer.exe"),
        QStringLiteral("TeamViewer.exe"));
    startQuietly(
        pathSetting("gsTeamViewerPath2", "C:\\Program Files (x86)\\TeamViewer\\TeamViewer.exe"),
        QStringLiteral("TeamViewer.exe"));
}

void closeTeamViewer()
{
    CloseWindowsByTitle(QStringLiteral("TeamViewer.exe"));
    CloseWindowsByTitle(QStringLiteral("TeamViewer_Service.exe"));
}

} // namespace

QString PcAnyFrm::supportPage()
{
    // The setting holds a host name alone, as the scheme, path and query are added below. No host,
    // or one that QUrl rejects, gives an empty string, and Form_Load() then leaves the label
    // blank.
    const QString host = pathSetting("gsSupportHost", "");
    if (host.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPath(QStringLiteral("/jdatas13.php"));
    url.setQuery(QStringLiteral("tb=2&id=229&pagenum=1"));
    return url.isValid() ? url.toString() : QString();
}

PcAnyFrm::PcAnyFrm(QWidget *parent)
    : ZemForm("PcAnyFrm", QStringLiteral("원격제어"), parent)
{
    WebBrowser1 = make<QLabel>(this, "WebBrowser1");
    // Without this a click on the link would only emit linkActivated(), to which nothing is
    // connected here.
    WebBrowser1->setOpenExternalLinks(true);
    WebBrowser1->setTextFormat(Qt::RichText);
    WebBrowser1->setAlignment(Qt::AlignCenter);
    WebBrowser1->setMinimumSize(600, 360);
    auto button = [this](const char *name, const char *caption) {
        auto *b = make<QPushButton>(this, name);
        b->setText(QString::fromUtf8(caption));
        b->setMinimumHeight(50);
        return b;
    };
    TeamViewCmd = button("TeamViewCmd", "Team Viewer 실행");
    ZookAgentBtn = button("ZookAgentBtn", "Zook Agent 실행");
    TeamView13Btn = button("TeamView13Btn", "TV13");
    ZemExitBtn = button("ZemExitBtn", "종료");
    SetFocusBtn = makeFocusSink(this);

    auto *row = new QHBoxLayout;
    for (QPushButton *b : {TeamViewCmd, ZookAgentBtn, TeamView13Btn, ZemExitBtn})
        row->addWidget(b);
    row->addWidget(SetFocusBtn, 0, Qt::AlignBottom);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(WebBrowser1, 1);
    layout->addLayout(row);

    connect(TeamViewCmd, &QPushButton::clicked, this, &PcAnyFrm::TeamViewCmd_Click);
    connect(ZookAgentBtn, &QPushButton::clicked, this, &PcAnyFrm::ZookAgentBtn_Click);
    connect(TeamView13Btn, &QPushButton::clicked, this, &PcAnyFrm::TeamView13Btn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &PcAnyFrm::ZemExitBtn_Click);
    // Last, as it writes to the label made above.
    Form_Load();
}

void PcAnyFrm::Form_Load()
{
    // No embedded browser here: the page opens in the system's browser from its link.
    const QString page = supportPage();
    // The query holds ampersands, which have to be escaped in rich text. The single argument fills
    // both places, the link's target and its visible text.
    if (!page.isEmpty())
        WebBrowser1->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(page.toHtmlEscaped()));
}

void PcAnyFrm::TeamViewCmd_Click()
{
    // Closing comes first, so that it cannot hit the program started next.
    closeTeamViewer();
    startTeamViewer();
}

void PcAnyFrm::ZookAgentBtn_Click()
{
    CloseWindowsByTitle(QStringLiteral("ZOOKServer.exe"));
    CloseWindowsByTitle(QStringLiteral("ZOOKServer.exe"));
    startQuietly(pathSetting("gsZookAgentPath1",
                     "C:\\Program Files\\Mastersoft\\ZOOKAgent\\ZOOKServerUpdater.exe"),
        QStringLiteral("ZOOKServer.exe"));
    startQuietly(pathSetting("gsZookAgentPath2",
                     "C:\\Program Files (x86)\\Mastersoft\\ZOOKAgent\\ZOOKServerUpdater.exe"),
        QStringLiteral("ZOOKServer.exe"));
}

void PcAnyFrm::TeamView13Btn_Click()
{
    closeTeamViewer();
    // Looked up beside the program's own executable, whatever the current folder is; unlike the
    // other paths it is no setting.
    startQuietly(QDir(QCoreApplication::applicationDirPath())
                     .filePath(QStringLiteral("Data/TeamViewer_Setup_13.exe")),
        QStringLiteral("TeamViewer.exe"));
}

void PcAnyFrm::ZemExitBtn_Click()
{
    // The focus leaves the button before it is disabled, or Qt would hand it on to another
    // control. The window closes next, so the button stays disabled.
    SetFocusBtn->setFocus();
    ZemExitBtn->setEnabled(false);
    Unload();
}
