/*
 * Checks the table catalogue as plain data, without opening a database. Definitions fetched by
 * name or from the lists are compared column by column and key by key, since position matters as
 * much as spelling. Related tables are held to one layout by expectSameLayout(), which ignores
 * names, and to the same wording by words(), which ignores prefixes; exact names are then
 * spot-checked. The last tests cover name clashes, the tables of the main database and the monthly
 * copies.
 */
#include "schema/catalogue.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace zem;

namespace {

const TableDef &table(const char *name)
{
    const TableDef *def = findTable(QString::fromLatin1(name));
    // A fatal ASSERT is allowed only in functions returning void, so a missing table is recorded
    // here and an empty definition returned in place of a null dereference.
    EXPECT_NE(def, nullptr) << name;
    static const TableDef none;
    return def ? *def : none;
}

// The column names with the three-letter prefix cut off, for comparing family members.
std::string words(const TableDef &def)
{
    // PctChtNo and WctChtNo both become ChtNo. Joining the names into one string lets a failed
    // comparison print both lists whole.
    QStringList result;
    for (const ColumnDef &column : def.columns)
        result << column.name.mid(3);
    return result.join(u' ').toStdString();
}

// Same types, widths, nulls and key shapes, column for column.
void expectSameLayout(const TableDef &a, const TableDef &b)
{
    // Equal sizes must be certain before the loop indexes both lists. A failure leaves this helper
    // only; the calling test goes on.
    ASSERT_EQ(a.columns.size(), b.columns.size()) << a.name.toStdString();
    for (int i = 0; i < a.columns.size(); ++i) {
        EXPECT_EQ(a.columns[i].kind, b.columns[i].kind) << b.columns[i].name.toStdString();
        EXPECT_EQ(a.columns[i].width, b.columns[i].width) << b.columns[i].name.toStdString();
        EXPECT_EQ(a.columns[i].notNull, b.columns[i].notNull) << b.columns[i].name.toStdString();
    }
    // Keys are compared by number and by column count, not by name or kind.
    ASSERT_EQ(a.keys.size(), b.keys.size());
    for (int i = 0; i < a.keys.size(); ++i)
        EXPECT_EQ(a.keys[i].columns.size(), b.keys[i].columns.size());
}

} // namespace

TEST(Catalogue, CreationOrderHasTheSixtyEntries)
{
    const QStringList expected = QStringLiteral(
        "ComCode GdsCode GdsAbcd PsnCode TrsCode ExtCode TrsPris TrsGods GdsLmip GdsLmch "
        "MipChit ExtChit MipGods ExtGods GdsMast PsnMast TrsMast BnkMast CarMast ExtMast LogOn "
        "Manage KeyCode KeyCode2 BoxCode BsnCode BssCode CstCode CstWnjg ZemKorea ZemRegistry "
        "ColSize SleDate PanChit PanGods PanList PanCard PanMoney DlvChit PosLogs TemData "
        "PanChitCs PanGodsCs PanMoneyCs WatChitCs WatGodsCs BdlChitCs BdlGodsCs PrtChitCs "
        "PrtGodsCs TemDataCs TemDepsCs TemCardCs KzbCardCs VanAskCs PlgWaitCs PctWaitCs "
        "RcwWaitCs SlipIdCs OutIdCs PsiGoneCs ZroWatCs AsideCs")
                                     .split(u' ');
    QStringList names;
    for (const TableDef &def : localTables())
        names << def.name;
    // The comparison includes the order, so a table added to the catalogue needs its place in this
    // list too.
    EXPECT_EQ(names, expected);
    // Counted from 0, entry 52 is TemCardCs, the work table that belongs to one connection. A
    // table added before it shifts this index.
    for (int i = 0; i < localTables().size(); ++i)
        EXPECT_EQ(localTables()[i].temporary, i == 52) << names[i].toStdString();
}

