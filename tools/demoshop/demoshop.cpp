/*
 * Builds a demo shop and leaves a checkout set up to use it. createDemoShop refuses a home folder
 * where demoShopExists finds a shop, creates the local database file, opens and provisions the
 * main database, and has fillMasterData fill it unless shopStands finds a company row there.
 * fillMasterData wraps fillShop, fillGoods and fillCustomers in one transaction and hands them one
 * Stamp, and their rows go in through Inserter, which rolls back on the first failure, so the fill
 * arrives whole or not at all. The settings are written last, once the database steps have
 * succeeded.
 */
#include "demoshop.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/settings.h"
#include "foundation/shopzone.h"
#include "foundation/text.h"
#include "foundation/utilities.h"
#include "schema/createtables.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

namespace zem::demo {

namespace {

// One prepared INSERT, executed once per row with bound values. The first failing row
// rolls the whole fill back at once, while the statement is still there to report it.
class Inserter
{
public:
    // Only prepares the statement. A prepare that fails is not reported here: the first add() sees
    // m_ok false, rolls back and returns false, and fail() then hands out the error text.
    Inserter(QSqlDatabase db, const QString &table, const QStringList &columns)
        : m_db(db)
        , m_table(table)
        , m_query(db)
    {
        // One mark per column, so the column list alone decides the shape of the statement. For
        // LogOn it gives INSERT INTO LogOn (LogID, LogPwd, LogPsnKey) VALUES (?, ?, ?).
        const QStringList marks(columns.size(), QStringLiteral("?"));
        m_ok = m_query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, columns.join(u", "), marks.join(u", ")));
    }

    // Values reach their columns by position alone, so a column added to or moved in the
    // constructor's list needs the same change in each add() call for that table. After false the
    // transaction is gone, and the caller has to stop instead of adding more rows.
    bool add(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        if (m_ok && m_query.exec())
            return true;
        // Keeps a later add() from executing outside the transaction that the next line ends.
        m_ok = false;
        m_db.rollback();
        return false;
    }

    // Call it right after an add() that returned false, since it reads the last error of the
    // statement. It returns false itself so that a caller can write "return x.fail(error)". The
    // pointer must not be null; fillMasterData passes the address of a local string.
    bool fail(QString *error) const
    {
        *error = m_table + QStringLiteral(": ") + m_query.lastError().text();
        return false;
    }

private:
    // A QSqlDatabase copy is a handle to the same connection, so rolling back through it ends the
    // transaction that fillMasterData began.
    QSqlDatabase m_db;
    QString m_table;
    QSqlQuery m_query;
    bool m_ok = false;
};

// Stored as two flags in fillGoods, GcdTax and GcdZTax: Taxable gives 0 and 0, TaxFree 1 and 0,
// ZeroRated 1 and 1.
enum Tax { Taxable, TaxFree, ZeroRated };

// An entry of kinds is only a pattern: its name becomes the middle word of the goods name and its
// price the base for a random one. The shelf and scale entries are used as they stand.
struct Product
{
    const char *name;
    const char *spec;
    // In won. The cost, promotion and box prices are all worked out from it in fillGoods.
    int price;
    Tax tax;
};

