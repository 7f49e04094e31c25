/*
 * Turns one list of slots into a struct, two compile-time counts and a global reference for each
 * slot, so a slot is written down once and gets its storage, its check and its short name from
 * that entry. A window that assigns to a short name writes straight into zem::customerDisplay, and
 * a reader sees the value there without any copying or notification. DisplayCstClear replaces the
 * contents of that one object, which also puts SignAsk and SignShown back to 0, while
 * giDisplayCstOn stands outside it. The order of definitions matters: helper macros, struct,
 * object, then the references that bind to the object.
 */
#pragma once

#include <QString>
#include <QTime>
#include <QtGlobal>

// What the sales and payment windows and the card dialogs hand to the customer display,
// a modeless window on the second monitor that reads these slots every second and
// answers through SignShown. Every slot is also reachable under its own name
// (DspTotHab, SignAsk, ...), as the windows use them.

// The 109 slots in order, 101 texts and 8 whole numbers: the hand-over at start-up
// (DspTitle to DspTimeInit, the key captions DspKeyF01 to DspKeyEnd), the sales screen
// mirror (DspNowDate, DspNowTime, StoreMsgText to DspGdsInfoName), the spare texts, and
// the payment mirror with the signature prompt (DspPayShow to DspPrintNotChk).
#define ZEM_DISPLAY_SLOTS(X)                                                                       \
    X(Text, DspTitle)                                                                              \
    X(Text, DspBanner)                                                                             \
    X(Text, DspDateInit)                                                                           \
    X(Text, DspTimeInit)                                                                           \
    X(Text, DspNowDate)                                                                            \
    X(Text, DspNowTime)                                                                            \
    X(Text, DspKeyF01)                                                                             \
    X(Text, DspKeyF02)                                                                             \
    X(Text, DspKeyF03)                                                                             \
    X(Text, DspKeyF04)                                                                             \
    X(Text, DspKeyF05)                                                                             \
    X(Text, DspKeyF06)                                                                             \
    X(Text, DspKeyF07)                                                                             \
    X(Text, DspKeyF08)                                                                             \
    X(Text, DspKeyF09)                                                                             \
    X(Text, DspKeyF10)                                                                             \
    X(Text, DspKeyF11)                                                                             \
    X(Text, DspKeyF12)                                                                             \
    X(Text, DspKeyPgUp)                                                                            \
    X(Text, DspKeyPgDn)                                                                            \
    X(Text, DspKeyIns)                                                                             \
    X(Text, DspKeyDel)                                                                             \
    X(Text, DspKeyHome)                                                                            \
    X(Text, DspKeyEnd)                                                                             \
    X(Text, StoreMsgText)                                                                          \
    X(Text, DspTotHab)                                                                             \
    X(Text, DspTotSu)                                                                              \
    X(Text, DspRecv)                                                                               \
    X(Text, DspSend)                                                                               \
    X(Text, DspCstNo)                                                                              \
    X(Text, DspCstName)                                                                            \
    X(Text, DspCstComp)                                                                            \
    X(Text, DspCstInfoNo)                                                                          \
    X(Text, DspCstInfoComp)                                                                        \
    X(Text, DspCstInfoName)                                                                        \
    X(Text, DspCstInfoDegree)                                                                      \
    X(Text, DspCstInfoBarcode)                                                                     \
    X(Text, DspCstInfoTele1)                                                                       \
    X(Text, DspCstInfoTele2)                                                                       \
    X(Text, DspCstInfoJuso)                                                                        \
    X(Text, DspCstInfoBigo)                                                                        \
    X(Text, DspCstInfoPanme)                                                                       \
    X(Text, DspCstInfoJumsu)                                                                       \
    X(Text, DspCstInfoLpDate)                                                                      \
    X(Text, DspTrsNo)                                                                              \
    X(Text, DspTrsName)                                                                            \
    X(Text, DspTrsInfoNo)                                                                          \
    X(Text, DspTrsInfoName)                                                                        \
    X(Text, DspTrsInfoPsn)                                                                         \
    X(Text, DspTrsInfoSaupNo)                                                                      \
    X(Text, DspTrsInfoTele1)                                                                       \
    X(Text, DspTrsInfoTele2)                                                                       \
    X(Text, DspTrsInfoJuso)                                                                        \
    X(Text, DspTrsInfoBigo)                                                                        \
    X(Text, DspTrsInfoYMisu)                                                                       \
    X(Text, DspTrsInfoNMisu)                                                                       \
    X(Text, Spare01)                                                                               \
    X(Text, DspGdsInfoName)                                                                        \
    X(Text, Spare02)                                                                               \
    X(Text, Spare03)                                                                               \
    X(Text, Spare04)                                                                               \
    X(Text, Spare05)                                                                               \
    X(Text, Spare06)                                                                               \
    X(Text, Spare07)                                                                               \
    X(Text, Spare08)                                                                               \
    X(Text, Spare09)                                                                               \
    X(Text, Spare10)                                                                               \
    X(Text, Spare11)                                                                               \
    X(Text, Spare12)                                                                               \
    X(Long, DspPayShow)                                                                            \
    X(Long, SignAsk)                                                                               \
    X(Long, SignShown)                                                                             \
    X(Text, SignText)                                                                              \
    X(Text, DspPayTitle)                                                                           \
    X(Text, DspPayChtNo)                                                                           \
    X(Text, DspPayCstName)                                                                         \
    X(Text, DspPayCstBigo)                                                                         \
    X(Text, DspPayTrsName)                                                                         \
    X(Text, DspPayTrsBigo)                                                                         \
    X(Text, DspPayHab)                                                                             \
    X(Text, DspPayInMoney)                                                                         \
    X(Text, DspPayRecv)                                                                            \
    X(Text, DspPaySend)                                                                            \
    X(Text, DspPayMoney)                                                                           \
    X(Text, DspPayCard)                                                                            \
    X(Text, DspPayCard2)                                                                           \
    X(Text, DspPayOisang)                                                                          \
    X(Text, DspPayCSobi)                                                                           \
    X(Text, DspPayJaSang)                                                                          \
    X(Text, DspPayTaSang)                                                                          \
    X(Text, DspPayPoint)                                                                           \
    X(Text, DspPayCoin)                                                                            \
    X(Long, DspCard1Done)                                                                          \
    X(Long, DspCard2Done)                                                                          \
    X(Long, DspMnyDone)                                                                            \
    X(Text, DspCard1Name)                                                                          \
    X(Text, DspCard1Gbn)                                                                           \
    X(Text, DspCard1Date)                                                                          \
    X(Text, DspCard1Cmit)                                                                          \
    X(Text, DspCard2Name)                                                                          \
    X(Text, DspCard2Gbn)                                                                           \
    X(Text, DspCard2Date)                                                                          \
    X(Text, DspCard2Cmit)                                                                          \
    X(Text, DspMnyGbn)                                                                             \
    X(Text, DspMnyDate)                                                                            \
    X(Text, DspMnyCmit)                                                                            \
    X(Text, DspCstMoney)                                                                           \
    X(Long, DspMoneyChk)                                                                           \
    X(Long, DspPrintNotChk)