TEST(Catalogue, SlipFamiliesShareOneLayout)
{
    EXPECT_EQ(table("PanChitCs").columns.size(), 120);
    EXPECT_EQ(table("PanGodsCs").columns.size(), 44);
    for (const char *head : {"WatChitCs", "BdlChitCs", "PrtChitCs"}) {
        expectSameLayout(table("PanChitCs"), table(head));
        // The layout check passes over names, so the wording is compared separately.
        EXPECT_EQ(words(table("PanChitCs")), words(table(head)));
    }
    for (const char *line : {"WatGodsCs", "BdlGodsCs", "PrtGodsCs"}) {
        expectSameLayout(table("PanGodsCs"), table(line));
        EXPECT_EQ(words(table("PanGodsCs")), words(table(line)));
    }
    // words() cuts the prefix off and would not notice a copy that kept Pct or Pcg; these exact
    // names do.
    EXPECT_EQ(table("BdlChitCs").columns[4].name, QStringLiteral("BctChtNo"));
    EXPECT_EQ(table("PrtGodsCs").keys[0].name, QStringLiteral("PK_PrtGodsCs"));
    EXPECT_EQ(table("PrtGodsCs").keys[0].columns.last(), QStringLiteral("PrgSeqNo"));
    // The six key columns and the goods key are the only not-null line columns.
    int notNull = 0;
    for (const ColumnDef &column : table("PanGodsCs").columns)
        notNull += column.notNull;
    EXPECT_EQ(notNull, 7);
}

TEST(Catalogue, TwinTablesDifferOnlyInTheirNames)
{
    EXPECT_EQ(table("TemData").columns.size(), 130);
    // These twins share even their prefix, so full column names can be compared.
    EXPECT_EQ(table("TemData").columnNames(), table("TemDataCs").columnNames())
        << words(table("TemDataCs"));
    expectSameLayout(table("TemData"), table("TemDataCs"));
    // The key name still has to differ from that of TemData, because key names may not repeat.
    EXPECT_EQ(table("TemDataCs").keys[0].name, QStringLiteral("PK_TemDataCs"));

    EXPECT_EQ(table("ZemKorea").columnNames(), table("ZemRegistry").columnNames());
    expectSameLayout(table("ZemKorea"), table("ZemRegistry"));

    expectSameLayout(table("GdsLmip"), table("GdsLmch"));
    EXPECT_EQ(words(table("GdsLmip")), words(table("GdsLmch")));
    // The prefix must be replaced inside the key's column list as well as in the columns.
    EXPECT_EQ(table("GdsLmch").keys[0].columns, QStringList({"LmcKey", "LmcTrsKey"}));

    expectSameLayout(table("TrsMast"), table("PsnMast"));
    EXPECT_EQ(table("PsnMast").columns.size(), 35);
    // Layout alone cannot tell the two tables apart, so the person key is checked by name, both as
    // third column and as third key column.
    EXPECT_EQ(table("PsnMast").columns[2].name, QStringLiteral("PmsPsnKey"));
    EXPECT_EQ(table("PsnMast").keys[0].columns[2], QStringLiteral("PmsPsnKey"));
    EXPECT_EQ(table("PsnMast").keys[0].name, QStringLiteral("PK_psnmast"));
}

TEST(Catalogue, LayoutsKeepTheirOwnSpellingAndSizes)
{
    struct Case
    {
        const char *table;
        int columns;
        const char *column; // one column whose exact spelling matters
    };
    // The count catches a column lost or added. The spelling is compared with case, so tcdBuru1Key
    // and pctSss1 must keep their small first letter although SQL would accept either.
    const Case cases[] = {
        {"GdsCode", 117, "GcdSss10"},
        {"TrsCode", 76, "tcdBuru1Key"},
        {"PsnCode", 59, "pcdSss1"},
        {"PanChit", 41, "pctSss1"},
        {"PanMoney", 24, "PmoJunsong"},
        {"PanMoneyCs", 60, "PmoSss10"},
        {"KeyCode", 14, "GcdSss2"},
        {"CstCode", 41, "CcdSss5"},
        {"TemCardCs", 4, "TmcGum"},
        {"KzbCardCs", 7, "KzbSss3"},
        {"MipChit", 45, "MctIrt2"},
        {"PosLogs", 20, "PlgText3"},
    };
    for (const Case &c : cases) {
        const TableDef &def = table(c.table);
        EXPECT_EQ(def.columns.size(), c.columns) << c.table;
        EXPECT_TRUE(def.columnNames().contains(QString::fromLatin1(c.column))) << c.column;
    }
    EXPECT_EQ(table("MipChit").columns[table("MipChit").columnIndex("MctIrt1")].kind,
        ColumnKind::SmallMoney);
    // Without a key ComCode accepts identical rows. KeyCode has a unique key and no primary one,
    // which leaves room for a null KeyValue.
    EXPECT_TRUE(table("ComCode").keys.isEmpty());
    ASSERT_EQ(table("KeyCode").keys.size(), 1);
    EXPECT_EQ(table("KeyCode").keys[0].kind, KeyDef::Unique);
}