// Shelf goods of a neighbourhood supermarket, the first goods of every demo shop.
const Product shelfGoods[] = {
    {"농심 신라면", "120g", 950, Taxable},
    {"오뚜기 진라면 매운맛", "120g", 850, Taxable},
    {"삼양 불닭볶음면", "140g", 1400, Taxable},
    {"농심 짜파게티", "140g", 1050, Taxable},
    {"농심 새우깡", "90g", 1500, Taxable},
    {"오리온 포카칩 오리지널", "66g", 1700, Taxable},
    {"오리온 초코파이", "12입", 4800, Taxable},
    {"롯데 빼빼로", "54g", 1700, Taxable},
    {"해태 허니버터칩", "60g", 1800, Taxable},
    {"코카콜라", "1.5L", 2800, Taxable},
    {"롯데 칠성사이다", "1.5L", 2600, Taxable},
    {"동아 포카리스웨트", "620ml", 2000, Taxable},
    {"제주 삼다수", "2L", 1100, Taxable},
    {"빙그레 바나나맛우유", "240ml", 1700, Taxable},
    {"서울우유 흰우유", "1L", 2980, Taxable},
    {"매일 요플레 플레인", "4입", 3480, Taxable},
    {"CJ 햇반", "210g", 1500, Taxable},
    {"오뚜기 3분카레 약간매운맛", "200g", 1980, Taxable},
    {"동원 참치 라이트스탠다드", "150g", 2480, Taxable},
    {"CJ 백설 하얀설탕", "1kg", 3280, Taxable},
    {"샘표 진간장 금S", "930ml", 7980, Taxable},
    {"참이슬 후레쉬", "360ml", 1950, Taxable},
    {"처음처럼", "360ml", 1950, Taxable},
    {"카스 후레쉬", "500ml", 2350, Taxable},
    {"크리넥스 화장지", "30롤", 18900, Taxable},
    {"페리오 치약", "150g", 4900, Taxable},
    {"피죤 섬유유연제", "2.5L", 8900, Taxable},
    {"풀무원 국산콩 두부", "300g", 2980, TaxFree},
    {"특란", "30구", 7980, TaxFree},
    {"감자", "1kg", 3980, TaxFree},
    {"양파", "1.5kg", 2980, TaxFree},
    {"대파", "1단", 2480, TaxFree},
    {"부사 사과", "1.5kg", 9900, TaxFree},
    {"바나나", "1송이", 3980, TaxFree},
    {"신동진 쌀", "10kg", 32900, TaxFree},
    {"농업용 복합비료", "20kg", 15000, ZeroRated},
};

// Goods sold by weight: their unit barcode is the scale prefix "21", a five-digit item
// number and six zeros; the scale prints the amount into the scanned barcode.
const Product scaleGoods[] = {
    {"한우 등심 1+", "100g", 12900, TaxFree},
    {"국내산 삼겹살", "100g", 2690, TaxFree},
    {"생물 고등어", "1마리", 4980, TaxFree},
    {"방울토마토", "100g", 1290, TaxFree},
    {"수박", "1통", 19800, TaxFree},
};

// The rest of a large shop: brand, kind and taste combined, priced from the kind.
const char *const brands[] = {"농심", "오뚜기", "삼양", "롯데", "해태", "오리온", "크라운", "CJ",
    "풀무원", "동원", "대상", "빙그레", "매일", "남양"};
// With 14 brands, 14 kinds and 8 tastes there are 1568 different names before fillGoods has to
// number them.
const Product kinds[] = {
    {"라면", "5입", 4200, Taxable},
    {"과자", "80g", 1500, Taxable},
    {"음료", "500ml", 1800, Taxable},
    {"커피믹스", "100입", 15900, Taxable},
    {"김", "10봉", 4500, Taxable},
    {"참기름", "320ml", 8900, Taxable},
    {"식용유", "1.8L", 7500, Taxable},
    {"국수", "900g", 3200, Taxable},
    {"아이스크림", "1입", 1500, Taxable},
    {"시리얼", "570g", 6500, Taxable},
    {"두유", "16입", 11900, Taxable},
    {"냉동만두", "1kg", 8900, Taxable},
    {"햄", "340g", 5980, Taxable},
    {"나물", "200g", 2980, TaxFree},
};
const char *const tastes[]
    = {"오리지널", "매운맛", "순한맛", "고소한맛", "달콤한맛", "라이트", "프리미엄", "대용량"};

// The 18 surnames and 20 given names make 360 full names, so a larger shop has namesakes, told
// apart by key, number and card. fillShop also pairs the first six entries of both lists for the
// supplier contacts, so neither may become shorter than that.
const char *const surnames[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한",
    "오", "서", "신", "권", "황", "안", "송"};
