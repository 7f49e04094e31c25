#include "app/common/datalabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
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

// Stored text is shown as it is: a name holding markup is no markup.
TEST(DataLabel, ShowsItsTextPlain)
{
    DataLabel label;
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

} // namespace