// PostgreSQL keeps every key and index name in one name space per schema.
TEST(Catalogue, KeysNameExistingNotNullColumnsAndNamesAreUnique)
{
    // One month is enough here, as another month changes only the suffix of the names.
    QList<TableDef> all = localTables() + mainOnlyTables();
    for (const QString &name : monthlyTableNames())
        all << monthlyTable(name, QStringLiteral("2403"));
    // Tables and keys go into one set, so a key named like a table is caught too. Lower case is
    // used because unquoted names differing only in case would collide.
    QSet<QString> names;
    for (const TableDef &def : all) {
        EXPECT_FALSE(names.contains(def.name.toLower())) << def.name.toStdString();
        names << def.name.toLower();
        for (const KeyDef &key : def.keys) {
            EXPECT_FALSE(names.contains(key.name.toLower())) << key.name.toStdString();
            names << key.name.toLower();
            for (const QString &column : key.columns) {
                // A missing column gives a negative index, which must stop the test before it is
                // used below.
                const int at = def.columnIndex(column);
                ASSERT_GE(at, 0) << key.name.toStdString() << " " << column.toStdString();
                // Unique keys are exempt, since they may include a nullable column.
                if (key.kind == KeyDef::Primary) {
                    EXPECT_TRUE(def.columns[at].notNull) << column.toStdString();
                }
            }
        }
    }
}

TEST(Catalogue, MainOnlyTablesAndMonthlyCopies)
{
    const TableDef &temGods = table("TemGods");
    // One more than the 44 columns of WatGodsCs: WcgPosNo is inserted directly after the date.
    EXPECT_EQ(temGods.columns.size(), 45);
    EXPECT_EQ(temGods.columnIndex("WcgPosNo"), temGods.columnIndex("WcgDate") + 1);
    EXPECT_EQ(table("TemChit").columns.size(), 120);
    // With the POS in the key, two checkouts can each share a held slip 1 of the same day.
    EXPECT_TRUE(table("TemChit").keys[0].columns.contains("WctPosNo"));
    EXPECT_EQ(table("BarCode").columnNames(), QStringList({"BarBarcode", "BarGubun", "BarGdsKey"}));

    // The lookup ignores case, while the result takes the catalogue's spelling: panchit gives
    // PanChit2403.
    const TableDef monthly = monthlyTable(QStringLiteral("panchit"), QStringLiteral("2403"));
    EXPECT_EQ(monthly.name, QStringLiteral("PanChit2403"));
    EXPECT_EQ(monthly.keys[0].name, QStringLiteral("PK_PanChit2403"));
    EXPECT_EQ(monthly.columnNames(), table("PanChit").columnNames());
    // An empty name is the refusal. TemData has no monthly copy, 24;3 has the right length but a
    // character that is no digit, and 202403 is too long.
    EXPECT_TRUE(monthlyTable(QStringLiteral("TemData"), QStringLiteral("2403")).name.isEmpty());
    EXPECT_TRUE(monthlyTable(QStringLiteral("PanChit"), QStringLiteral("24;3")).name.isEmpty());
    EXPECT_TRUE(monthlyTable(QStringLiteral("PanChit"), QStringLiteral("202403")).name.isEmpty());
}