const char *const givenNames[] = {"민준", "서연", "도윤", "지우", "하준", "서윤", "시우", "하은",
    "지호", "민서", "예준", "수아", "주원", "지민", "현우", "채원", "건우", "다은", "우진", "소율"};
const char *const streets[]
    = {"서울특별시 마포구 월드컵북로", "서울특별시 송파구 올림픽로", "경기도 수원시 팔달구 정조로",
        "경기도 성남시 분당구 정자일로", "인천광역시 남동구 인주대로", "서울특별시 노원구 동일로"};

// Row i gets the key base + i. The goods range has room for 100 million keys before it would run
// into the customers' range, and the sums must stay 64-bit.
constexpr qint64 GoodsKeyBase = 2400000000; // keys above 2^31, as real shops have
constexpr qint64 CustomerKeyBase = 2500000000;
constexpr qint64 SupplierKeyBase = 3000000000;

// The tables hold plain char pointers with Korean text, so the source has to stay saved as UTF-8.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The callers pass 12 digits, which makes a 13-digit barcode once the check digit is appended.
QString withCheckDigit(const QString &code)
{
    return code + EanCheckDigit(code);
}

// Rounds half up by adding 0.5 before the cast cuts the fraction off: 684 gives 68.9, then 68,
// then 680, while 807.5 gives 81.25 and so 810. This holds for amounts of zero or more, since the
// cast cuts toward zero.
qint64 roundTo10(double won)
{
    return qint64(won / 10.0 + 0.5) * 10;
}

// The clock is read when a Stamp is constructed. Passing the one object on keeps all rows on the
// same date even when a long fill runs past midnight.
struct Stamp
{
    QString date = TodayYmd();
    QString time = NowHms();
};

