// A box limited to the bytes of its column: what arrives beyond them is refused where it
// arrives, never cut from the text that stood.
#include "app/common/bytelimit.h"
#include "foundation/text.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(ByteLimit, RefusesWhatPassesTheLimitWhereItArrives)
{
    struct Case
    {
        const char *why;
        QString before;
        int cursor;
        QString inserted;
        qint32 bytes;
        QString shown;
    };
    const Case cases[] {
        {"fits exactly", QStringLiteral("가"), 1, QStringLiteral("a"), 3, QStringLiteral("가a")},
        {"a syllable over by one byte", QStringLiteral("가a"), 2, QStringLiteral("나"), 4,
            QStringLiteral("가a")},
        {"in the middle the text after the cursor stays", QStringLiteral("AB"), 1,
            QStringLiteral("가나"), 4, QStringLiteral("A가B")},
        {"a character outside the basic plane is taken whole", QStringLiteral("ab"), 2,
            QStringLiteral("가\U0001F600"), 4, QStringLiteral("ab가")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        QLineEdit box;
        zem::ui::limitBytes(&box, c.bytes);
        box.setText(c.before);
        box.setCursorPosition(c.cursor);
        box.insert(c.inserted);
        EXPECT_EQ(box.text(), c.shown);
        EXPECT_LE(StrLenB(box.text()), c.bytes);
    }
}

// A text shown back whole (a stored value) keeps the whole characters that fit.
TEST(ByteLimit, TextSetWholeKeepsWholeCharacters)
{
    QLineEdit box;
    zem::ui::limitBytes(&box, 5);
    box.setText(QStringLiteral("a가나다"));
    EXPECT_EQ(box.text(), QStringLiteral("a가나"));
}

} // namespace
