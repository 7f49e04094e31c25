#include "session/cardissuers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace zem {

namespace {

constexpr CardIssuer Kicc[] = {{6, "하나카드"}, {7, "신한카드"}, {8, "외환카드"}, {16, "국민카드"},
    {18, "농협카드"}, {26, "비씨카드"}, {27, "현대카드"}, {28, "JCB"}, {29, "엘지카드"},
    {31, "삼성카드"}, {47, "롯데카드"}, {48, "해외DIN"}, {49, "해외MST"}, {50, "해외VISA"}};

constexpr CardIssuer Fdk[] = {{1, "비씨"}, {2, "신한"}, {3, "삼성"}, {4, "현대"}, {5, "롯데"},
    {7, "국민"}, {8, "외환"}, {9, "해외"}, {11, "수협"}, {12, "농협"}, {13, "시티(한미)"},
    {14, "평화"}, {15, "시티(구한미)"}, {17, "신협"}, {18, "은련"}, {19, "롯데19"}, {22, "제주"},
    {23, "광주"}, {24, "전북"}, {25, "조흥"}, {27, "하나"}, {30, "신세계"}, {44, "카카오페이"},
    {76, "제로페이"}};

constexpr CardIssuer Smartro[] = {{170, "국민카드"}, {171, "농협"}, {172, "씨티카드"},
    {173, "수협"}, {175, "우리카드"}, {176, "씨티은행"}, {177, "신세계한미"}, {200, "해외카드"},
    {203, "해외카드(LG)"}, {300, "신한카드"}, {400, "비씨카드"}, {505, "외환카드"},
    {506, "광주은행"}, {507, "제주은행"}, {508, "전북은행"}, {511, "조흥은행"}, {514, "신한은행"},
    {516, "주택은행"}, {521, "하나SK카드"}, {522, "산은캐피탈"}, {1000, "JCB카드"},
    {1100, "롯데아멕스카드"}, {1200, "현대카드"}, {1300, "삼성카드"}, {1400, "롯데카드"},
    {3900, "카카오페이"}, {4300, "바코드 계좌이체"}, {5100, "크라운베이커리"},
    {7300, "LG My Point"}, {7301, "LG정유"}, {7302, "LG 보너스클럽"}, {7400, "OK CashBag"},
    {7500, "드림라이프카드"}, {7700, "제로페이"}, {7900, "All@카드"},
    {8002, "뱅크타운(수표조회)"}, {8003, "금융결제원(직불)"}, {9100, "SECUTEC"}, {9200, "KT"},
    {9300, "INTERBANK"}, {9400, "KTF"}};

constexpr CardIssuer Nice[] = {{100, "비씨"}, {110, "우리"}, {200, "KB국민"}, {201, "NH농협"},
    {202, "수협"}, {203, "한미"}, {204, "농협참사랑"}, {206, "씨티"}, {300, "외환"}, {301, "제주"},
    {302, "광주"}, {303, "전북"}, {305, "산은캐피탈"}, {309, "주택"}, {310, "하나"}, {400, "삼성"},
    {500, "신한"}, {700, "JCB"}, {800, "현대"}, {810, "해외DINERS"}, {900, "롯데"},
    {1000, "해외VISA"}, {1100, "해외MASTER"}, {1300, "농협전자상품권"}, {1400, "월드패스"},
    {1500, "KVP"}, {1600, "러시아 MIR"}, {1610, "베트남 E월렛"}, {1620, "베트남 NAPAS"},
    {1630, "인도네시아 GPN"}, {1700, "해외AMEX"}, {1800, "한화자사"}, {1900, "해외은련"},
    {2100, "직불"}, {3000, "SKT멤버스"}, {3001, "GOB"}, {3002, "캐쉬백"}, {3003, "엘지포인트"},
    {3004, "엘지보너스"}, {3005, "티씨아이"}, {3007, "크레비즈"}, {3008, "LGU+멤버스"},
    {3009, "글로벌캐쉬"}, {3010, "GB카드"}, {3012, "코스통상"}, {3013, "KT멤버스"},
    {3014, "ROOT25"}, {3015, "자유도시"}, {3016, "메트릭스"}, {3017, "삼성포인트"},
    {3018, "MBCARD"}, {3019, "블루머니"}, {3020, "KT콜"}, {3021, "NICEPG오프라인PG"},
    {3024, "프리포인트"}, {3025, "A1포인트"}, {3035, "기프티콘"}, {3036, "한페이시스"},
    {3037, "기가포인트"}, {3038, "꿈자람"}, {3039, "푸르미"}, {3040, "뷰티플렉스"},
    {3041, "에코머니"}, {3042, "온누리상품권"}, {3043, "와이즈포인트"}, {3044, "해피포인트"},
    {3045, "유카드코리아"}, {3046, "바우처서비스"}, {3047, "더존"}, {3048, "캐시비"},
    {3049, "현금IC"}, {3051, "오포인트"}, {3052, "이니시스"}, {3053, "EXIMBAY DCC"},
    {3054, "하이굿"}, {3055, "오피넷 유가정보"}, {3056, "위챗페이"}, {3057, "리퀴드페이"},
    {3059, "ALLIEX DCC"}, {3060, "글로벌텍스프리"}, {3061, "파투아"}, {3062, "HiPay"},
    {3063, "L.POINT"}, {3064, "알리페이"}, {3066, "KICC"}, {3067, "매칭찬스"},
    {3068, "ATA POINT"}, {3070, "농협신경제통합"}, {3071, "다날오프라인PG"}, {3074, "PayPro"},
    {3075, "다날삼성페이"}, {3076, "BON포인트"}, {3077, "카카오상품권"}, {3078, "제로페이"},
    {3079, "도로공사 미납요금"}, {3080, "현대M포인트"}, {3081, "카카오페이 머니"},
    {3083, "세틀뱅크오프라인PG"}, {3084, "SSGPAY"}, {3085, "PAYCO"}, {3086, "L.PAY"},
    {3143, "해피상품권"}, {5000, "현금영수증"}, {5010, "갤럭시아현금영수증"},
    {5020, "헥토현금영수증"}, {5100, "국세청 일용근로소득"}, {9100, "제이티넷"}, {9900, "출입QR"}};

constexpr CardIssuer Kis[] = {{1, "비씨카드"}, {2, "국민카드"}, {3, "외환카드"}, {4, "삼성카드"},
    {5, "신한카드"}, {8, "해외카드(비자,마스터)"}, {9, "현대카드"}, {10, "롯데카드"},
    {12, "농협카드"}, {13, "수협카드"}, {14, "씨티카드(한미)"}, {15, "하나SK카드"},
    {17, "광주카드"}, {22, "전북카드"}, {23, "제주카드"}, {24, "씨티카드(신세계한미)"},
    {28, "해외카드(JCB)"}, {31, "씨티카드"}, {3900, "카카오페이"}, {7700, "제로페이"}};

} // namespace

