/*
 * Holds the table layouts of both databases as data and answers lookups by table and column name.
 * Compact column lists go through table(), twins are derived from a finished definition with
 * sibling(), and two build functions gather the results into lists that localTables() and
 * mainOnlyTables() create on first use and keep. findTable() searches the local list before the
 * main-only one, and columnWidth() and monthlyTable() start from its result. The main-only list
 * borrows two layouts from the local one, so the local list has to be complete first, and a change
 * to a base table reaches its twins.
 */
#include "schema/catalogue.h"

#include <QRegularExpression>

namespace zem {

// Gives the names in definition order and in the catalogue's spelling, so a position in this list
// is also the column's index in columns. Spare columns are listed singly: GdsAbcd gives its seven
// named columns and then GabSss1 to GabSss5, twelve names in all.
QStringList TableDef::columnNames() const
{
    QStringList names;
    names.reserve(columns.size());
    for (const ColumnDef &column : columns)
        names << column.name;
    return names;
}

// Ignores case, which matters because a few columns are stored with a small first letter: asked
// for "PctSss1", PanChit answers with the position of "pctSss1". The first match wins, and -1
// means that the table has no such column. columnWidth() tests for -1; renameColumn() and the
// edits that make TemChit and TemGods use the result at once, so the names they pass must exist.
int TableDef::columnIndex(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

namespace {

// Shorthands that keep the layouts below one compact table per table.
struct Type
{
    ColumnKind kind;
    // Bytes for Char, and the 10 or 5 of the Decimal shorthands; the other kinds carry 0.
    // columnWidth() hands this number out, so a 0 from there can also come from a column that
    // exists but has no width.
    int width;
};
constexpr Type Int {ColumnKind::Int, 0};
constexpr Type Bit {ColumnKind::Bit, 0};
constexpr Type Mny {ColumnKind::Money, 0};
// Two columns use it, MctIrt1 and MctIrt2 of MipChit; the other money columns of the catalogue
// take Mny.
constexpr Type SMny {ColumnKind::SmallMoney, 0};
// The usual type of record keys and numbers. GcdKey and the TpsGdsKey of the price table share it,
// so a key stored in one table has the same range in the other.
constexpr Type Dec10 {ColumnKind::Decimal, 10};
// Serves the shortcut tables: KeyNo and KeyValue of KeyCode, and Key2No of KeyCode2.
constexpr Type Dec5 {ColumnKind::Decimal, 5};
// Has no width, so columnWidth() returns 0 for such a column and gives no length to cut a text by.
// It serves the log and closing texts (PlgText1 to PlgText3, TemText1 to TemText5), RegText, and
// the two texts of AsideCs.
constexpr Type Txt {ColumnKind::Text, 0};
// The width travels inside the type, so the null rule is the third entry whatever the kind:
// {"GcdName", Chr(50)} may be null, {"ComName", Chr(30), NN} may not.
constexpr Type Chr(int bytes)
{
    return {ColumnKind::Char, bytes};
}
constexpr bool NN = true; // not null

// One entry of the column lists below. What an entry leaves out takes the defaults, so {"GcdJung",
// Mny} is a single column that may be null. table() turns an entry into one ColumnDef, or into
// several when spares is above 0. The names are plain literals that table() reads as Latin-1, so
// they have to stay within that set.
struct Column
{
    const char *name;
    Type type;
    bool notNull = false;
    int spares = 0; // > 0: the spare int columns name1..nameN
};

// The trailing spare int columns Sss1 upward, all nullable.
constexpr Column spares(const char *stem, int count)
{
    // The whole group travels as one entry and is unfolded by table(). A count of 0 would not give
    // an empty group: table() reads spares == 0 as an ordinary column, which would then be a
    // nullable Int named by the bare stem.
    return {stem, Int, false, count};
}

// The columns keep the order given, and lookups depend on it: a key on year, month, day, date and
// number narrows by the number only when the date is given too. Several slip tables below
// therefore have a further index without the date. Columns named in a primary key are NN
// throughout the catalogue, and a new table has to keep to that.
KeyDef primaryKey(const char *name, const QStringList &columns)
{
    return {KeyDef::Primary, QString::fromLatin1(name), columns};
}

// Gives a table a second identity beside its primary key, such as GcdNo next to GcdKey, and is the
// sole key of KeyCode and KeyCode2. It belongs to the table's own definition; a rule that has to
// reach tables already made goes through uniqueIndex().
KeyDef uniqueKey(const char *name, const QStringList &columns)
{
    return {KeyDef::Unique, QString::fromLatin1(name), columns};
}

// Speeds a lookup and refuses nothing: two goods with the same barcode, or with none, can stand
// side by side under IX_GdsCodeBarcode.
KeyDef index(const char *name, const QStringList &columns)
{
    return {KeyDef::Index, QString::fromLatin1(name), columns};
}

// A unique key added after tables were made: an index, so a standing table gets it too.
KeyDef uniqueIndex(const char *name, const QStringList &columns)
{
    return {KeyDef::UniqueIndex, QString::fromLatin1(name), columns};
}

// Unfolds a compact list into a TableDef. Columns keep the order of the list, and a spare group is
// unfolded where it stands, which is the end in the lists below. Key columns are carried over as
// written, so they have to be spelt like the columns they name. A table without a key leaves the
// last argument out, as ComCode and TemCardCs do.
TableDef table(const char *name, std::initializer_list<Column> columns,
    std::initializer_list<KeyDef> keys = {})
{
    TableDef def;
    def.name = QString::fromLatin1(name);
    for (const Column &column : columns) {
        const QString stem = QString::fromLatin1(column.name);
        // An ordinary column hands over kind, width and null rule as they are. A spare group goes
        // on to the loop below instead, where the columns become nullable Int with width 0
        // whatever the entry's own type says.
        if (column.spares == 0) {
            def.columns.append({stem, column.type.kind, column.type.width, column.notNull});
            continue;
        }
        // Numbers start at 1 and have no leading zero: spares("KzbSss", 3) gives KzbSss1, KzbSss2
        // and KzbSss3, and a group of ten ends with Sss10 after Sss9.
        for (int i = 1; i <= column.spares; ++i)
            def.columns.append({stem + QString::number(i), ColumnKind::Int, 0, false});
    }
    def.keys = keys;
    return def;
}

// A table of the same layout under another name: the three-letter column prefix and
// the key names change, nothing else.
TableDef sibling(const TableDef &from, const char *name, const char *prefix,
    std::initializer_list<const char *> keyNames)
{
    // The prefix is read off the first column, so the source needs at least one column, and that
    // one has to bear the prefix the others share. For PanChitCs it is "Pct", from PctYear.
    const QString oldPrefix = from.columns.first().name.left(3);
    const QString newPrefix = QString::fromLatin1(prefix);
    // Exchanges the prefix at the start of the name and leaves the rest alone: with Pct and Wct,
    // PctCstPntToMoney becomes WctCstPntToMoney. The comparison heeds case, so a name starting
    // "pct" would stay as it is, as does a name without the prefix. The sources used below write
    // their prefix the same way in each column.
    const auto rename = [&](QString column) {
        return column.startsWith(oldPrefix) ? newPrefix + column.mid(oldPrefix.size()) : column;
    };
    // A full copy first, so kinds, widths, null rules and key kinds come along, and so would the
    // temporary and localOnly marks. buildLocalTables() sets its marks after the twins are made,
    // so none of them takes one over this way.
    TableDef def = from;
    def.name = QString::fromLatin1(name);
    for (ColumnDef &column : def.columns)
        column.name = rename(column.name);
    // Names are handed out in the order of the source's keys, one for each key and with no test
    // for the end, so keyNames must be at least as long as that list. PanChitCs has two keys, and
    // its twins pass two names; PanGodsCs has one.
    auto keyName = keyNames.begin();
    for (KeyDef &key : def.keys) {
        key.name = QString::fromLatin1(*keyName++);
        // Key columns follow the same rename as the table's columns; otherwise the key would name
        // columns that the twin does not have.
        for (QString &column : key.columns)
            column = rename(column);
    }
    return def;
}

// For a twin that differs from its source in one column beyond the prefix. The column and its
// mentions in the keys change together, since a key left with the old name would point at nothing.
// The old name must exist, because its index is used straight away, and it has to be spelt
// exactly: the key columns are compared with case, although columnIndex() ignores it.
void renameColumn(TableDef &def, const QString &from, const QString &to)
{
    def.columns[def.columnIndex(from)].name = to;
    for (KeyDef &key : def.keys) {
        for (QString &column : key.columns) {
            if (column == from)
                column = to;
        }
    }
}

// Defines the local tables, then makes the twins from the tables they copy, sets the marks and
// returns everything in creation order. A new table needs a definition and a place in the returned
// list, because localTables() and findTable() know nothing outside that list. Where two
// definitions have the same shape, deriving one from the other keeps them in step; where they are
// written out separately, as PanChit and PanChitCs are, a change to one has to be weighed for the
// other by hand.
QList<TableDef> buildLocalTables()
{
    // The shop's own company record; no key.
    const TableDef comCode = table("ComCode",
        {{"ComNo", Int}, {"ComName", Chr(30), NN}, {"ComPsn", Chr(20)}, {"ComSaupNo", Chr(10)},
            {"ComSaupChk", Chr(2)}, {"ComUptae", Chr(20)}, {"ComJongmok", Chr(30)},
            {"ComGubun", Chr(10)}, {"ComPost", Chr(6)}, {"ComAddr", Chr(50)}, {"ComTel", Chr(20)},
            {"ComFax", Chr(20)}, {"ComHomePage", Chr(30)}, {"ComEMail", Chr(30)},
            {"ComHp", Chr(20)}, {"ComBank", Chr(20)}, {"ComBankNo", Chr(30)},
            {"ComBankPsn", Chr(20)}, {"ComPrtName", Chr(30)}, {"ComDay", Chr(8)},
            {"ComBigo1", Chr(30)}, {"ComBigo2", Chr(30)}});

    // Goods with barcodes, prices, tax kind and promotion.
    const TableDef gdsCode = table("GdsCode",
        {{"GcdKey", Dec10, NN}, {"GcdNo", Dec10, NN}, {"GcdName", Chr(50)}, {"GcdKyg", Chr(20)},
            {"GcdDanwi", Chr(10)}, {"GcdJung", Mny}, {"GcdLabel", Chr(20)}, {"GcdBarcode", Chr(20)},
            {"GcdBarcdChk", Chr(2)}, {"GcdBoxBarcode", Chr(20)}, {"GcdBoxBarcdChk", Chr(2)},
            {"GcdMBoxBarcode", Chr(20)}, {"GcdMBoxBarcdChk", Chr(2)}, {"GcdBBoxBarcode", Chr(20)},
            {"GcdBBoxBarcdChk", Chr(2)}, {"GcdBoxSu", Mny}, {"GcdMBoxSu", Mny}, {"GcdBBoxSu", Mny},
            {"GcdBoxChk", Bit}, {"GcdMBoxChk", Bit}, {"GcdBBoxChk", Bit}, {"GcdCompNo", Chr(10)},
            {"GcdPBoxNo", Chr(10)}, {"GcdPBoxSel", Int}, {"GcdMeip", Mny}, {"GcdDanga", Mny},
            {"GcdMeip2", Mny}, {"GcdDanga2", Mny}, {"GcdMeip3", Mny}, {"GcdDanga3", Mny},
            {"GcdBoxDanga", Mny}, {"GcdMBoxDanga", Mny}, {"GcdBBoxDanga", Mny},
            {"GcdSaleDGSel", Int}, {"GcdSaleDanga", Mny}, {"GcdTax", Int}, {"GcdZTax", Int},
            {"GcdYsIrt", Mny}, {"GcdMech", Mny}, {"GcdMech2", Mny}, {"GcdMech3", Mny},
            {"GcdBoxMech", Mny}, {"GcdMBoxMech", Mny}, {"GcdBBoxMech", Mny}, {"GcdSpMech", Mny},
            {"GcdSpMech2", Mny}, {"GcdSpMech3", Mny}, {"GcdSome", Mny}, {"GcdSome2", Mny},
            {"GcdSel1", Int}, {"GcdSel2", Int}, {"GcdSel3", Int}, {"GcdPSel1", Int},
            {"GcdPSel2", Int}, {"GcdPSel3", Int}, {"GcdPSel4", Int}, {"GcdCmsSu", Int},
            {"GcdMulryu", Int}, {"GcdAvJego", Mny}, {"GcdAvBank", Mny}, {"GcdAvMejang", Mny},
            {"GcdMeipKey", Dec10}, {"GcdJejoKey", Dec10}, {"GcdBmn1Key", Dec10},
            {"GcdBmn2Key", Dec10}, {"GcdBmn3Key", Dec10}, {"GcdLocateKey", Dec10},
            {"GcdManageKey", Dec10}, {"GcdBankKey", Dec10}, {"GcdStDate", Chr(8)},
            {"GcdEdDate", Chr(8)}, {"GcdInDate", Chr(8)}, {"GcdUpDate", Chr(8)},
            {"GcdSaleSel", Int}, {"GcdStDtSale", Chr(8)}, {"GcdStTmSale", Chr(8)},
            {"GcdEdDtSale", Chr(8)}, {"GcdEdTmSale", Chr(8)}, {"GcdSaleGbn1", Int},
            {"GcdSaleGbn2", Int}, {"GcdStTmSale1", Chr(8)}, {"GcdEdTmSale1", Chr(8)},
            {"GcdSaleGbn11", Int}, {"GcdSaleGbn12", Int}, {"GcdStTmSale2", Chr(8)},
            {"GcdEdTmSale2", Chr(8)}, {"GcdSaleGbn21", Int}, {"GcdSaleGbn22", Int},
            {"GcdStTmSale3", Chr(8)}, {"GcdEdTmSale3", Chr(8)}, {"GcdSaleGbn31", Int},
            {"GcdSaleGbn32", Int}, {"GcdSalega", Mny}, {"GcdBoxSalega", Mny},
            {"GcdMBoxSalega", Mny}, {"GcdBBoxSalega", Mny}, {"GcdBigo1", Chr(30)},
            {"GcdGongBng", Mny}, {"GcdFirstIn", Chr(8)}, {"GcdFirstOut", Chr(8)},
            {"GcdLastIn", Chr(8)}, {"GcdLastOut", Chr(8)}, {"GcdLastMiChg", Chr(8)},
            {"GcdLastMcChg", Chr(8)}, {"GcdBigo2", Chr(30)}, {"GcdWrtDate", Chr(8)},
            {"GcdWrtTime", Chr(8)}, spares("GcdSss", 10)},
        {primaryKey("PK_gdscode", {"GcdKey"}), uniqueKey("IX_gdscode", {"GcdNo"}),
            // The barcode lookups search all four barcode columns.
            index("IX_GdsCodeBarcode", {"GcdBarcode"}),
            index("IX_GdsCodeBoxBarcode", {"GcdBoxBarcode"}),
            index("IX_GdsCodeMBoxBarcode", {"GcdMBoxBarcode"}),
            index("IX_GdsCodeBBoxBarcode", {"GcdBBoxBarcode"})});

    // Grade row of a goods item.
    const TableDef gdsAbcd = table("GdsAbcd",
        {{"GabKey", Dec10, NN}, {"GabDegree", Chr(4)}, {"GabOdr1", Mny}, {"GabOdr2", Mny},
            {"GabPSu", Mny}, {"GabPGum", Mny}, {"GabPIik", Mny}, spares("GabSss", 5)},
        {primaryKey("PK_GdsAbcd", {"GabKey"})});

    // Trading partners.
    const TableDef trsCode = table("TrsCode",
        {{"TcdKey", Dec10, NN}, {"TcdIO", Int}, {"TcdNo", Dec10, NN}, {"TcdName", Chr(30)},
            {"TcdPsn", Chr(20)}, {"TcdHanja", Chr(20)}, {"TcdJumin", Chr(13)},
            {"TcdJuminChk", Chr(2)}, {"TcdDepyo", Chr(20)}, {"TcdHomePage", Chr(30)},
            {"TcdEmail", Chr(30)}, {"TcdUpjong", Chr(20)}, {"TcdTax", Int}, {"TcdBirthSel", Chr(1)},
            {"TcdBirth", Chr(8)}, {"TcdSaupNo", Chr(10)}, {"TcdSaupChk", Chr(2)},
            {"TcdUpte", Chr(20)}, {"TcdJongmok", Chr(30)}, {"TcdPost", Chr(6)},
            {"TcdJuso", Chr(50)}, {"TcdTele1", Chr(20)}, {"TcdTele2", Chr(20)},
            {"TcdMbTele", Chr(20)}, {"TcdFax", Chr(20)}, {"TcdHPost", Chr(6)},
            {"TcdHJuso", Chr(50)}, {"TcdHTele1", Chr(20)}, {"TcdHTele2", Chr(20)},
            {"TcdDamdang", Chr(20)}, {"TcdDamTele", Chr(20)}, {"TcdCompNo", Chr(10)},
            {"TcdJangbi", Chr(30)}, {"TcdDegree", Int}, {"TcdPanme", Mny}, {"TcdPrisKey", Dec10},
            {"TcdKyoljeKey", Dec10}, {"TcdBank", Chr(20)}, {"TcdBankNo", Chr(30)},
            {"TcdBankPsn", Chr(20)}, {"TcdKyolSel", Chr(20)}, {"TcdJangryo", Chr(20)},
            {"TcdSugumDay", Int}, {"TcdSugumDcGbn", Int}, {"TcdSugumDc", Mny}, {"TcdSel1", Int},
            {"TcdSel2", Int}, {"TcdSel3", Int}, {"TcdPsnKey", Dec10}, {"TcdGrubKey", Dec10},
            {"TcdJiyokKey", Dec10}, {"TcdUpjongKey", Dec10}, {"TcdBonusKey", Dec10},
            {"tcdBuru1Key", Dec10}, {"tcdBuru2Key", Dec10}, {"tcdBuru3Key", Dec10},
            {"TcdStDate", Chr(8)}, {"TcdEdDate", Chr(8)}, {"TcdFirst", Chr(8)}, {"TcdLast", Chr(8)},
            {"TcdInDate", Chr(8)}, {"TcdUpDate", Chr(8)}, {"TcdBigo1", Chr(30)},
            {"TcdBigo2", Chr(30)}, {"TcdWrtDate", Chr(8)}, {"TcdWrtTime", Chr(8)},
            spares("TcdSss", 10)},
        {primaryKey("PK_trscode", {"TcdKey"}), uniqueKey("IX_trscode", {"TcdNo"})});

    // Coded lists; class 401 holds the card companies.
    const TableDef extCode = table("ExtCode",
        {{"EcdIO", Int, NN}, {"EcdKey", Dec10, NN}, {"EcdNo", Dec10}, {"EcdName", Chr(30)},
            {"EcdYsIrt", Mny}, {"EcdSusu", Mny}, {"EcdJata", Bit}, {"EcdGrub", Int},
            {"EcdSel1", Int}, {"EcdSel2", Int}, {"EcdSel3", Int}, {"EcdBigo", Chr(30)},
            {"EcdWrtDate", Chr(8)}, {"EcdWrtTime", Chr(8)}, spares("EcdSss", 10)},
        {primaryKey("PK_extcode", {"EcdIO", "EcdKey"}),
            uniqueKey("IX_extcode", {"EcdIO", "EcdNo"})});

    // Agreed goods prices per trading partner.
    const TableDef trsPris = table("TrsPris",
        {{"TpsTrsKey", Dec10, NN}, {"TpsGdsKey", Dec10, NN}, {"TpsMeip1", Mny}, {"TpsMeip2", Mny},
            {"TpsMipDate", Chr(8)}, {"TpsMech1", Mny}, {"TpsMech2", Mny}, {"TpsMchDate", Chr(8)},
            {"TpsSu", Mny}, {"TpsKigan", Int}, {"TpsBarcode", Chr(20)}, {"TpsBarcdChk", Chr(2)},
            {"TpsBigo", Chr(30)}, {"TpsWrtDate", Chr(8)}, {"TpsWrtTime", Chr(8)},
            spares("TpsSss", 5)},
        {primaryKey("PK_trspris", {"TpsTrsKey", "TpsGdsKey"})});

    // Created only.
    const TableDef trsGods = table("TrsGods",
        {{"TgoIO", Int, NN}, {"TgoTrsKey", Dec10, NN}, {"TgoGdsKey", Dec10, NN}, {"TgoSelt", Int},
            spares("TgoSss", 5)},
        {primaryKey("PK_TrsGods", {"TgoIO", "TgoTrsKey", "TgoGdsKey"})});

    // Created only; GdsLmch is its twin.
    const TableDef gdsLmip = table("GdsLmip",
        {{"LmiKey", Dec10, NN}, {"LmiTrsKey", Dec10, NN}, {"LmiDate", Chr(8)}, {"LmiChtNo", Int},
            {"LmiSeq", Int}, {"LmiDanga", Mny}, spares("LmiSss", 5)},
        {primaryKey("PK_GdsLmip", {"LmiKey", "LmiTrsKey"})});

    // Created only.
    const TableDef boxCode = table("BoxCode",
        {{"BoxNo", Dec10, NN}, {"BoxNo2", Dec10, NN}, {"BoxSu", Mny}, spares("BoxSss", 5)},
        {primaryKey("PK_BoxCode", {"BoxNo", "BoxNo2"})});

    // Bundle sales.
    const TableDef bsnCode = table("BsnCode",
        {{"BsnNo", Int, NN}, {"BsnSu", Int}, {"BsnMech", Mny}, {"BsnSaleSel", Int},
            {"BsnStDate", Chr(8)}, {"BsnEdDate", Chr(8)}, {"BsnYoil", Int}, {"BsnSaleGbn1", Int},
            {"BsnSaleGbn2", Int}, {"BsnStTime1", Chr(8)}, {"BsnEdTime1", Chr(8)},
            {"BsnSaleGbn11", Int}, {"BsnSaleGbn12", Int}, {"BsnStTime2", Chr(8)},
            {"BsnEdTime2", Chr(8)}, {"BsnSaleGbn21", Int}, {"BsnSaleGbn22", Int},
            {"BsnStTime3", Chr(8)}, {"BsnEdTime3", Chr(8)}, {"BsnSaleGbn31", Int},
            {"BsnSaleGbn32", Int}, {"BsnBigo", Chr(30)}, {"BsnGu1", Chr(2)}, {"BsnGu2", Chr(2)},
            {"BsnGu3", Chr(2)}, {"BsnGu4", Chr(2)}, {"BsnGu5", Chr(2)}},
        {primaryKey("PK_BsnCode", {"BsnNo"})});

    // Goods of a bundle.
    const TableDef bssCode = table("BssCode", {{"BssNo", Int, NN}, {"BssNo2", Dec10, NN}},
        {primaryKey("PK_BssCode", {"BssNo", "BssNo2"}),
            // The goods load joins on the second column.
            index("IX_BssCodeNo2", {"BssNo2"})});

    // Stock documents and their lines, created only.
    const TableDef mipChit = table("MipChit",
        {{"MctYear", Int, NN}, {"MctMon", Int, NN}, {"MctIO", Int, NN}, {"MctDay", Int, NN},
            {"MctDate", Chr(8), NN}, {"MctChtNo", Int, NN}, {"MctGubun", Int}, {"MctTax", Bit},
            {"MctCarBank", Bit}, {"MctPsnKey", Dec10}, {"MctTrsKey", Dec10}, {"MctBankKey", Dec10},
            {"MctHab", Mny}, {"MctGum", Mny}, {"MctBuga", Mny}, {"MctNtx", Mny}, {"MctZtax", Mny},
            {"MctDc", Mny}, {"MctJikup", Mny}, {"MctMiji", Mny}, {"MctBanpum", Mny},
            {"MctPason", Mny}, {"MctIik", Mny}, {"MctIrt1", SMny}, {"MctIrt2", SMny},
            {"MctChaek", Mny}, {"MctUnban", Mny}, {"MctSangHa", Mny}, {"MctBillKey", Dec10},
            {"MctBill", Mny}, {"MctJikupDt", Chr(8)}, {"MctBigo1", Chr(30)}, {"MctBigo2", Chr(30)},
            {"MctWrtDate", Chr(8)}, {"MctWrtTime", Chr(8)}, spares("MctSss", 10)},
        {primaryKey(
            "PK_mipchit", {"MctYear", "MctMon", "MctIO", "MctDay", "MctDate", "MctChtNo"})});

    // Shaped like MipChit: the same six key columns under the Ect prefix, so document numbers may
    // repeat under another EctIO value or on another day. It has no money columns at all, and two
    // bank keys where MipChit has one.
    const TableDef extChit = table("ExtChit",
        {{"EctYear", Int, NN}, {"EctMon", Int, NN}, {"EctIO", Int, NN}, {"EctDay", Int, NN},
            {"EctDate", Chr(8), NN}, {"EctChtNo", Int, NN}, {"EctSangha", Bit},
            {"EctPsnKey", Dec10}, {"EctTrsKey", Dec10}, {"EctBankKey", Dec10},
            {"EctBank2Key", Dec10}, {"EctBigo1", Chr(30)}, {"EctBigo2", Chr(30)},
            {"EctWrtDate", Chr(8)}, {"EctWrtTime", Chr(8)}, spares("EctSss", 10)},
        {primaryKey(
            "PK_extchit", {"EctYear", "EctMon", "EctIO", "EctDay", "EctDate", "EctChtNo"})});

    // Repeats the six key columns of MipChit under its own prefix and adds McgSeq, so one document
    // can have many lines. A search by the first six values finds them through the primary key,
    // with no further index. McgGdsKey stands outside the key and may be null, so the same goods
    // item can appear on two lines of one document.
    const TableDef mipGods = table("MipGods",
        {{"McgYear", Int, NN}, {"McgMon", Int, NN}, {"McgIO", Int, NN}, {"McgDay", Int, NN},
            {"McgDate", Chr(8), NN}, {"McgChtNo", Int, NN}, {"McgSeq", Int, NN},
            {"McgGdsKey", Dec10}, {"McgSu", Mny}, {"McgSu2", Mny}, {"McgDanga", Mny},
            {"McgGDanga", Mny}, {"McgHab", Mny}, {"McgGum", Mny}, {"McgBuga", Mny}, {"McgNtx", Mny},
            {"McgZTax", Mny}, {"McgPasonChk", Bit}, {"McgPDanga", Mny}, {"McgIik", Mny},
            {"McgChaek", Mny}, {"McgChaChk", Int}, spares("McgSss", 5)},
        {primaryKey("PK_mipgods",
            {"McgYear", "McgMon", "McgIO", "McgDay", "McgDate", "McgChtNo", "McgSeq"})});

    // Has the key of MipGods under the Ecg prefix, ending in EcgSeq. Where MipGods carries twelve
    // Mny columns this has two, EcgSu and EcgSu2, which fits a header table without amounts.
    const TableDef extGods = table("ExtGods",
        {{"EcgYear", Int, NN}, {"EcgMon", Int, NN}, {"EcgIO", Int, NN}, {"EcgDay", Int, NN},
            {"EcgDate", Chr(8), NN}, {"EcgChtNo", Int, NN}, {"EcgSeq", Int, NN},
            {"EcgGdsKey", Dec10}, {"EcgSu", Mny}, {"EcgSu2", Mny}, spares("EcgSss", 5)},
        {primaryKey("PK_extgods",
            {"EcgYear", "EcgMon", "EcgIO", "EcgDay", "EcgDate", "EcgChtNo", "EcgSeq"})});

    // Monthly ledgers: goods stock.
    const TableDef gdsMast = table("GdsMast",
        {{"GmsYear", Int, NN}, {"GmsMon", Int, NN}, {"GmsGdsKey", Dec10, NN}, {"GmsDay", Int, NN},
            {"GmsDate", Chr(8), NN}, {"GmsMiSu", Mny}, {"GmsMiSuBapu", Mny}, {"GmsMiSuPaso", Mny},
            {"GmsMiSu2", Mny}, {"GmsMiSuBapu2", Mny}, {"GmsMiSuPaso2", Mny}, {"GmsMiDanga", Mny},
            {"GmsMiGDanga", Mny}, {"GmsMiHab", Mny}, {"GmsMiGum", Mny}, {"GmsMiBuga", Mny},
            {"GmsMiNtx", Mny}, {"GmsMiZTax", Mny}, {"GmsMiBanpum", Mny}, {"GmsMiPason", Mny},
            {"GmsMiIik", Mny}, {"GmsMiChaek", Mny}, {"GmsMiAvIik", Mny}, {"GmsMcSu", Mny},
            {"GmsMcSuBapu", Mny}, {"GmsMcSuPaso", Mny}, {"GmsMcSu2", Mny}, {"GmsMcSuBapu2", Mny},
            {"GmsMcSuPaso2", Mny}, {"GmsMcDanga", Mny}, {"GmsMcGDanga", Mny}, {"GmsMcHab", Mny},
            {"GmsMcGum", Mny}, {"GmsMcBuga", Mny}, {"GmsMcNtx", Mny}, {"GmsMcZTax", Mny},
            {"GmsMcBanpum", Mny}, {"GmsMcPason", Mny}, {"GmsMcIik", Mny}, {"GmsMcChaek", Mny},
            {"GmsMcAvIik", Mny}},
        {primaryKey("PK_gdsmast", {"GmsYear", "GmsMon", "GmsGdsKey", "GmsDay", "GmsDate"}),
            // The stock shown for each goods item rung up reads its month by key and date.
            index("IX_GdsMastGdsKey", {"GmsGdsKey", "GmsDate"})});

    // Partner accounts; PsnMast is its twin for staff.
    const TableDef trsMast = table("TrsMast",
        {{"TmsYear", Int, NN}, {"TmsMon", Int, NN}, {"TmsTrsKey", Dec10, NN}, {"TmsDay", Int, NN},
            {"TmsDate", Chr(8), NN}, {"TmsMeip", Mny}, {"TmsMiGum", Mny}, {"TmsMiBuga", Mny},
            {"TmsMiNtx", Mny}, {"TmsMiZTax", Mny}, {"TmsMiDc", Mny}, {"TmsMiJikup", Mny},
            {"TmsMiMiji", Mny}, {"TmsMiBanpum", Mny}, {"TmsMiPason", Mny}, {"TmsMiIik", Mny},
            {"TmsMiChaek", Mny}, {"TmsMiAvIik", Mny}, {"TmsMiUnban", Mny}, {"TmsMiSangHa", Mny},
            {"TmsMech", Mny}, {"TmsMcGum", Mny}, {"TmsMcBuga", Mny}, {"TmsMcNtx", Mny},
            {"TmsMcZTax", Mny}, {"TmsMcDc", Mny}, {"TmsMcSugum", Mny}, {"TmsMcMisu", Mny},
            {"TmsMcBanpum", Mny}, {"TmsMcPason", Mny}, {"TmsMcIik", Mny}, {"TmsMcChaek", Mny},
            {"TmsMcAvIik", Mny}, {"TmsMcUnban", Mny}, {"TmsMcSangHa", Mny}},
        {primaryKey("PK_Trsmast", {"TmsYear", "TmsMon", "TmsTrsKey", "TmsDay", "TmsDate"})});

    // Further ledgers, created only.
    const TableDef bnkMast = table("BnkMast",
        {{"BmsYear", Int, NN}, {"BmsMon", Int, NN}, {"BmsBankKey", Dec10, NN},
            {"BmsGdsKey", Dec10, NN}, {"BmsDay", Int, NN}, {"BmsDate", Chr(8), NN},
            {"BmsMiSu", Mny}, {"BmsMiSu2", Mny}, {"BmsMcSu", Mny}, {"BmsMcSu2", Mny},
            {"BmsBiSu", Mny}, {"BmsBiSu2", Mny}, {"BmsBoSu", Mny}, {"BmsBoSu2", Mny},
            {"BmsSaSu", Mny}, {"BmsSaSu2", Mny}, {"BmsHaSu", Mny}, {"BmsHaSu2", Mny},
            {"BmsMsbSu", Mny}, {"BmsMsbSu2", Mny}, {"BmsMswSu", Mny}, {"BmsMswSu2", Mny},
            {"BmsMcbSu", Mny}, {"BmsMcbSu2", Mny}, {"BmsMcwSu", Mny}, {"BmsMcwSu2", Mny},
            {"BmsCibSu", Mny}, {"BmsCibSu2", Mny}, {"BmsCiwSu", Mny}, {"BmsCiwSu2", Mny},
            {"BmsDybSu", Mny}, {"BmsDybSu2", Mny}, {"BmsDywSu", Mny}, {"BmsDywSu2", Mny},
            {"BmsBpbSu", Mny}, {"BmsBpbSu2", Mny}, {"BmsBpwSu", Mny}, {"BmsBpwSu2", Mny},
            {"BmsPsbSu", Mny}, {"BmsPsbSu2", Mny}, {"BmsPswSu", Mny}, {"BmsPswSu2", Mny},
            {"BmsSsbSu", Mny}, {"BmsSsbSu2", Mny}, {"BmsSswSu", Mny}, {"BmsSswSu2", Mny}},
        {primaryKey(
            "PK_bnkmast", {"BmsYear", "BmsMon", "BmsBankKey", "BmsGdsKey", "BmsDay", "BmsDate"})});

    // Built like BnkMast, with CmsPsnKey in the place of BmsBankKey: one row for each pair of
    // person key and goods key on a day. Year and month lead the key, so a month's rows lie
    // together; a search by goods key alone gets no help from it.
    const TableDef carMast = table("CarMast",
        {{"CmsYear", Int, NN}, {"CmsMon", Int, NN}, {"CmsPsnKey", Dec10, NN},
            {"CmsGdsKey", Dec10, NN}, {"CmsDay", Int, NN}, {"CmsDate", Chr(8), NN},
            {"CmsMiSu", Mny}, {"CmsMiSu2", Mny}, {"CmsMcSu", Mny}, {"CmsMcSu2", Mny},
            {"CmsSaSu", Mny}, {"CmsSaSu2", Mny}, {"CmsHaSu", Mny}, {"CmsHaSu2", Mny}},
        {primaryKey(
            "PK_carmast", {"CmsYear", "CmsMon", "CmsPsnKey", "CmsGdsKey", "CmsDay", "CmsDate"})});

    // EmsIO and EmsTrsKey both belong to the key, so on one day a goods item can have a row for
    // each EmsIO value and each partner. A total for the item on that day has to add those rows
    // together.
    const TableDef extMast = table("ExtMast",
        {{"EmsYear", Int, NN}, {"EmsMon", Int, NN}, {"EmsIO", Int, NN}, {"EmsTrsKey", Dec10, NN},
            {"EmsGdsKey", Dec10, NN}, {"EmsDay", Int, NN}, {"EmsDate", Chr(8), NN},
            {"EmsBaSu", Mny}, {"EmsBaSu2", Mny}, {"EmsWaSu", Mny}, {"EmsWaSu2", Mny}},
        {primaryKey("PK_extmast",
            {"EmsYear", "EmsMon", "EmsIO", "EmsTrsKey", "EmsGdsKey", "EmsDay", "EmsDate"})});

    // Settings: per-POS copies here, shop-wide keys in the twin ZemRegistry.
    const TableDef zemKorea = table("ZemKorea",
        {{"RegKey", Chr(50), NN}, {"RegInt", Int}, {"RegChar", Chr(50)}, {"RegText", Txt},
            {"RegBigo", Chr(200)}, spares("RegSss", 5)},
        {primaryKey("PK_ZemKorea", {"RegKey"})});

    // Created only.
    const TableDef colSize = table("ColSize",
        {{"ColUser", Chr(20), NN}, {"ColName", Chr(20), NN}, {"ColSize", Chr(1000)}},
        {primaryKey("PK_ColSize", {"ColUser", "ColName"})});

    // Sale-day calendar; only row 1 is read.
    const TableDef sleDate = table("SleDate",
        {{"SldNo", Int, NN}, {"SldSaleSel", Int}, {"SldStDate", Chr(8)}, {"SldEdDate", Chr(8)},
            {"SldYoil", Int}, {"SldSaleGbn1", Int}, {"SldSaleGbn2", Int}, spares("SldSss", 5)},
        {primaryKey("PK_SleDate", {"SldNo"})});

    // Older-format sales tables, written through the main connection.
    const TableDef panChit = table("PanChit",
        {{"PctYear", Int, NN}, {"PctMon", Int, NN}, {"PctDay", Int, NN}, {"PctDate", Chr(8), NN},
            {"PctChtNo", Int, NN}, {"PctPosNo", Int, NN}, {"PctPsnKey", Dec10, NN},
            {"PctTrsKey", Dec10}, {"PctHab", Mny}, {"PctTax", Mny}, {"PctGum", Mny},
            {"PctBuga", Mny}, {"PctNtx", Mny}, {"PctRGum", Mny}, {"PctCGum", Mny},
            {"PctMoney", Mny}, {"PctDc", Mny}, {"PctCard", Mny}, {"PctOisang", Mny},
            {"PctCSobi", Mny}, {"PctCdKey", Int}, {"PctCstKey", Dec10}, {"PctCdComNo", Chr(4)},
            {"PctCdComName", Chr(50)}, {"PctGaSel", Int}, {"PctHalSel", Int},
            {"PctCardNo", Chr(16)}, {"PctCardDate", Chr(4)}, {"PctCdGubun", Chr(2)},
            {"PctCmitNo", Chr(15)}, {"PctCmitDate", Chr(8)}, {"PctGamyNo", Chr(15)},
            {"PctWrtDate", Chr(8)}, {"PctWrtTime", Chr(8)}, {"PctChk", Int}, {"PctJunsong", Int},
            {"pctSss1", Int}, {"PctSss2", Int}, {"PctSss3", Int}, {"PctSss4", Int},
            {"PctSss5", Int}},
        {primaryKey("PK_PanChit", {"PctYear", "PctMon", "PctDay", "PctDate", "PctChtNo"}),
            // A slip is found by its day and number (the date text is not asked for).
            index("IX_PanChitChtNo", {"PctYear", "PctMon", "PctDay", "PctChtNo"})});

    // The lines of PanChit: its five key columns under the Pcg prefix, then PcgSeqNo. PanGodsCs
    // has the same prefix and many of the same names, so a statement that joins the two has to
    // qualify its columns. IX_PanGodsChtNo leaves PcgDate out because, without the date text, the
    // primary key narrows no further than the day.
    const TableDef panGods = table("PanGods",
        {{"PcgYear", Int, NN}, {"PcgMon", Int, NN}, {"PcgDay", Int, NN}, {"PcgDate", Chr(8), NN},
            {"PcgChtNo", Int, NN}, {"PcgSeqNo", Int, NN}, {"PcgGdsKey", Dec10, NN}, {"PcgSu", Mny},
            {"PcgMoneySu", Mny}, {"PcgCardSu", Mny}, {"PcgDanga", Mny}, {"PcgGum", Mny},
            {"PcgMoneyGum", Mny}, {"PcgCardGum", Mny}, {"PcgDc", Mny}, {"PcgTax", Int},
            {"PcgGDanga", Mny}, {"PcgGMech", Mny}, {"PcgGDanga2", Mny}, {"PcgGMech2", Mny},
            {"PcgChk", Int}, {"PcgJunsong", Int}, spares("PcgSss", 5)},
        {primaryKey(
            "PK_PanGods", {"PcgYear", "PcgMon", "PcgDay", "PcgDate", "PcgChtNo", "PcgSeqNo"}),
            index("IX_PanGodsChtNo", {"PcgYear", "PcgMon", "PcgDay", "PcgChtNo"}),
            // ... and the month's sold quantity of that item.
            index("IX_PanGodsGdsKey", {"PcgGdsKey", "PcgYear", "PcgMon"})});

    // Checkout, person and PclSel are in the key as well as the slip, so one slip can have several
    // rows; with the same checkout and person, PclSel tells them apart. Reading a slip by day and
    // number alone goes through IX_PanListChtNo and may therefore bring more than one row. The ten
    // columns PclGum01 to PclGum10 are written out because spares() would number them without the
    // leading zero and make them Int.
    const TableDef panList = table("PanList",
        {{"PclYear", Int, NN}, {"PclMon", Int, NN}, {"PclDay", Int, NN}, {"PclDate", Chr(8), NN},
            {"PclChtNo", Int, NN}, {"PclPosNo", Int, NN}, {"PclPsnKey", Dec10, NN},
            {"PclSel", Int, NN}, {"PclJaSangPum", Mny}, {"PclTaSangPum", Mny}, {"PclGum01", Mny},
            {"PclGum02", Mny}, {"PclGum03", Mny}, {"PclGum04", Mny}, {"PclGum05", Mny},
            {"PclGum06", Mny}, {"PclGum07", Mny}, {"PclGum08", Mny}, {"PclGum09", Mny},
            {"PclGum10", Mny}, spares("PclSss", 5)},
        {primaryKey("PK_PanList",
            {"PclYear", "PclMon", "PclDay", "PclDate", "PclChtNo", "PclPosNo", "PclPsnKey",
                "PclSel"}),
            index("IX_PanListChtNo", {"PclYear", "PclMon", "PclDay", "PclChtNo"})});

    // PcdSeqNo closes the key, so a slip can have any number of card rows, while the PanChitCs
    // header has three fixed sets of card columns. Types differ between the two: PcdCardNo has 40
    // bytes and PctCardNo1 has 16, and PcdCdComNo is 6 characters where PctCdComNo1 is an Int, so
    // a value that moves across has to be fitted or converted. PsnCode also uses the prefix Pcd,
    // and PcdWrtDate exists in both tables.
    const TableDef panCard = table("PanCard",
        {{"PcdYear", Int, NN}, {"PcdMon", Int, NN}, {"PcdDay", Int, NN}, {"PcdDate", Chr(8), NN},
            {"PcdChtNo", Int, NN}, {"PcdPosNo", Int, NN}, {"PcdSeqNo", Int, NN},
            {"PcdCardNo", Chr(40)}, {"PcdHalbu", Chr(2)}, {"PcdGubun", Chr(2)}, {"PcdHabGum", Mny},
            {"PcdCardGum", Mny}, {"PcdMoney", Mny}, {"PcdCmitNo", Chr(15)}, {"PcdCmitDate", Chr(8)},
            {"PcdCdComNo", Chr(6)}, {"PcdCdComName", Chr(50)}, {"PcdGamyNo", Chr(15)},
            {"PcdDanNo", Chr(15)}, {"PcdWrtDate", Chr(8)}, {"PcdWrtTime", Chr(8)},
            spares("PcdSss", 5)},
        {primaryKey("PK_PanCard",
            {"PcdYear", "PcdMon", "PcdDay", "PcdDate", "PcdChtNo", "PcdPosNo", "PcdSeqNo"}),
            index("IX_PanCardChtNo", {"PcdYear", "PcdMon", "PcdDay", "PcdChtNo"})});

    // Rows are numbered by PmoNo within the day. PmoChtNo is required but stands outside the key,
    // so two rows may name the same slip. PanMoneyCs has the same prefix and key columns but
    // allows a null PmoChtNo. Widths depend on the table: PmoCmitNo has 10 bytes here, while
    // PcdCmitNo in PanCard has 15, so a length has to be asked for the table that is really
    // written.
    const TableDef panMoney = table("PanMoney",
        {{"PmoYear", Int, NN}, {"PmoMon", Int, NN}, {"PmoDay", Int, NN}, {"PmoDate", Chr(8), NN},
            {"PmoNo", Int, NN}, {"PmoChtNo", Int, NN}, {"PmoPosNo", Int, NN},
            {"PmoPsnKey", Dec10, NN}, {"PmoHab", Mny}, {"PmoTax", Mny}, {"PmoGum", Mny},
            {"PmoBuga", Mny}, {"PmoNtx", Mny}, {"PmoCardNo", Chr(40)}, {"PmoCmitNo", Chr(10)},
            {"PmoCmitDate", Chr(10)}, {"PmoWrtDate", Chr(8)}, {"PmoWrtTime", Chr(8)},
            {"PmoJunsong", Int}, spares("PmoSss", 5)},
        {primaryKey("PK_PanMoney", {"PmoYear", "PmoMon", "PmoDay", "PmoDate", "PmoNo"})});

    // Has a number of its own, DlvNo, as PanMoney has PmoNo; DlvChtNo is outside the key and may
    // be null. No index covers DlvChtNo, so a search by slip number reads through the rows of the
    // day. DlvName, DlvTele, DlvPost and DlvJuso are columns of the row itself, beside DlvCstKey,
    // so they can be filled while that key is null.
    const TableDef dlvChit = table("DlvChit",
        {{"DlvYear", Int, NN}, {"DlvMon", Int, NN}, {"DlvDay", Int, NN}, {"DlvDate", Chr(8), NN},
            {"DlvNo", Int, NN}, {"DlvChtNo", Int}, {"DlvPosNo", Int}, {"DlvPsnKey", Dec10},
            {"DlvBdlKey", Dec10}, {"DlvCstKey", Dec10}, {"DlvHab", Mny}, {"DlvMoney", Mny},
            {"DlvCard", Mny}, {"DlvTax", Mny}, {"DlvGum", Mny}, {"DlvBuga", Mny}, {"DlvNtx", Mny},
            {"DlvZTax", Mny}, {"DlvName", Chr(30)}, {"DlvTele", Chr(20)}, {"DlvPost", Chr(6)},
            {"DlvJuso", Chr(50)}, {"DlvWrtDate", Chr(8)}, {"DlvWrtTime", Chr(8)},
            {"DlvJunsong", Int}, spares("DlvSss", 10)},
        {primaryKey("PK_DlvChit", {"DlvYear", "DlvMon", "DlvDay", "DlvDate", "DlvNo"})});

    // Action log.
    const TableDef posLogs = table("PosLogs",
        {{"PlgYear", Int, NN}, {"PlgMon", Int, NN}, {"PlgDay", Int, NN}, {"PlgDate", Chr(8), NN},
            {"PlgChtNo", Int, NN}, {"PlgTime", Chr(8), NN}, {"PlgNo", Int, NN}, {"PlgSeq", Int, NN},
            {"PlgPosNo", Int, NN}, {"PlgPsnKey", Dec10, NN}, {"PlgSel", Int}, {"PlgText1", Txt},
            {"PlgText2", Txt}, {"PlgText3", Txt}, {"PlgSetDate", Chr(8)}, spares("PlgSss", 5)},
        {primaryKey("PK_PosLogs",
             {"PlgYear", "PlgMon", "PlgDay", "PlgDate", "PlgChtNo", "PlgTime", "PlgNo", "PlgSeq",
                 "PlgPosNo", "PlgPsnKey"}),
            // The sequence counts within this group whichever checkout writes: a number two
            // checkouts take at once is refused to the later one, which takes the next.
            uniqueIndex("IX_PosLogsSeq",
                {"PlgYear", "PlgMon", "PlgDay", "PlgChtNo", "PlgTime", "PlgNo", "PlgSeq"})});

    // Current-format slip header, 120 columns; the held, delivery and screen
    // families repeat it under their own prefix.
    const TableDef panChitCs = table("PanChitCs",
        {{"PctYear", Int, NN}, {"PctMon", Int, NN}, {"PctDay", Int, NN}, {"PctDate", Chr(8), NN},
            {"PctChtNo", Int, NN}, {"PctNo", Int}, {"PctPosNo", Int}, {"PctPsnKey", Dec10},
            {"PctCstKey", Dec10}, {"PctTrsKey", Dec10}, {"PctHab", Mny}, {"PctTax", Mny},
            {"PctGum", Mny}, {"PctBuga", Mny}, {"PctNTax", Mny}, {"PctZTax", Mny}, {"PctRGum", Mny},
            {"PctCGum", Mny}, {"PctMoney", Mny}, {"PctMoneyBill", Int}, {"PctMoneyBillNo", Int},
            {"PctMoneyBillDate", Chr(8)}, {"PctMoneySel", Int}, {"PctDc", Mny}, {"PctCard", Mny},
            {"PctOisang", Mny}, {"PctCSobi", Mny}, {"PctJaSangpum", Mny}, {"PctTaSangpum", Mny},
            {"PctGaSel", Int}, {"PctHalSel", Int}, {"PctCstUp", Int}, {"PctCstAddGum", Mny},
            {"PctCstAddPnt", Mny}, {"PctCstNGum", Mny}, {"PctCstNPnt", Mny},
            {"PctCstUseAbleGumWon", Mny}, {"PctCstUseAblePntWon", Mny}, {"PctCstAddGdsGum", Mny},
            {"PctCstAddGdsPnt", Mny}, {"PctCstPntToMoney", Mny}, {"PctCstMoneySubGum", Mny},
            {"PctCstMoneySubPnt", Mny}, {"PctCstCoinToMoney", Mny}, {"PctCstCoinAddGum", Mny},
            {"PctCstCoinAddPnt", Mny}, {"PctCstPntUpMulti", Mny}, {"PctCstPntUpAdd", Mny},
            {"PctCstPntUpCnt", Mny}, {"PctTrsYMisu", Mny}, {"PctTrsCMisu", Mny},
            {"PctTrsNMisu", Mny}, {"PctCard1", Mny}, {"PctCardNo1", Chr(16)},
            {"PctCardDate1", Chr(4)}, {"PctCdGubun1", Chr(2)}, {"PctCmitNo1", Chr(15)},
            {"PctCmitDate1", Chr(8)}, {"PctCdComNo1", Int}, {"PctCdComName1", Chr(50)},
            {"PctGamyNo1", Chr(15)}, {"PctDanNo1", Chr(15)}, {"PctCdKey1", Int},
            {"PctCdSign1", Int}, {"PctCdSel1", Int}, {"PctCard1Msg1", Chr(20)},
            {"PctCard1Msg2", Chr(20)}, {"PctCard1Msg3", Chr(20)}, {"PctCard2", Mny},
            {"PctCardNo2", Chr(16)}, {"PctCardDate2", Chr(4)}, {"PctCdGubun2", Chr(2)},
            {"PctCmitNo2", Chr(15)}, {"PctCmitDate2", Chr(8)}, {"PctCdComNo2", Int},
            {"PctCdComName2", Chr(50)}, {"PctGamyNo2", Chr(15)}, {"PctDanNo2", Chr(15)},
            {"PctCdKey2", Int}, {"PctCdSign2", Int}, {"PctCdSel2", Int}, {"PctCard2Msg1", Chr(20)},
            {"PctCard2Msg2", Chr(20)}, {"PctCard2Msg3", Chr(20)}, {"PctCard3", Mny},
            {"PctCardNo3", Chr(16)}, {"PctCardDate3", Chr(4)}, {"PctCdGubun3", Chr(2)},
            {"PctCmitNo3", Chr(15)}, {"PctCmitDate3", Chr(8)}, {"PctCdComNo3", Int},
            {"PctCdComName3", Chr(50)}, {"PctGamyNo3", Chr(15)}, {"PctDanNo3", Chr(15)},
            {"PctCdKey3", Int}, {"PctCdSign3", Int}, {"PctCdSel3", Int}, {"PctCard3Msg1", Chr(20)},
            {"PctCard3Msg2", Chr(20)}, {"PctCard3Msg3", Chr(20)}, {"PctBdlSelt", Int},
            {"PctBdlChtNo", Int}, {"PctBdlDate", Chr(8)}, {"PctBdlPrintCnt", Int},
            {"PctWrtDate", Chr(8)}, {"PctWrtTime", Chr(8)}, {"PctCommit", Int}, {"PctChk", Int},
            {"PctJunsong", Int}, {"PctOnLineChk", Int}, spares("PctSss", 10)},
        {primaryKey("PK_PanChitCs", {"PctYear", "PctMon", "PctDay", "PctDate", "PctChtNo"}),
            // The free number of a day is sought without the date text.
            index("IX_PanChitCsChtNo", {"PctYear", "PctMon", "PctDay", "PctChtNo"})});

    // Current-format slip line, 44 columns, likewise repeated.
    const TableDef panGodsCs = table("PanGodsCs",
        {{"PcgYear", Int, NN}, {"PcgMon", Int, NN}, {"PcgDay", Int, NN}, {"PcgDate", Chr(8), NN},
            {"PcgChtNo", Int, NN}, {"PcgSeqNo", Int, NN}, {"PcgGdsKey", Dec10, NN},
            {"PcgGdsNo", Dec10}, {"PcgGdsBarcode", Chr(20)}, {"PcgGdsName", Chr(50)},
            {"PcgGdsKyg", Chr(20)}, {"PcgSu", Mny}, {"PcgMoneySu", Mny}, {"PcgCardSu", Mny},
            {"PcgDanga", Mny}, {"PcgHab", Mny}, {"PcgPanme", Mny}, {"PcgBigo", Chr(10)},
            {"PcgMoneyGum", Mny}, {"PcgCardGum", Mny}, {"PcgDc", Mny}, {"PcgTax", Int},
            {"PcgZTax", Int}, {"PcgGdsCstNot", Int}, {"PcgBsnNo", Int}, {"PcgBsnSu", Mny},
            {"PcgBsnGum", Mny}, {"PcgGdsDanga", Mny}, {"PcgGdsMech", Mny}, {"PcgGdsDanga2", Mny},
            {"PcgGdsMech2", Mny}, {"PcgCommit", Int}, {"PcgChk", Int}, {"PcgJunsong", Int},
            spares("PcgSss", 10)},
        {primaryKey(
            "PK_PanGodsCs", {"PcgYear", "PcgMon", "PcgDay", "PcgDate", "PcgChtNo", "PcgSeqNo"})});

    // Totals of one till closing; TemDataCs is its twin.
    const TableDef temData = table("TemData",
        {{"TemYear", Int, NN}, {"TemMon", Int, NN}, {"TemDay", Int, NN}, {"TemDate", Chr(8), NN},
            {"TemChtNo", Int, NN}, {"TemPosNo", Int}, {"TemPsnKey", Dec10}, {"TemCnt", Int},
            {"TemDanga", Mny}, {"TemHab", Mny}, {"TemDc", Mny}, {"TemMoneyCnt", Int},
            {"TemMoney", Mny}, {"TemMoneyBillCnt", Int}, {"TemMoneyBill", Mny},
            {"TemJaSangpumCnt", Int}, {"TemJaSangpum", Mny}, {"TemTaSangpumCnt", Int},
            {"TemTaSangpum", Mny}, {"TemCoin", Mny}, {"TemPoint", Mny}, {"TemCardCnt", Int},
            {"TemCard", Mny}, {"TemCard0Cnt", Int}, {"TemCard0", Mny}, {"TemCard1Cnt", Int},
            {"TemCard1", Mny}, {"TemCard2Cnt", Int}, {"TemCard2", Mny}, {"TemOisangCnt", Int},
            {"TemOisang", Mny}, {"TemCSobiCnt", Int}, {"TemCSobi", Mny}, {"TemPlsCnt", Int},
            {"TemPlsDanga", Mny}, {"TemPlsHab", Mny}, {"TemPlsDc", Mny}, {"TemPlsMoneyCnt", Int},
            {"TemPlsMoney", Mny}, {"TemPlsMoneyBillCnt", Int}, {"TemPlsMoneyBill", Mny},
            {"TemPlsJaSangpumCnt", Int}, {"TemPlsJaSangpum", Mny}, {"TemPlsTaSangpumCnt", Int},
            {"TemPlsTaSangpum", Mny}, {"TemPlsCoin", Mny}, {"TemPlsPoint", Mny},
            {"TemPlsCardCnt", Int}, {"TemPlsCard", Mny}, {"TemPlsOisangCnt", Int},
            {"TemPlsOisang", Mny}, {"TemPlsCSobiCnt", Int}, {"TemPlsCSobi", Mny},
            {"TemMnsCnt", Int}, {"TemMnsDanga", Mny}, {"TemMnsHab", Mny}, {"TemMnsDc", Mny},
            {"TemMnsMoneyCnt", Int}, {"TemMnsMoney", Mny}, {"TemMnsMoneyBillCnt", Int},
            {"TemMnsMoneyBill", Mny}, {"TemMnsJaSangpumCnt", Int}, {"TemMnsJaSangpum", Mny},
            {"TemMnsTaSangpumCnt", Int}, {"TemMnsTaSangpum", Mny}, {"TemMnsCoin", Mny},
            {"TemMnsPoint", Mny}, {"TemMnsCardCnt", Int}, {"TemMnsCard", Mny},
            {"TemMnsOisangCnt", Int}, {"TemMnsOisang", Mny}, {"TemMnsCSobiCnt", Int},
            {"TemMnsCSobi", Mny}, {"TemMnyInitGum", Mny}, {"TemMnyInGum", Mny},
            {"TemMnyPlsInGum", Mny}, {"TemMnyMnsInGum", Mny}, {"TemMnyDpsGum", Mny},
            {"TemMnyDps1Gum", Mny}, {"TemMnyDps1ChtNo", Int}, {"TemMnyDps1WrtDate", Chr(8)},
            {"TemMnyDps1WrtTime", Chr(8)}, {"TemMnyDps2Gum", Mny}, {"TemMnyDps2ChtNo", Int},
            {"TemMnyDps2WrtDate", Chr(8)}, {"TemMnyDps2WrtTime", Chr(8)}, {"TemMnyDps3Gum", Mny},
            {"TemMnyDps3ChtNo", Int}, {"TemMnyDps3WrtDate", Chr(8)}, {"TemMnyDps3WrtTime", Chr(8)},
            {"TemMnyDps4Gum", Mny}, {"TemMnyDps4ChtNo", Int}, {"TemMnyDps4WrtDate", Chr(8)},
            {"TemMnyDps4WrtTime", Chr(8)}, {"TemMnyDps5Gum", Mny}, {"TemMnyDps5ChtNo", Int},
            {"TemMnyDps5WrtDate", Chr(8)}, {"TemMnyDps5WrtTime", Chr(8)}, {"TemMnyDpsxGum", Mny},
            {"TemMnyNowGum", Mny}, {"TemGum01", Mny}, {"TemGum02", Mny}, {"TemGum03", Mny},
            {"TemGum04", Mny}, {"TemGum05", Mny}, {"TemGum06", Mny}, {"TemGum07", Mny},
            {"TemGum08", Mny}, {"TemGum09", Mny}, {"TemGum10", Mny}, {"TemText1", Txt},
            {"TemText2", Txt}, {"TemText3", Txt}, {"TemText4", Txt}, {"TemText5", Txt},
            {"TemBigo", Chr(30)}, {"TemStDate", Chr(8)}, {"TemStTime", Chr(8)},
            {"TemWrtDate", Chr(8)}, {"TemWrtTime", Chr(8)}, spares("TemSss", 10)},
        {primaryKey("PK_TemData", {"TemYear", "TemMon", "TemDay", "TemDate", "TemChtNo"})});

    // Cash receipts of this POS.
    const TableDef panMoneyCs = table("PanMoneyCs",
        {{"PmoYear", Int, NN}, {"PmoMon", Int, NN}, {"PmoDay", Int, NN}, {"PmoDate", Chr(8), NN},
            {"PmoNo", Int, NN}, {"PmoChtNo", Int}, {"PmoChtDate", Chr(8)}, {"PmoPosNo", Int},
            {"PmoPsnKey", Dec10}, {"PmoCstKey", Dec10}, {"PmoTrsKey", Dec10}, {"PmoHab", Mny},
            {"PmoTax", Mny}, {"PmoGum", Mny}, {"PmoBuga", Mny}, {"PmoNTax", Mny}, {"PmoZTax", Mny},
            {"PmoRGum", Mny}, {"PmoCGum", Mny}, {"PmoMoney", Mny}, {"PmoMoneyBill", Int},
            {"PmoMoneyBillNo", Int}, {"PmoMoneyBillDate", Chr(8)}, {"PmoMoneySel", Int},
            {"PmoDc", Mny}, {"PmoCard", Mny}, {"PmoOisang", Mny}, {"PmoCSobi", Mny},
            {"PmoCardNo", Chr(40)}, {"PmoCardDate", Chr(4)}, {"PmoCdGubun", Chr(2)},
            {"PmoCmitNo", Chr(10)}, {"PmoCmitDate", Chr(10)}, {"PmoCdComNo", Int},
            {"PmoCdComName", Chr(50)}, {"PmoGamyNo", Chr(15)}, {"PmoDanNo", Chr(15)},
            {"PmoCdKey", Int}, {"PmoCdSign", Int}, {"PmoCdSel", Int}, {"PmoSaupChk", Int},
            {"PmoCardMsg1", Chr(20)}, {"PmoCardMsg2", Chr(20)}, {"PmoCardMsg3", Chr(20)},
            {"PmoWrtDate", Chr(8)}, {"PmoWrtTime", Chr(8)}, {"PmoCommit", Int}, {"PmoChk", Int},
            {"PmoJunsong", Int}, {"PmoOnLineChk", Int}, spares("PmoSss", 10)},
        {primaryKey("PK_PanMoneyCs", {"PmoYear", "PmoMon", "PmoDay", "PmoDate", "PmoNo"})});

    // Mid-day cash deposits.
    const TableDef temDepsCs = table("TemDepsCs",
        {{"TmdYear", Int, NN}, {"TmdMon", Int, NN}, {"TmdDay", Int, NN}, {"TmdDate", Chr(8), NN},
            {"TmdChtNo", Int, NN}, {"TmdPosNo", Int}, {"TmdPsnKey", Dec10}, {"TmdGum", Mny},
            {"TmdBigo", Chr(30)}, {"TmdWrtDate", Chr(8)}, {"TmdWrtTime", Chr(8)},
            spares("TmdSss", 10)},
        {primaryKey("PK_TemDepsCs", {"TmdYear", "TmdMon", "TmdDay", "TmdDate", "TmdChtNo"})});

    // The closing's card work table, private to the local connection.
    TableDef temCardCs = table("TemCardCs",
        {{"TmcComSel", Int}, {"TmcComNo", Int}, {"TmcComName", Chr(50)}, {"TmcGum", Mny}});

    // Barcode-payment approvals kept for their cancellation.
    const TableDef kzbCardCs = table("KzbCardCs",
        {{"KzbSelt", Int, NN}, {"KzbDate", Chr(20), NN}, {"KzbCmNo", Chr(20), NN},
            {"KzbBars", Chr(30), NN}, spares("KzbSss", 3)},
        {primaryKey("PK_KzbCardCs", {"KzbSelt", "KzbDate", "KzbCmNo"})});

    // Card and cash-receipt requests sent but whose answer is not stored yet: kept before
    // the request goes out, so that an approval the till never stored is found at start.
    // A card cancel names the approval it cancels, so that a return of it finds it; VakShown
    // marks one already reported that stands until a return settles it. A sale's request
    // names where the sale waits if the till stops: its held copy (VakWatDate, VakWatNo),
    // or the recovery slip that stood as it went out (VakResume). A return's card cancel
    // names the sale it returns (VakSlipDate, VakSlipNo), for the cashier to return again.
    TableDef vanAskCs = table("VanAskCs",
        {{"VakNo", Int, NN}, {"VakKind", Int, NN}, {"VakCancel", Int, NN}, {"VakHab", Mny},
            {"VakVan", Int}, {"VakHelper", Int}, {"VakDate", Chr(8)}, {"VakTime", Chr(8)},
            {"VakOrgCmitNo", Chr(15)}, {"VakOrgCmitDate", Chr(8)}, {"VakShown", Int},
            {"VakWatDate", Chr(8)}, {"VakWatNo", Int}, {"VakResume", Int},
            {"VakSlipDate", Chr(8)}, {"VakSlipNo", Int}},
        {primaryKey("PK_VanAskCs", {"VakNo"})});

    // Staff.
    const TableDef psnCode = table("PsnCode",
        {{"PcdKey", Dec10, NN}, {"PcdNo", Dec10, NN}, {"PcdName", Chr(30)}, {"PcdHanja", Chr(20)},
            {"PcdJumin", Chr(13)}, {"PcdJuminChk", Chr(2)}, {"PcdEmail", Chr(30)},
            {"PcdBirthSel", Chr(1)}, {"PcdBirth", Chr(8)}, {"PcdWife", Chr(30)},
            {"PcdWifeBirthSel", Chr(1)}, {"PcdWifeBirth", Chr(8)}, {"PcdMarryDate", Chr(8)},
            {"PcdBuseo", Chr(20)}, {"PcdJickcheck", Chr(20)}, {"PcdPost", Chr(6)},
            {"PcdJuso", Chr(50)}, {"PcdOrgJuso", Chr(50)}, {"PcdTele1", Chr(20)},
            {"PcdTele2", Chr(20)}, {"PcdMbTele", Chr(20)}, {"PcdYComp", Chr(30)},
            {"PcdHakryuk", Chr(20)}, {"PcdJungong", Chr(20)}, {"PcdMyonho", Chr(20)},
            {"PcdBlood", Chr(10)}, {"PcdLive", Chr(10)}, {"PcdFamily", Int},
            {"PcdCarNumber", Chr(20)}, {"PcdSangcha", Bit}, {"PcdBank", Chr(20)},
            {"PcdBankNo", Chr(30)}, {"PcdBankPsn", Chr(20)}, {"PcdSel1", Int}, {"PcdSel2", Int},
            {"PcdSel3", Int}, {"PcdGrubKey", Dec10}, {"pcdBuru1Key", Dec10}, {"pcdBuru2Key", Dec10},
            {"pcdBuru3Key", Dec10}, {"PcdStDate", Chr(8)}, {"PcdEdDate", Chr(8)},
            {"PcdOutBigo", Chr(30)}, {"PcdInDate", Chr(8)}, {"PcdUpDate", Chr(8)},
            {"PcdBigo1", Chr(30)}, {"PcdBigo2", Chr(30)}, {"PcdWrtDate", Chr(8)},
            {"PcdWrtTime", Chr(8)}, {"pcdSss1", Int}, {"PcdSss2", Int}, {"PcdSss3", Int},
            {"PcdSss4", Int}, {"PcdSss5", Int}, {"PcdSss6", Int}, {"PcdSss7", Int},
            {"PcdSss8", Int}, {"PcdSss9", Int}, {"PcdSss10", Int}},
        {primaryKey("PK_psncode", {"PcdKey"}), uniqueKey("IX_psncode", {"PcdNo"})});

    // Log-on users.
    const TableDef logOn = table("LogOn",
        {{"LogID", Chr(10), NN}, {"LogPwd", Chr(10)}, {"LogPsnKey", Dec10}, {"LogBigo", Chr(30)},
            {"LogSel1", Chr(10)}, {"LogSel2", Chr(10)}, {"LogSel3", Chr(10)}, {"LogSel4", Chr(10)},
            {"LogSel5", Chr(10)}, {"LogSel6", Chr(10)}, {"LogSel7", Chr(10)}, {"LogSel8", Chr(10)},
            {"LogSel9", Chr(10)}, {"LogSel10", Chr(10)}},
        {primaryKey("PK_LogOn", {"LogID"})});

    // Menu rights, copied only.
    const TableDef manage = table("Manage",
        {{"MngPsnKey", Dec10, NN}, {"MngMnuID", Chr(15), NN}, {"MngMnuName", Chr(30), NN},
            {"MngMnuAll", Chr(1)}, {"MngMnuView", Chr(1)}, {"MngKyolje", Chr(1)},
            {"MngPrint", Chr(1)}, {"MngSel1", Chr(10)}, {"MngSel2", Chr(10)}, {"MngSel3", Chr(10)},
            {"MngSel4", Chr(10)}, {"MngSel5", Chr(10)}, {"MngSel6", Chr(10)}, {"MngSel7", Chr(10)},
            {"MngSel8", Chr(10)}, {"MngSel9", Chr(10)}, {"MngSel10", Chr(10)}},
        {primaryKey("PK_Manage", {"MngPsnKey", "MngMnuID"})});

    // Shortcut goods keys and pack keys; unique keys only.
    const TableDef keyCode = table("KeyCode",
        {{"KeySel", Int, NN}, {"KeyNo", Dec5, NN}, {"KeyValue", Dec5}, {"KeyGcdKey", Dec10, NN},
            spares("GcdSss", 10)},
        {uniqueKey("IX_KeyCode", {"KeySel", "KeyNo", "KeyValue", "KeyGcdKey"})});

    // The unique key covers the four named columns, goods key included, so it refuses an exact
    // repeat and no more: the same Key2Sel and Key2No may lead to several goods items. Unlike
    // KeyValue in KeyCode, the third column here, Key2Pack, may not be null, so two rows cannot
    // differ merely by a null.
    const TableDef keyCode2 = table("KeyCode2",
        {{"Key2Sel", Int, NN}, {"Key2No", Dec5, NN}, {"Key2Pack", Int, NN},
            {"Key2GcdKey", Dec10, NN}, spares("Key2Sss", 10)},
        {uniqueKey("IX_KeyCode2", {"Key2Sel", "Key2No", "Key2Pack", "Key2GcdKey"})});

    // Customers.
    const TableDef cstCode = table("CstCode",
        {{"CcdKey", Dec10, NN}, {"CcdNo", Dec10, NN}, {"CcdName", Chr(30), NN}, {"CcdSex", Int},
            {"CcdDegree", Int}, {"CcdBarcode", Chr(13)}, {"CcdBarcdChk", Chr(2)},
            {"CcdJumin", Chr(13)}, {"CcdJuminChk", Chr(2)}, {"CcdBirth", Chr(8)},
            {"CcdBirthSel", Chr(1)}, {"CcdPost", Chr(6)}, {"CcdJuso", Chr(50)}, {"CcdTel", Chr(20)},
            {"CcdHp", Chr(20)}, {"CcdEMail", Chr(30)}, {"CcdSaupNo", Chr(10)},
            {"CcdSaupChk", Chr(2)}, {"CcdUpte", Chr(20)}, {"CcdJongmok", Chr(30)},
            {"CcdBank", Chr(20)}, {"CcdBankNo", Chr(30)}, {"CcdBankPsn", Chr(20)},
            {"CcdBruKey", Dec10}, {"CcdBruName", Chr(10)}, {"CcdLpDate", Chr(8)}, {"CcdTCnt", Int},
            {"CcdTPanme", Mny}, {"CcdTJumsu", Mny}, {"CcdCnt", Int}, {"CcdPanme", Mny},
            {"CcdJumsu", Mny}, {"CcdInDate", Chr(8)}, {"CcdUpDate", Chr(8)}, {"CcdTrsKey", Dec10},
            {"CcdBigo", Chr(30)}, spares("CcdSss", 5)},
        {primaryKey("PK_CstCode", {"CcdKey"}), uniqueKey("IX_CstCode", {"CcdNo"}),
            index("IX_CstCodeBarcode", {"CcdBarcode"})});

    // Customer points ledger.
    const TableDef cstWnjg = table("CstWnjg",
        {{"CwjKey", Dec10, NN}, {"CwjYear", Int, NN}, {"CwjMon", Int, NN}, {"CwjDay", Int, NN},
            {"CwjDate", Chr(8), NN}, {"CwjChtNo", Int, NN}, {"CwjGdsKey", Dec10},
            {"CwjGods", Chr(30)}, {"CwjPsn", Chr(30)}, {"CwjYPanme", Mny}, {"CwjYJumsu", Mny},
            {"CwjRPanme", Mny}, {"CwjPanme", Mny}, {"CwjJumsu", Mny}, {"CwjNPanme", Mny},
            {"CwjNJumsu", Mny}, {"CwjWrtDate", Chr(8), NN}, {"CwjWrtTime", Chr(8), NN},
            {"CwjBigo", Chr(30)}, spares("CwjSss", 5)},
        {primaryKey(
            "PK_CstWnjg", {"CwjKey", "CwjYear", "CwjMon", "CwjDay", "CwjDate", "CwjChtNo"})});

    // LmiKey becomes LmcKey and LmiTrsKey becomes LmcTrsKey, in the columns and in PK_GdsLmch
    // alike. A column added to GdsLmip appears here too, with no edit of its own.
    TableDef gdsLmch = sibling(gdsLmip, "GdsLmch", "Lmc", {"PK_GdsLmch"});
    // Each column goes from Tms to Pms first, so TmsTrsKey is PmsTrsKey for a moment; the rename
    // that follows looks for that name.
    TableDef psnMast = sibling(trsMast, "PsnMast", "Pms", {"PK_psnmast"});
    // A staff account goes by the person, so this one column changes more than its prefix.
    // PK_psnmast then reads PmsYear, PmsMon, PmsPsnKey, PmsDay, PmsDate. The call has to come
    // after sibling(), as there is no PmsTrsKey before it.
    renameColumn(psnMast, "PmsTrsKey", "PmsPsnKey");
    // Reg is already the prefix of ZemKorea, so the columns keep their names, and the table and
    // key names alone differ. A statement for one table fits the other once the table name is
    // exchanged.
    const TableDef zemRegistry = sibling(zemKorea, "ZemRegistry", "Reg", {"PK_ZemRegistry"});
    // The prefix stays the same here as well, so TemData and TemDataCs have equal column names.
    // TemChit and TemGods on the main database also begin with Tem but are no relatives: they come
    // from the held slips and have Wct and Wcg columns.
    const TableDef temDataCs = sibling(temData, "TemDataCs", "Tem", {"PK_TemDataCs"});
    // The two key names follow the order of the keys in PanChitCs, primary key first; the other
    // way round, each key would get the other's name. A column added to PanChitCs reaches this
    // table, BdlChitCs and PrtChitCs, and through this one TemChit as well, so five tables change
    // together.
    const TableDef watChitCs = sibling(
        panChitCs, "WatChitCs", "Wct", {"PK_WatChitCs", "IX_WatChitCsChtNo"});
    const TableDef bdlChitCs = sibling(
        panChitCs, "BdlChitCs", "Bct", {"PK_BdlChitCs", "IX_BdlChitCsChtNo"});
    // Headers and lines have different prefixes within a family: Prt here and Prg for the lines,
    // as Wct goes with Wcg and Bct with Bcg. Code that builds column names from a prefix needs
    // both.
    const TableDef prtChitCs = sibling(
        panChitCs, "PrtChitCs", "Prt", {"PK_PrtChitCs", "IX_PrtChitCsChtNo"});
    // One key name is enough, as PanGodsCs has nothing but its primary key. That key begins with
    // the five columns that identify the header, so a slip's lines are found through it when the
    // date text is given too. TemGods is later made from this twin.
    const TableDef watGodsCs = sibling(panGodsCs, "WatGodsCs", "Wcg", {"PK_WatGodsCs"});
    const TableDef bdlGodsCs = sibling(panGodsCs, "BdlGodsCs", "Bcg", {"PK_BdlGodsCs"});
    const TableDef prtGodsCs = sibling(panGodsCs, "PrtGodsCs", "Prg", {"PK_PrtGodsCs"});
    // Action-log rows the main database was too busy to take, in their order, until written.
    TableDef plgWaitCs = posLogs;
    // A plain copy and no sibling: the Plg names stay, so a waiting row matches PosLogs column by
    // column under the same names. The three Plw columns added below do not exist in PosLogs and
    // have to be left out when a row is written there.
    plgWaitCs.name = QStringLiteral("PlgWaitCs");
    // Two prepends in a row turn the order round: PlwNo ends up first and PlwSent second. After
    // them come the twenty PosLogs columns, and PlwId closes the table, which makes 23.
    plgWaitCs.columns.prepend({QStringLiteral("PlwSent"), ColumnKind::Int, 0, false});
    plgWaitCs.columns.prepend({QStringLiteral("PlwNo"), ColumnKind::Int, 0, true});
    // As wide as the other identity columns, such as PcwId, SidId, OidId and PsiId, so an identity
    // fits whichever of these tables it is written to. It may be null here, so a reader has to
    // allow for a row without one.
    plgWaitCs.columns.append({QStringLiteral("PlwId"), ColumnKind::Char, 32, false});
    // Replaces the keys copied from PosLogs altogether. Waiting rows go by PlwNo, and neither the
    // long PosLogs key nor IX_PosLogsSeq applies to them: two waiting rows may carry the same
    // PlgSeq, and the clash shows up first when they are written to PosLogs.
    plgWaitCs.keys = {primaryKey("PK_PlgWaitCs", {"PlwNo"})};
    // Rewrites of stored slips (a credit slip paid, a cash-receipt mark) and the writes
    // beside a save (a customer's cash-receipt number or use count, a held slip's shared copy
    // or mark) the main database still has to receive, in their order.
    // PcwId is the rewrite's own identity, PcwSlipId the identity of the slip it rewrites
    // (both empty on a record an earlier version left). PcwPosNo is a held slip's checkout,
    // PcwCstKey and PcwText a customer's key and the value written, PcwStamp when a
    // cash-receipt number was approved ("yyyymmddhhmmss"; empty on an earlier version's).
    TableDef pctWaitCs = table("PctWaitCs",
        {{"PcwNo", Int, NN}, {"PcwKind", Int, NN}, {"PcwYear", Int, NN}, {"PcwMon", Int, NN},
            {"PcwDay", Int, NN}, {"PcwChtNo", Int, NN}, {"PcwMark", Int, NN},
            {"PcwId", Chr(32)}, {"PcwSlipId", Chr(32)}, {"PcwPosNo", Int}, {"PcwCstKey", Dec10},
            {"PcwText", Chr(30)}, {"PcwStamp", Chr(14)}},
        {primaryKey("PK_PctWaitCs", {"PcwNo"})});
    // Receipts of completed sales not printed yet: kept in the sale's own commit, dropped
    // once its print step is over; one left at start belongs to a till stopped between.
    TableDef rcwWaitCs = table("RcwWaitCs",
        {{"RcwDate", Chr(8), NN}, {"RcwChtNo", Int, NN}, {"RcwHab", Mny}},
        {primaryKey("PK_RcwWaitCs", {"RcwDate", "RcwChtNo"})});
    // The identity of each sale slip this till stored, by its local key, and its number on
    // the main database once known: rewrites and the rows that follow a slip reach it there.
    TableDef slipIdCs = table("SlipIdCs",
        {{"SidYear", Int, NN}, {"SidMon", Int, NN}, {"SidDay", Int, NN}, {"SidChtNo", Int, NN},
            {"SidId", Chr(32), NN}, {"SidMainNo", Int, NN}},
        {primaryKey("PK_SlipIdCs", {"SidYear", "SidMon", "SidDay", "SidChtNo"})});
    // The identity of each other waiting older-format row, by its table and row id.
    TableDef outIdCs = table("OutIdCs",
        {{"OidTable", Chr(10), NN}, {"OidRow", Int, NN}, {"OidId", Chr(32), NN}},
        {primaryKey("PK_OutIdCs", {"OidTable", "OidRow"})});
    // Identities of copies dropped here because the main database holds them: each goes
    // from the main database's record once it is forgotten there.
    TableDef psiGoneCs
        = table("PsiGoneCs", {{"PsgId", Chr(32), NN}}, {primaryKey("PK_PsiGoneCs", {"PsgId"})});
    // The held slips of the payment the recovery slip keeps, kept and dropped with it: the
    // checkout's own held copy of the sale (kind 1) and the held slip the sale was taken from
    // (kind 2, ZrwMark 1 when its shared copy was marked taken then). A payment resumed after
    // a stop settles them as the payment it continues would have.
    TableDef zroWatCs = table("ZroWatCs",
        {{"ZrwKind", Int, NN}, {"ZrwYear", Int, NN}, {"ZrwMon", Int, NN}, {"ZrwDay", Int, NN},
            {"ZrwDate", Chr(8)}, {"ZrwPosNo", Int, NN}, {"ZrwChtNo", Int, NN},
            {"ZrwMark", Int, NN}},
        {primaryKey("PK_ZroWatCs", {"ZrwKind"})});
    // Rows and records the main database refuses for good, by their identity: kept here,
    // no longer sent, named to the cashier.
    TableDef asideCs = table("AsideCs",
        {{"AsdId", Chr(32), NN}, {"AsdWhat", Txt}, {"AsdWhy", Txt}, {"AsdDate", Chr(8)},
            {"AsdTime", Chr(6)}},
        {primaryKey("PK_AsideCs", {"AsdId"})});
    // The marks have to be set before the return below, because the returned list takes copies; a
    // mark set on a variable after that point would not reach the catalogue. This is the one table
    // marked temporary.
    temCardCs.temporary = true;
    // Nine tables from here on take the localOnly mark. They hold the till's own unfinished
    // business: requests without a stored answer, rows still to be sent, receipts to print, and
    // the identities by which sent rows are known. A new table of that sort needs its own line
    // here besides its definition and its place in the list, since neither table() nor sibling()
    // has a parameter for the mark.
    vanAskCs.localOnly = true;
    plgWaitCs.localOnly = true;
    pctWaitCs.localOnly = true;
    rcwWaitCs.localOnly = true;
    slipIdCs.localOnly = true;
    outIdCs.localOnly = true;
    psiGoneCs.localOnly = true;
    zroWatCs.localOnly = true;
    asideCs.localOnly = true;

    // The creation order at start-up.
    return {comCode, gdsCode, gdsAbcd, psnCode, trsCode, extCode, trsPris, trsGods, gdsLmip,
        gdsLmch, mipChit, extChit, mipGods, extGods, gdsMast, psnMast, trsMast, bnkMast, carMast,
        extMast, logOn, manage, keyCode, keyCode2, boxCode, bsnCode, bssCode, cstCode, cstWnjg,
        zemKorea, zemRegistry, colSize, sleDate, panChit, panGods, panList, panCard, panMoney,
        dlvChit, posLogs, temData, panChitCs, panGodsCs, panMoneyCs, watChitCs, watGodsCs,
        bdlChitCs, bdlGodsCs, prtChitCs, prtGodsCs, temDataCs, temDepsCs, temCardCs, kzbCardCs,
        vanAskCs, plgWaitCs, pctWaitCs, rcwWaitCs, slipIdCs, outIdCs, psiGoneCs, zroWatCs,
        asideCs};
}

// Runs while mainOnlyTables() is setting up its static list, so it may look up local tables and no
// others. When findTable() has no local match it goes on to mainOnlyTables(), and entering the
// set-up of a static from within itself is undefined in C++. Both names looked up here, WatChitCs
// and WatGodsCs, are in the local list, so the search ends there and the pointers can be used
// without a null test.
QList<TableDef> buildMainOnlyTables()
{
    // Extra barcodes of goods; a barcode may repeat, so no unique key.
    const TableDef barCode
        = table("BarCode", {{"BarBarcode", Chr(20)}, {"BarGubun", Int}, {"BarGdsKey", Dec10, NN}},
            {index("IX_BarCodeBarcode", {"BarBarcode"}), index("IX_BarCodeGdsKey", {"BarGdsKey"})});

    // The held slips of every POS side by side, told apart by the POS number.
    const TableDef &watChitCs = *findTable(QStringLiteral("WatChitCs"));
    // A copy that keeps the Wct column names, their kinds and their order, so a held slip's header
    // matches WatChitCs column by column. The table name, the null rule of one column and the keys
    // are what changes.
    TableDef temChit = watChitCs;
    temChit.name = QStringLiteral("TemChit");
    // WctPosNo may be null in WatChitCs, where it is in no key. Here it becomes part of the
    // primary key, so a row without a checkout number has to be refused.
    temChit.columns[temChit.columnIndex(QStringLiteral("WctPosNo"))].notNull = true;
    // With the checkout number in the key, checkouts 1 and 2 can both hold a slip 5 of the same
    // day; under the WatChitCs key the second would be refused. The assignment drops both copied
    // keys, so IX_WatChitCsChtNo has no counterpart on this table.
    temChit.keys = {primaryKey(
        "PK_TemChit", {"WctYear", "WctMon", "WctDay", "WctDate", "WctPosNo", "WctChtNo"})};

    TableDef temGods = *findTable(QStringLiteral("WatGodsCs"));
    temGods.name = QStringLiteral("TemGods");
    // The lines have no checkout number of their own, so one is put in after WcgDate: that column
    // is at index 3, the new one goes to 4, and WcgChtNo moves to 5. The table now has 45 columns
    // against 44 in WatGodsCs, so rows copied between the two need named columns and a value for
    // this one.
    temGods.columns.insert(temGods.columnIndex(QStringLiteral("WcgDate")) + 1,
        {QStringLiteral("WcgPosNo"), ColumnKind::Int, 0, true});
    // Takes in WcgPosNo for the reason given for TemChit: two checkouts holding slips of the same
    // number would otherwise collide as soon as two lines had the same WcgSeqNo. The first six
    // columns match the header's key, so they find the lines of one held slip.
    temGods.keys = {primaryKey("PK_TemGods",
        {"WcgYear", "WcgMon", "WcgDay", "WcgDate", "WcgPosNo", "WcgChtNo", "WcgSeqNo"})};
    // Every identity of a till's row the main database took, with where it put it, in the
    // same transaction as the row: a copy sent again is known by it. A till removes each
    // identity once it dropped the copy it names.
    const TableDef posSentId = table("PosSentId",
        {{"PsiId", Chr(32), NN}, {"PsiKind", Int, NN}, {"PsiPosNo", Int, NN}, {"PsiYear", Int},
            {"PsiMon", Int}, {"PsiDay", Int}, {"PsiNo", Int}},
        {primaryKey("PK_PosSentId", {"PsiId"})});
    // When the cash-receipt number stored in a customer's row was approved: a number sent
    // late leaves one approved after it in place.
    const TableDef cstBankStamp = table("CstBankStamp",
        {{"CbsKey", Dec10, NN}, {"CbsStamp", Chr(14), NN}},
        {primaryKey("PK_CstBankStamp", {"CbsKey"})});
    // A name in this list must not occur in the local one as well. findTable() stops at the local
    // match, so the definition here could not be reached by name.
    return {barCode, temChit, temGods, posSentId, cstBankStamp};
}

} // namespace

// The list is built on the first call and not changed afterwards, so references to it and the
// pointers findTable() gives out stay good while the program runs. C++ carries out the set-up of a
// local static once, even when several threads arrive together. buildLocalTables() must not call
// findTable() or this function, as that would enter the set-up a second time from inside.
const QList<TableDef> &localTables()
{
    static const QList<TableDef> tables = buildLocalTables();
    return tables;
}

// Works like localTables(), but its first call needs the local list and builds it through
// findTable() if nobody has asked for it yet. The dependence runs one way: main-only definitions
// may be derived from local ones, never the reverse.
const QList<TableDef> &mainOnlyTables()
{
    static const QList<TableDef> tables = buildMainOnlyTables();
    return tables;
}

// Names the tables monthlyTable() accepts, in the spelling of their definitions; the comparison
// there heeds case, so an entry has to match letter for letter. It covers the older-format sales
// tables, the action log and two ledgers. The Cs tables are not in it, nor is PsnMast although it
// is a twin of TrsMast, and asking for one of those gives an empty definition.
const QStringList &monthlyTableNames()
{
    static const QStringList names {QStringLiteral("PanChit"), QStringLiteral("PanGods"),
        QStringLiteral("PanList"), QStringLiteral("PanCard"), QStringLiteral("PanMoney"),
        QStringLiteral("DlvChit"), QStringLiteral("PosLogs"), QStringLiteral("GdsMast"),
        QStringLiteral("TrsMast")};
    return names;
}

// Gives a pointer into one of the static lists, or nullptr for an unknown name. The caller does
// not own the definition and has to copy it before changing anything, as monthlyTable() does. Case
// is ignored. The lists hold plain names alone, so "PanChit" is found while a suffixed
// "PanChit2405" is not; its layout comes from monthlyTable().
const TableDef *findTable(const QString &name)
{
    for (const TableDef &def : localTables()) {
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    }
    // Built lazily: the main-only tables are derived from local ones.
    for (const TableDef &def : mainOnlyTables()) {
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

// Tells how long a value may be for its column. GcdName in GdsCode gives 50 and GcdKey gives 10,
// its Decimal width. GcdTax gives 0 because an Int has no width here, and an unknown table or
// column gives 0 too, so a caller must not read 0 as "no room" nor as proof that the column is
// missing.
int columnWidth(const QString &table, const QString &column)
{
    const TableDef *def = findTable(table);
    // An unknown table is turned into -1 without touching the null pointer, and so leaves by the
    // same way as an unknown column.
    const int index = def != nullptr ? def->columnIndex(column) : -1;
    return index >= 0 ? def->columns[index].width : 0;
}

// Derives the layout of a suffixed table from the plain one: PanChit with "2405" becomes
// PanChit2405 with the same columns. A name outside monthlyTableNames(), an unknown name or an
// unfit suffix gives a default TableDef with an empty name, which the caller has to test for
// before using the result.
TableDef monthlyTable(const QString &name, const QString &suffix)
{
    // Compiled once and kept. Digits 0 to 9 are accepted and four are needed, so an empty suffix
    // is refused and does not give back the plain table under its own name.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    const TableDef *plain = findTable(name);
    // The null test comes first because the next one reads plain->name. That name is tested and
    // not the argument, so the argument's case does not matter: "panchit" finds PanChit, whose own
    // spelling is the one in the list.
    if (!plain || !monthlyTableNames().contains(plain->name)
        || !fourDigits.match(suffix).hasMatch())
        return {};
    // Works on a copy, so the catalogue entry stays plain and the next call can add another suffix
    // to it.
    TableDef def = *plain;
    def.name += suffix;
    // Key names take the suffix as well, so each such table has its own: PK_PanChit2405 and
    // IX_PanChitChtNo2405. The columns inside the keys stay as they are, because the column names
    // do not change with the suffix.
    for (KeyDef &key : def.keys)
        key.name += suffix;
    return def;
}

} // namespace zem
