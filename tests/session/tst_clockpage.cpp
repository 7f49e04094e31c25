/*
 * Checks how the clock is set from a time page: applyTimePage finds the marker in the page text
 * and passes date and time to a ClockSetter, and ftGetDateTime fetches that page over HTTP first.
 * FakeClock stands in for the system clock, so the tests read what would have been set. PageServer
 * plays the host in the same thread, so its handlers run only while ftGetDateTime waits in an
 * event loop.
 */
#include "session/clockpage.h"
#include "support/loopbackport.h"
#include "support/testsupport.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what would have been set; refuses when told to.
class FakeClock : public zem::ClockSetter
{
public:
    // The value is stored even when the call is refused, so a filled date means setDate was
    // called, not that it succeeded. Numbers are not padded: 2024, 3, 5 gives "2024-3-5".
    bool setDate(qint32 year, qint32 month, qint32 day) override
    {
        date = QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(day);
        return !refuse;
    }
    bool setTime(qint32 hour, qint32 minute, qint32 second) override
    {
        time = QStringLiteral("%1:%2:%3").arg(hour).arg(minute).arg(second);
        return !refuse;
    }
    QString date;
    QString time;
    bool refuse = false;
};

struct PageCase
{
    const char *what;
    const char *page;
    const char *date; // "" when not set
    const char *time;
};

TEST(ClockPage, ParseTable)
{
    // The clock refuses nothing here, so an empty field means the setter was not called. Date and
    // time fail differently: a year outside 2012 to 2099 skips the date alone, an impossible day
    // such as 30 February drops the time too, and a bad time leaves the date set. A marker at
    // position 0 counts as not found.
    const std::vector<PageCase> cases {
        {"good page", "<html>~> Date:2024-03-05 07:08:09</html>", "2024-3-5", "7:8:9"},
        {"line breaks before the marker", "a\r\nb\n~> Date:2024/12/31 23:59:59", "2024-12-31",
            "23:59:59"},
        {"marker at the very beginning", "~> Date:2024-03-05 07:08:09", "", ""},
        {"no marker", "Date:2024-03-05 07:08:09", "", ""},
        {"marker in another case", "x~> date:2024-03-05 07:08:09", "", ""},
        {"year before 2012: time still set", "x~> Date:2011-03-05 07:08:09", "", "7:8:9"},
        {"year after 2099", "x~> Date:2100-03-05 07:08:09", "", "7:8:9"},
        {"30 February refused: nothing", "x~> Date:2024-02-30 07:08:09", "", ""},
        {"31 April refused: nothing", "x~> Date:2024-04-31 07:08:09", "", ""},
        {"hour 24: date only", "x~> Date:2024-03-05 24:08:09", "2024-3-5", ""},
        {"minute 60: date only", "x~> Date:2024-03-05 07:60:09", "2024-3-5", ""},
        {"time not a number: date only", "x~> Date:2024-03-05 aa:08:09", "2024-3-5", ""},
        {"date not a number: nothing", "x~> Date:2024-xx-05 07:08:09", "", ""},
        {"page cut short: date only", "x~> Date:2024-03-05 07:0", "2024-3-5", ""},
    };
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        zem::applyTimePage(QString::fromUtf8(c.page), clock);
        EXPECT_EQ(clock.date, QString::fromUtf8(c.date));
        EXPECT_EQ(clock.time, QString::fromUtf8(c.time));
    }
}

TEST(ClockPage, RefusedDateStopsBeforeTime)
{
    FakeClock clock;
    clock.refuse = true;
    EXPECT_EQ(zem::applyTimePage(QStringLiteral("x~> Date:2024-03-05 07:08:09"), clock),
        zem::ClockResult::Refused);
    // Only the time is tested, since the fake keeps the refused date.
    EXPECT_TRUE(clock.time.isEmpty());
}

// A page server on the loopback: answers every request with the page, or never answers.
class PageServer
{
public:
    // Listens on a free port picked by the system, which host() then reports. The handlers hold
    // this, so the server must outlive the request.
    explicit PageServer(QByteArray page, bool silent = false)
        : m_page(std::move(page))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, silent] {
            // One newConnection signal can stand for several waiting connections, so all are
            // taken.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, silent] {
                    // A request may arrive in pieces; it is gathered until the blank line that
                    // ends its headers. A silent server still records it but never answers.
                    request += socket->readAll();
                    if (silent || !request.contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                        + QByteArray::number(m_page.size()) + "\r\nConnection: close\r\n\r\n"
                        + m_page);
                    // Closes only after the pending bytes are written, so the page is not cut
                    // short.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    QByteArray request;

private:
    QTcpServer m_server;
    QByteArray m_page;
};

TEST(ClockPage, ReadsThePageFromTheHost)
{
    PageServer server("<p>now ~> Date:2025-11-02 18:30:05</p>\n");
    FakeClock clock;
    EXPECT_EQ(zem::ftGetDateTime(server.host(), clock), zem::ClockResult::Applied);
    // The host setting holds only address and port; the path is added by ftGetDateTime.
    EXPECT_TRUE(server.request.startsWith("GET /zemmydatetime.php HTTP/1.1\r\n"));
    EXPECT_EQ(clock.date, u"2025-11-2");
    EXPECT_EQ(clock.time, u"18:30:5");
}

TEST(ClockPage, NoHostSkipsAndSilentHostTimesOut)
{
    FakeClock clock;
    // An empty host is Skipped, unlike Unread, which means a host was asked and gave no page.
    EXPECT_EQ(zem::ftGetDateTime(QString(), clock), zem::ClockResult::Skipped);
    PageServer silent("", true);
    const int saved = zem::timePageTimeoutMs;
    // The timeout is shared by the whole program: shortened to 300 ms to keep the test quick, then
    // put back for later tests. The EXPECT between does not return early, so the restore is
    // reached.
    zem::timePageTimeoutMs = 300;
    EXPECT_EQ(zem::ftGetDateTime(silent.host(), clock), zem::ClockResult::Unread);
    zem::timePageTimeoutMs = saved;
    EXPECT_TRUE(clock.date.isEmpty());
    EXPECT_TRUE(clock.time.isEmpty());
}

TEST(ClockPage, UnreachableHostChangesNothing)
{
    const zemtest::ClosedPort closed;
    FakeClock clock;
    // A port where nobody listens gives the same result as a host that stays silent, and the clock
    // is left alone.
    EXPECT_EQ(zem::ftGetDateTime(QStringLiteral("127.0.0.1:%1").arg(closed.port()), clock),
        zem::ClockResult::Unread);
    EXPECT_TRUE(clock.date.isEmpty());
}

} // namespace
