/*
 * Checks the calculator's expression evaluator and its paper tape. An expression is either cleaned
 * first, which drops foreign characters and makes whole numbers decimal, or evaluated as typed,
 * where such characters are an error. The tape functions read one entry per line, keep a running
 * total and write the lines back in a uniform format.
 */
#include "foundation/numbers.h"
#include "history/logic/calculator.h"

#include <gtest/gtest.h>

namespace {

using zem::calc::CalcEvaluate;
using zem::calc::CalcTapeRecompute;

TEST(Calculator, CleaningKeepsTheCalculatorsCharactersAndMakesNumbersDecimal)
{
    const struct
    {
        const char *typed;
        const char *cleaned;
    } cases[] = {{"7/2", "7./2."}, {"12a+3", "12.+3."}, {"1.5*(2+3)", "1.5*(2.+3.)"},
        {"1,000 + 2", "1000.+2."}, {"abc", ""}, {"3.", "3."}, {"(1)", "(1.)"},
        {"'; drop table PanChitCs; --", "--"}};
    for (const auto &c : cases)
        EXPECT_EQ(CalcCleanExpr(QString::fromUtf8(c.typed)), QString::fromUtf8(c.cleaned))
            << c.typed;
}

// Cleaning decides how 7/2 divides: it becomes 7./2. and gives 3.50, while as typed both are whole
// numbers and give 3.
TEST(Calculator, ExpressionsGiveTheirValueOrZero)
{
    const struct
    {
        const char *typed;
        bool asTyped;
        const char *shown; // CurFmtComma2 of the result
        bool ok;
    } cases[] = {
        {"7/2", false, "3.50", true},
        {"7/2", true, "3.00", true}, // whole numbers divide as whole numbers
        {"7./2.", true, "3.50", true},
        {"12a+3", false, "15.00", true},
        {"", false, "0.00", false},
        {"   ", true, "0.00", false},
        {"1+2*3", false, "7.00", true},
        {"(1+2)*3", false, "9.00", true},
        {"-(2+3)*-2", false, "10.00", true},
        {"--5", false, "5.00", true},
        {"10/3", false, "3.33", true},
        {"2/3", false, "0.67", true},
        {"1,234,567 * 3", false, "3,703,701.00", true},
        {"5/0", false, "0.00", false},
        {"5/(2-2)", true, "0.00", false},
        {"5./0.", true, "0.00", false},
        {"(1+2", false, "0.00", false},
        {"1+2)", false, "0.00", false},
        {"()", false, "0.00", false},
        {"1..5", false, "0.00", false},
        {"*3", false, "0.00", false},
        {"2147483647+1", true, "0.00", false}, // beyond a whole number's range
        {"2147483648+1", true, "2,147,483,649.00", true}, // a large literal is decimal
        {"99999999999999999999*99999", false, "0.00", false}, // beyond any amount
        {"1 + 2", true, "3.00", true},
        {"abs(-5)", true, "0.00", false},
        {"1; delete from PanChitCs", true, "0.00", false},
        {"1'; delete from PanChitCs; --", true, "0.00", false},
        {"\"1\"", true, "0.00", false},
        {"0x10", true, "0.00", false},
        {"1e3", true, "0.00", false},
        {"5 % 2", true, "0.00", false},
    };
    for (const auto &c : cases) {
        const zem::calc::Evaluation result = CalcEvaluate(QString::fromUtf8(c.typed), c.asTyped);
        EXPECT_EQ(CurFmtComma2(result.value, 0), QString::fromUtf8(c.shown))
            << c.typed << (c.asTyped ? " as typed" : "");
        EXPECT_EQ(result.ok, c.ok) << c.typed;
        // The raw text is filled only on success, which tells a failed 0.00 from a real zero.
        EXPECT_EQ(result.raw.isEmpty(), !c.ok) << c.typed;
    }
}

TEST(Calculator, DeepOrLongInputEndsWithZero)
{
    // Nesting this deep must be refused instead of exhausting the stack. Length alone is no reason
    // to refuse: the flat sum further down has 20001 terms and succeeds.
    const QString deep = QString(100000, u'(') + u'1' + QString(100000, u')');
    EXPECT_FALSE(CalcEvaluate(deep, false).ok);
    EXPECT_FALSE(CalcEvaluate(QString(100000, u'-') + u'1', true).ok);
    QString longSum = QStringLiteral("1");
    for (int i = 0; i < 20000; ++i)
        longSum += QStringLiteral("+1");
    const zem::calc::Evaluation sum = CalcEvaluate(longSum, false);
    EXPECT_TRUE(sum.ok);
    EXPECT_EQ(sum.value, Money::fromInt(20001));
    EXPECT_EQ(sum.raw, "20001");
}

// A percent line adds that share of the running total, so 1000 and 10% make 1100. A *0 or /0 line
// sets the total to 0 but is left out of the rewritten text: 100, *0, 50 ends at 50, not 150.
// Amounts are cut to two decimals, so 1,000.567 becomes 1,000.56, and a line without a number
// vanishes.
TEST(CalculatorTape, RecomputesTheTotalAndRewritesTheTape)
{
    const struct
    {
        const char *tape;
        const char *rewritten;
        const char *total;
    } cases[] = {
        {"1000\n10%", "1,000.00\n10.00%\n", "1,100.00"},
        {"100\n*3\n/4", "100.00\n*   3.00\n/   4.00\n", "75.00"},
        {"100\n*0\n50", "100.00\n50.00\n", "50.00"},
        {"100\n/0", "100.00\n", "0.00"},
        {"100\n\n\n-30\n", "100.00\n-30.00\n", "70.00"},
        {"1,000.567\nabc\n=20", "1,000.56\n20.00\n", "1,020.56"},
        {"200\r\n50\r\n", "200.00\n50.00\n", "250.00"},
    };
    for (const auto &c : cases) {
        const zem::calc::Tape tape = CalcTapeRecompute(QString::fromUtf8(c.tape));
        EXPECT_TRUE(tape.hasLines) << c.tape;
        EXPECT_EQ(tape.text, QString::fromUtf8(c.rewritten)) << c.tape;
        EXPECT_EQ(tape.totalText, QString::fromUtf8(c.total)) << c.tape;
    }
    EXPECT_FALSE(CalcTapeRecompute(QStringLiteral("   ")).hasLines);
}

TEST(CalculatorTape, EveryLineOfALongTapeCounts)
{
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("1\n");
    text += QStringLiteral("*2");
    const zem::calc::Tape tape = CalcTapeRecompute(text);
    // The final *2 applies to the sum of the 3000 lines before it, so one lost line would show up
    // as a difference of 2.
    EXPECT_EQ(tape.total, Money::fromInt(6000));
    EXPECT_EQ(tape.text.count(u'\n'), 3001);
}

} // namespace