// Long is a tag of the list and not the C++ type long: it is only pasted onto a prefix to select a
// macro. A further tag would need both a ZEM_DISPLAY_TYPE_ and a ZEM_DISPLAY_COUNT_LONG_ macro
// with exactly its spelling, otherwise the pasted name stays unresolved and the header doesn't
// compile.
#define ZEM_DISPLAY_TYPE_Long qint32
// A text slot is a QString of its own, so it stays valid after the window's local string is gone.
// Until it is filled it is a null QString, which isEmpty() reports as empty and which compares
// equal to "".
#define ZEM_DISPLAY_TYPE_Text QString
// The tag is pasted first and the result is then expanded again: X(Long, SignAsk) becomes qint32
// SignAsk {}; and X(Text, SignText) becomes QString SignText {};. The braces give every number a
// defined 0, even in a plain local object of the struct. The semicolon belongs here because the
// list puts no separator between its entries.
#define ZEM_DISPLAY_DECLARE(type, name) ZEM_DISPLAY_TYPE_##type name {};
// Ignores both arguments and leaves one +1 for each entry, so a list of three would expand to 0 +1
// +1 +1 once the assertion has put its 0 in front. The result is an ordinary constant expression
// that costs nothing at run time.
#define ZEM_DISPLAY_COUNT(type, name) +1
// A Long entry adds one and a Text entry adds nothing. The Text macro has to exist although it is
// empty: without it the pasted name would be left standing in the middle of the sum and break it.
#define ZEM_DISPLAY_COUNT_LONG_Long +1
#define ZEM_DISPLAY_COUNT_LONG_Text
// Selects the summand by the tag alone. The neighbouring entries DspPayShow, SignAsk, SignShown
// and SignText, for example, expand to +1 +1 +1 and then nothing, which adds 3 to the count.
#define ZEM_DISPLAY_COUNT_LONG(type, name) ZEM_DISPLAY_COUNT_LONG_##type
// The tag isn't needed here, since auto takes the type from the member. The ampersand is
// essential: without it each name would be a separate copy, and a window's writes would no longer
// reach the object the display reads. Being inline, the reference is the same entity in every
// source that includes this header.
#define ZEM_DISPLAY_REFERENCE(type, name) inline auto &name = zem::customerDisplay.name;