// Needs the tables to exist and a transaction to be open, because a failing row is undone by
// rolling back. The rows written here do not depend on the shop size.
bool fillShop(QSqlDatabase db, const Stamp &stamp, QString *error)
{
    Inserter company(db, QStringLiteral("ComCode"),
        {"ComNo", "ComName", "ComPsn", "ComSaupNo", "ComUptae", "ComJongmok", "ComPost", "ComAddr",
            "ComTel", "ComPrtName", "ComDay"});
    // This row is what shopStands counts, so it also marks the main database as filled for the
    // next checkout that joins it.
    if (!company.add({1, text("행복마트 데모점"), text("홍길동"), "1018212345", text("소매"),
            text("식료품 잡화"), "04524", text("서울특별시 중구 세종대로 110"), "02-123-4567",
            text("행복마트"), stamp.date}))
        return company.fail(error);

    Inserter staff(
        db, QStringLiteral("PsnCode"), {"PcdKey", "PcdNo", "PcdName", "PcdMbTele", "PcdInDate"});
    const char *const staffNames[] = {"관리자", "김민지", "이서준"};
    for (int i = 0; i < 3; ++i) {
        // The staff get keys 1 to 3. Key 1 is the one the demo login below points to through
        // LogPsnKey.
        if (!staff.add({i + 1, i + 1, text(staffNames[i]), "010-1234-000" + QString::number(i),
                stamp.date}))
            return staff.fail(error);
    }
    Inserter logOn(db, QStringLiteral("LogOn"), {"LogID", "LogPwd", "LogPsnKey"});
    if (!logOn.add({DemoUser, DemoPassword, 1}))
        return logOn.fail(error);

    Inserter suppliers(db, QStringLiteral("TrsCode"),
        {"TcdKey", "TcdIO", "TcdNo", "TcdName", "TcdPsn", "TcdSaupNo", "TcdTele1", "TcdDegree",
            "TcdSel2", "TcdInDate"});
    // The two reserved partners stand for "no partner" on slips.
    for (qint64 reserved : {8800000000LL, 8800000001LL}) {
        if (!suppliers.add(
                {reserved, 1, reserved, text("일반거래처"), "", "", "", 0, 0, stamp.date}))
            return suppliers.fail(error);
    }
    const char *const supplierNames[] = {
        "(주)농심 대리점", "오뚜기 유통", "롯데칠성 대리점", "우리농산", "바다수산", "한마음 축산"};
    for (int i = 0; i < 6; ++i) {
        // Keys run from 3000000001 to 3000000006. fillGoods spreads its goods over exactly these
        // six with i % 6, so the two places have to change together.
        if (!suppliers.add({SupplierKeyBase + i + 1, 1, i + 1, text(supplierNames[i]),
                text(surnames[i]) + text(givenNames[i]), QStringLiteral("120810000%1").arg(i + 1),
                QStringLiteral("031-555-%1").arg(1000 + i), 0, i % 3, stamp.date}))
            return suppliers.fail(error);
    }

    Inserter cards(db, QStringLiteral("ExtCode"),
        {"EcdIO", "EcdKey", "EcdNo", "EcdName", "EcdJata", "EcdWrtDate", "EcdWrtTime"});
    const char *const cardNames[] = {"비씨카드", "국민카드", "하나카드", "삼성카드", "신한카드",
        "현대카드", "롯데카드", "NH농협카드"};
    // Runs parallel to cardNames: the same index gives the name and its code. Codes and keys part
    // at the last entry, which has key 8 but code 11.
    const int cardCodes[] = {1, 2, 3, 4, 5, 6, 7, 11};
    for (int i = 0; i < 8; ++i) {
        if (!cards.add({401, i + 1, cardCodes[i], text(cardNames[i]), 0, stamp.date, stamp.time}))
            return cards.fail(error);
    }

    Inserter registry(db, QStringLiteral("ZemRegistry"),
        {"RegKey", "RegInt", "RegChar", "RegText", "RegSss1", "RegSss2", "RegSss3", "RegSss4",
            "RegSss5"});
    // The number goes into RegInt and the characters into RegChar. A setting that uses just one of
    // them leaves the other at 0 or empty.
    struct Setting
    {
        const char *key;
        int number;
        const char *chars;
    };
    const Setting settings[] = {
        {"ZemMultiTable", 0, ""},
        {"PosJulBarcode", 0, "210000000000"}, // one scale prefix, "21"
        {"PosJulGumSize1", 0, ""},
        {"PosJulRound", 0, ""},
        {"PosCstJumsu", 1000, ""},
        {"PosCstJumsu2", 1000, ""},
        {"PosCstJumsuPoint", 1, ""},
        {"PosGdsUpdate", 0, ""},
        {"PosCardTaxSelt", 0, ""},
        // Headers print double width: 21 bytes fill a line.
        {"PosPrnHead1", 0, "환영합니다! 행복마트"},
        {"PosPrnHead2", 0, "영업시간 09:00~23:00"},
        {"PosPrnMsg1", 0, "교환/환불은 영수증 지참 후 7일 이내"},
        {"PosPrnMsg2", 0, "감사합니다. 또 오세요!"},
    };
    for (const Setting &setting : settings) {
        if (!registry.add(
                {text(setting.key), setting.number, text(setting.chars), QString(), 0, 0, 0, 0, 0}))
            return registry.fail(error);
    }
    // The shop's clock for every till: main's day turns at Seoul's midnight.
    if (!registry.add(
            {zem::ShopTimeZoneKey, 0, zem::DefaultShopTimeZone, QString(), 0, 0, 0, 0, 0}))
        return registry.fail(error);

    Inserter saleDays(db, QStringLiteral("SleDate"),
        {"SldNo", "SldSaleSel", "SldStDate", "SldEdDate", "SldYoil"});
    if (!saleDays.add({1, 9, "", "", 0})) // 9: no shop-wide sale day
        return saleDays.fail(error);
    return true;
}

