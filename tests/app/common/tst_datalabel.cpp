#include "app/common/datalabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using zem::ui::DataLabel;

namespace {

// However long its text, a data label takes the place its layout gives it: the window and
// the label beside it keep theirs, and the text is kept whole for whoever reads it.
TEST(DataLabel, LongTextNeitherWidensTheWindowNorMovesItsNeighbour)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *data = new DataLabel(&window);
    auto *total = new QLabel(QStringLiteral("12,345"), &window);
    layout->addWidget(data, 1);
    layout->addWidget(total);
    window.resize(400, 60);
    window.show();
    QApplication::processEvents();
    const QRect totalBefore = total->geometry();

    for (const int length : {10, 500}) {
        SCOPED_TRACE(length);
        const QString text(length, QChar(u'가'));
        data->setText(text);
        QApplication::processEvents();
        EXPECT_EQ(data->text(), text);
        EXPECT_EQ(window.width(), 400);
        EXPECT_LT(window.minimumSizeHint().width(), 400);
        EXPECT_EQ(total->geometry(), totalBefore);
        EXPECT_EQ(data->sizeHint().width(), data->minimumSizeHint().width());
    }
}

// Counts the paints of one widget and the new layouts of another.
class Counter : public QObject
{
public:
    Counter(QWidget *painted, QWidget *laidOut)
        : m_painted(painted)
        , m_laidOut(laidOut)
    {
        painted->installEventFilter(this);
        laidOut->installEventFilter(this);
    }
    int paints = 0;
    int layouts = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_painted && event->type() == QEvent::Paint)
            ++paints;
        if (watched == m_laidOut && event->type() == QEvent::LayoutRequest)
            ++layouts;
        return false;
    }

private:
    QWidget *m_painted;
    QWidget *m_laidOut;
};

// A text too long for its place is drawn narrower, whole, by the paint that shows it: the
// narrower font asks for no other paint and no new layout of the window and leaves the
// label's own font, and a text that fits again is drawn in that.
TEST(DataLabel, TextFittedWholeInOnePaint)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *data = new DataLabel(&window);
    data->setFitWhole(true);
    layout->addWidget(data, 1);
    layout->addWidget(new QLabel(QStringLiteral("12,345"), &window));
    window.resize(300, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QFont own = data->font();
    const Counter counter(data, &window);
    for (const QString &text : {QStringLiteral("WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW"),
             QStringLiteral("우유"), QStringLiteral("MMMMMMMMMM MMMMMMMMMM MMMMMMMMMM MMMMM")}) {
        SCOPED_TRACE(text.toStdString());
        const int paints = counter.paints, layouts = counter.layouts;
        data->setText(text);
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
        EXPECT_EQ(counter.paints - paints, 1);
        EXPECT_EQ(counter.layouts - layouts, 1) << "the new text's own";
        EXPECT_LE(QFontMetrics(data->drawnFont()).horizontalAdvance(text),
            data->contentsRect().width());
        EXPECT_EQ(data->font(), own);
        EXPECT_EQ(data->drawnFont() == own, text == u"우유");
    }
}

// A wrapped label (an address) shows what its place holds: a long text makes no window taller.
TEST(DataLabel, WrappedLongTextNeverMakesTheWindowTaller)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *address = new DataLabel(&window);
    address->setWordWrap(true);
    address->setMinimumHeight(2 * address->fontMetrics().lineSpacing());
    layout->addWidget(address);
    layout->addStretch();
    window.resize(200, 100);
    window.show();
    address->setText(QStringList(100, QStringLiteral("서울시 중구")).join(u' '));
    QApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(200, 100));
    EXPECT_LT(window.minimumSizeHint().height(), 100);
}

// A banner too long for its place gives way a whole word at a time; a text without a space
// shows what fits of it, cut between characters, never through one, and never nothing.
TEST(DataLabel, BannerCutShowsWhatFits)
{
    const struct
    {
        const char *name;
        QString text;
        bool atWord;
    } cases[] = {
        {"words", QStringList(12, QStringLiteral("판매관리")).join(u' '), true},
        {"Korean without a space", QStringLiteral("든든판매관리프로그램").repeated(6), false},
        {"Latin without a space", QStringLiteral("ZemPos").repeated(20), false},
        // A letter and the vowel sign after it are one character: no cut between them.
        {"letters with vowel signs", QStringLiteral("\u0E01\u0E33").repeated(60), false},
    };
    DataLabel label;
    label.setCutAtWords(true);
    label.resize(150, 30);
    const int room = label.contentsRect().width();
    const QFontMetrics metrics(label.drawnFont());
    for (const auto &banner : cases) {
        SCOPED_TRACE(banner.name);
        ASSERT_GT(metrics.horizontalAdvance(banner.text), 2 * room);
        label.setText(banner.text);
        const QString shown = label.shownText();
        EXPECT_FALSE(shown.isEmpty());
        // Uncut, there is no place of the cut to look at.
        ASSERT_LT(shown.size(), banner.text.size());
        EXPECT_TRUE(banner.text.startsWith(shown)) << shown.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shown), room) << shown.toStdString();
        if (banner.atWord) {
            EXPECT_EQ(banner.text.at(shown.size()), u' ') << shown.toStdString();
            continue;
        }
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, banner.text);
        characters.setPosition(shown.size());
        EXPECT_TRUE(characters.isAtBoundary()) << shown.toStdString();
        // As much as fits: one character more would not.
        const qsizetype next = characters.toNextBoundary();
        EXPECT_GT(metrics.horizontalAdvance(banner.text.left(next)), room)
            << shown.toStdString();
    }
}

// Stored text is shown as it is: a name holding markup is no markup.
TEST(DataLabel, ShowsItsTextPlain)
{
    DataLabel label;
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

} // namespace
