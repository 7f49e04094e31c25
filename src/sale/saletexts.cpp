/*
 * Builds texts for the action log and the help screens out of global state. The four slip
 * summaries share one template and differ only in the array they read, so each describes whatever
 * slip is loaded there at the time of the call. The key guide mixes fixed lines with the current
 * sale-day and scale settings, while the program information is entirely fixed.
 */
#include "sale/saletexts.h"

#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/shopsettings.h"
#include "sale/saleslots.h"
#include "store/sliprecords.h"

#include <QStringList>

namespace {

// Reads indexes 1 to 210, so the array passed in must reach that far. A slip without goods gives
// an empty text.
template<typename Lines> QString linesText(const Lines &lines)
{
    QString text;
    for (qint32 slot = 1; slot <= zem::SaleLineMax; ++slot) {
        const ChitLine &line = lines[slot];
        // The goods key decides here, not the code text that marks a sale slot as used. Skipped
        // lines keep their numbers: goods in slots 1 and 3 give entries starting with 1 and 3.
        if (line.GdsKey.isZero())
            continue;
        text += LngToStr(slot, 0, 0) + u',' + CurToStr(line.GdsKey, 0, 0) + u','
            + CurToStr(line.Su, 0, 0) + u',' + CurToStr(line.Danga, 0, 0) + u','
            + CurToStr(line.Hab, 0, 0) + u';';
    }
    return text;
}

} // namespace

// Reads the slip record, not the gcLin arrays, so a change to the sale in progress shows only once
// it has been put into gPanGodsCs.
QString PanLinesText()
{
    return linesText(gPanGodsCs);
}

QString BdlLinesText()
{
    return linesText(gBdlGodsCs);
}

QString WatLinesText()
{
    return linesText(gWatGodsCs);
}

QString PrtLinesText()
{
    return linesText(gPrtGodsCs);
}

QString PanKeyHelpText()
{
    // Only the value 1 reads as set; any other value shows as released.
    const QString saleDay = QStringLiteral("행사-->") + gsSaleDayText + QStringLiteral(" : ")
        + (giSaleDayOn == 1 ? QStringLiteral("설정") : QStringLiteral("해제"));
    // Unset prefixes keep their place: with only the first two filled, the list ends in four
    // commas.
    const QString scalePrefixes = QStringList {gsJulBarcode1, gsJulBarcode2, gsJulBarcode3,
        gsJulBarcode4, gsJulBarcode5, gsJulBarcode6}
                                      .join(u',');
    // The entries appear in this order, and an empty string becomes a blank line. The letters N,
    // Z, M and X explained here are the marks PanLineAdd puts in gsLinBigo, so the two must change
    // together.
    const QStringList lines {
        QStringLiteral("( 단축 번호 설명서 )"),
        QString(),
        QStringLiteral("F1  -->상품 조회창 호출"),
        QStringLiteral("F2  -->고객 조회/해제"),
        QStringLiteral("F3  -->거래처 조회/해제"),
        QStringLiteral("F4  -->배달전표 저장/불러오기, 배달전표 출력"),
        QStringLiteral("F5  -->영수증 고객점수 추가 (온라인용)"),
        QStringLiteral("F6  -->판매단가 수정, 단가에서 판매금액 수정"),
        QStringLiteral("F7  -->현금 영수증 발행"),
        QStringLiteral("F8  -->돈통 열기"),
        QStringLiteral("F9  -->현재 삭제"),
        QStringLiteral("F10 -->위 삭제"),
        QStringLiteral("F11 -->수표 조회"),
        QStringLiteral("F12 -->반품 | 메인전체전표(반품,전표불러오기(판매),영수증재발행(출력M))"),
        QString(),
        QStringLiteral("PgUp-->영수증 재발행"),
        QStringLiteral("PgDn-->대기 저장/불러오기, 배달전표 출력"),
        QStringLiteral("Ins -->외상판매전표 등록/외상 입금"),
        QStringLiteral("Del -->중간 입금"),
        QStringLiteral("Home-->화면 출력"),
        QStringLiteral("End -->전표번호로 불러오기 (젼표번호 또는 일자6-전표번호), "
                       "식별번호14자리가능(판매전표), 식별번호13자리가능(대기/배달/화면전표)"),
        QStringLiteral("Ent, Spc -->계산하기"),
        QString(),
        // "\?" keeps runs of question marks from being read as trigraphs.
        QStringLiteral("0\?\?\?-->동전지급기 동전 꺼내기"),
        QStringLiteral("1\?\?\?-->단축키번호로 상품 호출, 1000:단축키 상품 조회"),
        QStringLiteral("\?\?\? -->상품 수량 변경 (\?\?\?) / -\?\?\? -->상품 수량 변경 (-\?\?\?)"),
        QStringLiteral("+, - -->상품 수량 (+),(-) 변경"),
        QStringLiteral("++  -->상품 수량 전체 (+) 변경 ((+) 없을 경우)"),
        QStringLiteral("--  -->상품 수량 전체 (-) 변경 ((-) 없을 경우)"),
        QStringLiteral("+-  -->상품 수량 전체 (+),(-) 바꾸기"),
        QStringLiteral(
            "바코드는 13자리, 8자리 사용 - 12자리,7자리는 앞에 '0' 붙음, 14자리는 끝 잘림"),
        QStringLiteral("수량,단가,금액 에서 '.'->000, '='->00"),
        QString(),
        QStringLiteral("비고-->(과세상품무표시),N:면세상품,Z:영세상품,M:묶음판매,X:고객점수제외"),
        saleDay,
        QString(),
        QStringLiteral("( 전자저울식별번호: ") + scalePrefixes
            + QStringLiteral(" / 고객바코드식별번호: 27 )"),
        QStringLiteral("저울바코드는 13자리 또는 7자리, 고객바코드는 13자리 또는 8자리"),
        QStringLiteral("저울-->식별2자리-번호, 식별2자리-번호-금액"),
        QStringLiteral("       바코드12자리는 자동완성(13자리)"),
        QStringLiteral("       상품코드에 등록된 바코드 사용시는 바13+'0' 또는 바7 입력"),
    };
    return lines.join(u'\n');
}

QString AboutText()
{
    const QStringList lines {
        QStringLiteral("( 프로그램 정보 )"),
        QString(),
        QStringLiteral("프로그램명 : 든든(iii) 용 계산대용 POS 프로그램"),
        QStringLiteral("* 개발툴 : C++20, Qt 6, CMake"),
        QStringLiteral("* 개  발 : 계산대 프로그램 개발팀 (자체 개발)"),
        QStringLiteral("* 자  문 : 매장 운영 담당자 (협력 매장)"),
        QStringLiteral("* 시  작 : 2021.10.20"),
    };
    // The join puts no line break after the last entry; the suffix adds a final line holding one
    // space.
    return lines.join(u'\n') + QStringLiteral("\n ");
}