// Goods are numbered from 1. The 36 shelf goods come first, then the 5 scale goods, and from 42 on
// the names are combined, so a small size simply cuts the list short. Other rows refer to goods by
// this number, which makes the order of shelfGoods matter.
bool fillGoods(QSqlDatabase db, const ShopSize &size, const Stamp &stamp, QString *error)
{
    Inserter goods(db, QStringLiteral("GdsCode"),
        {"GcdKey", "GcdNo", "GcdName", "GcdKyg", "GcdDanwi", "GcdBarcode", "GcdBoxBarcode",
            "GcdBoxSu", "GcdMeipKey", "GcdDanga", "GcdDanga2", "GcdTax", "GcdZTax", "GcdMech",
            "GcdMech2", "GcdBoxMech", "GcdPSel3", "GcdSaleSel", "GcdStDtSale", "GcdEdDtSale",
            "GcdSalega", "GcdInDate", "GcdUpDate", "GcdWrtDate", "GcdWrtTime", "GcdSss5"});
    Inserter grades(db, QStringLiteral("GdsAbcd"), {"GabKey", "GabDegree"});
    Inserter barcodes(db, QStringLiteral("BarCode"), {"BarBarcode", "BarGubun", "BarGdsKey"});
    // Only combined goods draw from it, once each and in order, so a larger shop begins with the
    // same goods and prices as a smaller one. An extra draw would shift the prices of all goods
    // after it.
    QRandomGenerator random(4); // the same shop every time

    const int shelfCount = int(std::size(shelfGoods));
    const int scaleCount = int(std::size(scaleGoods));
    const QString promotionStart = AddDays(stamp.date, -7);
    const QString promotionEnd = AddDays(stamp.date, 30);
    for (int i = 1; i <= size.goods; ++i) {
        Product product {nullptr, nullptr, 0, Taxable};
        QString name;
        QString barcode;
        if (i <= shelfCount) {
            product = shelfGoods[i - 1];
        } else if (i <= shelfCount + scaleCount) {
            product = scaleGoods[i - shelfCount - 1];
            // Item 37 is the first scale item and gets "21" + "00001" + "000000", 13 characters
            // already, so no check digit is added.
            barcode = QStringLiteral("21")
                + QStringLiteral("%1").arg(i - shelfCount, 5, 10, QLatin1Char('0'))
                + QStringLiteral("000000");
        } else {
            // Counts the combined goods from 0. The brand changes fastest, then the kind every 14
            // goods, then the taste every 196.
            const int n = i - shelfCount - scaleCount - 1;
            const int brandCount = int(std::size(brands));
            const int kindCount = int(std::size(kinds));
            const int tasteCount = int(std::size(tastes));
            product = kinds[n / brandCount % kindCount];
            name = text(brands[n % brandCount]) + u' ' + text(product.name) + u' '
                + text(tastes[n / brandCount / kindCount % tasteCount]);
            // Once all 1568 combinations are used the names start again with a number behind them:
            // n = 1568 is series 1, and its name ends in " 2".
            if (const int series = n / (brandCount * kindCount * tasteCount); series > 0)
                name += u' ' + QString::number(series + 1);
            // The factor runs from 0.6 to just under 1.5, so a kind listed at 4200 comes out
            // between 2520 and about 6300. product is a copy, and the table keeps its base price.
            product.price = int(roundTo10(product.price * (0.6 + random.bounded(0.9))));
        }
        // Still empty for shelf and scale goods, which carry their full name in the table.
        if (name.isEmpty())
            name = text(product.name);
        // Still empty for all but the scale goods. Number 1 gives the 12 digits 880100000001
        // before the check digit.
        if (barcode.isEmpty())
            barcode = withCheckDigit(QStringLiteral("880%1").arg(100000000 + i));

        const qint64 key = GoodsKeyBase + i;
        // Every fifth combined item is also sold by the box, the first being number 45. The box
        // numbers start at 500000000 and the unit numbers at 100000000, so the two barcodes cannot
        // meet at ordinary shop sizes.
        const bool boxed = i % 5 == 0 && i > shelfCount + scaleCount;
        const QString boxBarcode
            = boxed ? withCheckDigit(QStringLiteral("880%1").arg(500000000 + i)) : QString();
        const qint64 price = product.price;
        // Numbers 1, 12, 23 and so on. The others get empty dates and a promotion price of 0.
        const bool onPromotion = i % 11 == 1;
        // The cost is 72 % of the price, every seventh item has a second price 10 % lower, and a
        // box costs 24 units less 5 %. Number 1 at 950 has a cost of 680 and a promotion price of
        // 810. Every thirteenth item gets 10 in GcdSss5, the others 0.
        if (!goods.add({key, 10010000 + i, StrLeftB(name, 50), text(product.spec), text("개"),
                barcode, boxBarcode, boxed ? 24 : 1, SupplierKeyBase + 1 + i % 6,
                roundTo10(price * 0.72), roundTo10(price * 0.72), product.tax == Taxable ? 0 : 1,
                product.tax == ZeroRated ? 1 : 0, price,
                i % 7 == 0 ? roundTo10(price * 0.9) : price,
                boxed ? roundTo10(price * 24 * 0.95) : 0, 0, 0,
                onPromotion ? promotionStart : QString(), onPromotion ? promotionEnd : QString(),
                onPromotion ? roundTo10(price * 0.85) : 0, stamp.date, stamp.date, stamp.date,
                stamp.time, i % 13 == 0 ? 10 : 0}))
            return goods.fail(error);
        // Picks one letter by remainder: number 1 gets B, 2 gets C and 3 gets A.
        if (!grades.add({key, QStringLiteral("ABC").mid(i % 3, 1)}))
            return grades.fail(error);
        // The unit and box barcodes become separate rows with the same goods key, so either one
        // leads to the item. The box row is tried only after the unit row went in.
        if (!barcodes.add({barcode, 0, key}) || (boxed && !barcodes.add({boxBarcode, 0, key})))
            return barcodes.fail(error);
    }

    // A two-for-a-price bundle of the two sodas, and the shortcut keys of set 0.
    Inserter bundle(db, QStringLiteral("BsnCode"),
        {"BsnNo", "BsnSu", "BsnMech", "BsnSaleSel", "BsnStDate", "BsnEdDate", "BsnYoil",
            "BsnBigo"});
    // Two for 5000, where one of each costs 2800 + 2600 = 5400 singly.
    if (!bundle.add({1, 2, 5000, 0, promotionStart, promotionEnd, 0, text("탄산 2개 묶음")}))
        return bundle.fail(error);
    Inserter members(db, QStringLiteral("BssCode"), {"BssNo", "BssNo2"});
    // These are the positions of the two sodas in shelfGoods, so an entry inserted before them
    // would put other goods into the bundle. In a shop of fewer than 11 goods the missing ones are
    // left out, but the bundle row is still written.
    for (int goodsNo : {10, 11}) {
        if (goodsNo <= size.goods && !members.add({1, GoodsKeyBase + goodsNo}))
            return members.fail(error);
    }
    Inserter keys(
        db, QStringLiteral("KeyCode"), {"KeySel", "KeyNo", "KeyValue", "KeyGcdKey", "GcdSss2"});
    // The limit keeps a key from pointing to goods that were not created when the shop has fewer
    // than 24.
    for (int i = 1; i <= std::min(24, size.goods); ++i) {
        if (!keys.add({0, i, 0, GoodsKeyBase + i, 0}))
            return keys.fail(error);
    }
    return true;
}