// Keeps the whole display state as one value with its members in list order. That makes it
// possible to reset everything by a single assignment, without a second list of fields that would
// have to be kept in step with the first.
struct CustomerDisplaySlots
{
    // Slots are reached by name and never by position, so moving an entry changes the layout but
    // no access to it. Entering a name twice declares the same member twice and stops the build.
    ZEM_DISPLAY_SLOTS(ZEM_DISPLAY_DECLARE)
};
// Adding or removing an entry stops the build until this number is changed too: one more text slot
// gives 110. A renamed or moved entry passes unnoticed, because only the quantity is compared.
static_assert(0 ZEM_DISPLAY_SLOTS(ZEM_DISPLAY_COUNT) == 109);
// Catches what the first count can't: turning a Text entry into a Long one still leaves 109 slots,
// but gives 9 here. The two together fix the number of texts at 109 - 8 = 101.
static_assert(0 ZEM_DISPLAY_SLOTS(ZEM_DISPLAY_COUNT_LONG) == 8);

namespace zem {
// The only storage behind the slots. It must be inline because the header is included by several
// sources; an ordinary variable defined here would be defined once in each of them and fail at
// link time. It has to stay above the references, which name its members.
inline CustomerDisplaySlots customerDisplay;
} // namespace zem

// Expanded outside namespace zem, so that code anywhere can write SignShown instead of
// zem::customerDisplay.SignShown. Each slot name thereby becomes a global name: it must not
// collide with another global, and a local variable of the same name hides it. The references are
// bound once and can't be redirected, so a reset has to change the object's contents, as
// DisplayCstClear does, and never put another object in its place.
ZEM_DISPLAY_SLOTS(ZEM_DISPLAY_REFERENCE)

// 1 once the display window is shown on the second monitor; DisplayCstClear keeps it.
inline qint32 giDisplayCstOn = 0;

// Every text slot "" and every number 0.
void DisplayCstClear();

namespace zem {

// The texts the windows put into the slots.
// DspTitle: " * " and the store's name, business number, representative, phone, address.
QString displayTitleText();
// DspNowTime: "오전 " or "오후 " and the time on a 12-hour clock, h:mm:ss (0 and 12 show 12).
QString displayClockText(const QTime &time);
// StoreMsgText: each receipt header line and then, after two line feeds, each receipt
// message, every one followed by " ‡ "; the messages alone when there is no header line.
QString displayStoreMessage();

// The card dialog's wait for the display to show the signature prompt, the cashier's keys
// held meanwhile; false when SignShown is still 0 after waitMs.
bool waitForSignShown(qint32 waitMs);

} // namespace zem