std::span<const CardIssuer> cardIssuers(qint32 network)
{
    switch (network) {
    case 1:
        return Kicc;
    case 4:
        return Fdk;
    case 5:
        return Smartro;
    case 9:
        return Nice;
    case 10:
        return Kis;
    default:
        return {};
    }
}

bool CardTableMake(QSqlDatabase db, qint32 network, const QString &date, const QString &time)
{
    const std::span<const CardIssuer> list = cardIssuers(network);
    if (list.empty())
        return true;
    qint64 key = (date.right(6) + time.left(4)).toLongLong();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    bool ok = query.exec(QStringLiteral(" Delete From ExtCode Where EcdIO=401 "));
    ok = ok
        && query.prepare(QStringLiteral(
            " Insert Into ExtCode ( EcdKey, EcdIO, EcdNo, EcdName, EcdJata, EcdWrtDate, "
            "EcdWrtTime ) Values ( ?, 401, ?, ?, ?, ?, ? ) "));
    for (const CardIssuer &issuer : list) {
        if (!ok)
            break;
        query.addBindValue(key++);
        query.addBindValue(issuer.code);
        query.addBindValue(QString::fromUtf8(issuer.name));
        query.addBindValue(0);
        query.addBindValue(date);
        query.addBindValue(time);
        ok = query.exec();
    }
    if (ok && db.commit())
        return true;
    if (!ok)
        qWarning("CardTableMake: %s", qPrintable(query.lastError().text()));
    db.rollback();
    return false;
}

} // namespace zem