// Runs last inside the transaction of fillMasterData. A size of 0 customers writes nothing and
// succeeds.
bool fillCustomers(QSqlDatabase db, const ShopSize &size, const Stamp &stamp, QString *error)
{
    Inserter customers(db, QStringLiteral("CstCode"),
        {"CcdKey", "CcdNo", "CcdName", "CcdSex", "CcdDegree", "CcdBarcode", "CcdPost", "CcdJuso",
            "CcdHp", "CcdLpDate", "CcdTCnt", "CcdTPanme", "CcdTJumsu", "CcdCnt", "CcdPanme",
            "CcdJumsu", "CcdInDate", "CcdUpDate", "CcdTrsKey", "CcdSss2", "CcdSss5"});
    // The seed is fixed so that the draws repeat from run to run. All customers share the one
    // sequence, so a draw added or removed changes everyone after it.
    QRandomGenerator random(27);
    for (int i = 1; i <= size.customers; ++i) {
        const QString name = text(surnames[random.bounded(int(std::size(surnames)))])
            + text(givenNames[random.bounded(int(std::size(givenNames)))]);
        const int draw = random.bounded(10);
        // Draws 0 to 5 give grade 0, and 6, 7, 8 and 9 give grades 1, 2, 3 and 4, about one
        // customer in ten each.
        const int grade = draw < 6 ? 0 : draw - 5; // most customers are ordinary
        // Customer 1 gets 270000000001 before the check digit. The prefix 27 keeps the cards apart
        // from the goods barcodes, which begin with 880 or 21.
        const QString card
            = withCheckDigit(QStringLiteral("27%1").arg(i, 10, 10, QLatin1Char('0')));
        // The last four digits are the customer number, so customer 12 ends in 0012. They repeat
        // after 10000 customers.
        const QString mobile = QStringLiteral("010-%1-%2")
                                   .arg(random.bounded(2000, 9999))
                                   .arg(i % 10000, 4, 10, QLatin1Char('0'));
        const QString address = text(streets[random.bounded(int(std::size(streets)))]) + u' '
            + QString::number(random.bounded(1, 300));
        // The same amount fills both sales columns, and both point columns get one point per full
        // 1000: 123450 gives 123, since the division drops the rest.
        const qint64 sales = roundTo10(random.bounded(500000));
        if (!customers.add({CustomerKeyBase + i, i, name, random.bounded(2), grade, card,
                QString::number(random.bounded(10000, 60000)), address, mobile, stamp.date, 0,
                sales, sales / 1000, 0, sales, sales / 1000, stamp.date, stamp.date, 0, 0, 0}))
            return customers.fail(error);
    }
    return true;
}

// Unlike Inserter::fail this accepts a null pointer, for callers that do not want the text. It
// returns false so that it can end a function in one statement.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// Expects an open connection with the tables in place and no transaction running on it. It does
// not look for existing rows; createDemoShop checks that with shopStands first.
bool fillMasterData(QSqlDatabase db, const ShopSize &size, QString *error)
{
    // The fill functions write to their error pointer unchecked, so they get this local string,
    // and the caller's pointer may be null.
    QString message;
    if (!db.transaction())
        return fail(error, db.lastError().text());
    const Stamp stamp;
    // A failing fill has rolled back already.
    if (!fillShop(db, stamp, &message) || !fillGoods(db, size, stamp, &message)
        || !fillCustomers(db, size, stamp, &message))
        return fail(error, message);
    if (db.commit())
        return true;
    // Taken before the rollback, which can replace the connection's last error.
    message = db.lastError().text();
    db.rollback();
    return fail(error, message);
}

// Either sign is enough. The setting also covers a checkout whose main database is elsewhere, with
// no main.db in the home folder.
bool demoShopExists()
{
    return !GetSetupValue(SetupApplication, SetupSection, QStringLiteral("gsSetMainDB")).isEmpty()
        || QFile::exists(homeFilePath(QStringLiteral("main.db")));
}

// The shop's company row is there: another checkout of it made the main database.
bool shopStands(QSqlDatabase db)
{
    // A query that fails counts as no shop. createDemoShop asks only after provisioning, when the
    // table should be there.
    QSqlQuery query(db);
    return query.exec(QStringLiteral("Select Count(*) From ComCode")) && query.next()
        && query.value(0).toInt() > 0;
}

bool createDemoShop(const ShopSize &size, QString *error, const ShopPlace &place)
{
    // Never over a checkout that stands; another checkout of the shop has a home of its own.
    if (demoShopExists())
        return fail(error, QStringLiteral("a shop already stands in ") + homePath());
    const QString localFile = homeFilePath(QStringLiteral("local.db"));
    if (!createPrivateFile(localFile))
        return fail(error, QStringLiteral("cannot create the database files in ") + homePath());
    // Without a given connection the main database is an SQLite file named relative to the home
    // folder. This same text opens the database here and goes into the settings below.
    const QString mainText = place.mainConnection.isEmpty()
        ? joinConnectionText({}, SqliteDriver, {}, {}, QStringLiteral("main.db"))
        : place.mainConnection;

    const QString connection = QStringLiteral("demoshop");
    bool done = false;
    {
        // The inner block ends the life of db before removeDatabase is called. Qt warns that a
        // connection is still in use when a QSqlDatabase handle to it remains.
        QSqlDatabase db = openMainForTools(connection, mainText);
        if (!db.isOpen())
            return fail(error, QStringLiteral("cannot open the main database: ") + db.lastError().text());
        // The order matters: the tables come first, then the check for a company row, and only a
        // shop without one is filled. A second checkout therefore joins the existing data, and
        // size has no effect for it.
        done = provisionMainDatabase(db, {}, nullptr, error)
            && (shopStands(db) || fillMasterData(db, size, error));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!done)
        return false;

    // The local database in the home folder, its name relative to it.
    GetSetupPos();
    // The assignments stand between GetSetupPos and SaveSetupPos so that the values set here are
    // the ones in place when the settings are saved.
    giSetPosNo = place.posNo;
    // Once saved, this non-empty value is one of the two signs demoShopExists looks for, so a
    // second call for the same home folder is refused.
    gsSetMainDB = mainText;
    gsSetPosDB = joinConnectionText({}, SqliteDriver, {}, {}, QStringLiteral("local.db"));
    // The same user that fillShop entered in LogOn.
    gsSetID = DemoUser;
    giSetHandScaner = 1; // scanners of a demo PC type into the entry box
    giSetPrint = 4; // a receipt printer of the common command set; none prints nothing
    gsSetPrnPort = homeFilePath(QStringLiteral("receipt.prn")); // print into a file
    giSetCoin = 2; // the "CM-1" dispenser, played by the stand-in
    giSetVan = 1; // card payments through the stand-in KICC agent (tools/kiccagent)
    // The second write is tried only if the first succeeded, and both failures give the same
    // message. The two library paths are macros that the build must define as quoted strings,
    // because QStringLiteral takes only literals.
    if (!SaveSetupPos()
        || !SaveSetupValues(SetupApplication, SetupSection,
            {{QStringLiteral("gsSetCoinDevice"), QStringLiteral("standin")},
                // Written out so that whoever opens the file finds the settings window's code.
                {QStringLiteral("gsSetSuperCode"), DemoSupervisorCode},
                {QStringLiteral("gsSetKiccHost"), QStringLiteral("127.0.0.1")},
                {QStringLiteral("giSetKiccPort"), QStringLiteral("18080")},
                {QStringLiteral("gsSetNiceLib"), QStringLiteral(ZEM_NICELIB_PATH)},
                {QStringLiteral("gsSetFdkLib"), QStringLiteral(ZEM_FDKLIB_PATH)}}))
        return fail(error,
            QStringLiteral("cannot write the settings file ") + settingsFilePath(SetupApplication));
    return true;
}

} // namespace zem::demo
