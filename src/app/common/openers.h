#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>

class QWidget;

// The windows that other windows open, one typed opener each: a window is named by its
// member, so a misspelt one does not build. The program installs the real windows at its
// start (programWindowOpeners() of mainwin); tests put their own in their place.
namespace zem {

struct ReportPage;

// Writes the "미지원" row of a window that is not part of the program.
void logWindowNotAvailable(const char *window);

template<class Signature> class WindowOpener;

template<class Result, class... Args> class WindowOpener<Result(QWidget *, Args...)>
{
public:
    using Function = std::function<Result(QWidget *parent, Args...)>;

    explicit WindowOpener(const char *window)
        : m_window(window)
    {
    }
    WindowOpener &operator=(Function open)
    {
        m_open = std::move(open);
        return *this;
    }
    explicit operator bool() const { return bool(m_open); }
    const char *window() const { return m_window; }

    // Shows the window modally over parent (the request variables are set already). One
    // not installed writes its "미지원" row, shows nothing and answers false.
    Result operator()(QWidget *parent, Args... args) const
    {
        if (!m_open) {
            logWindowNotAvailable(m_window);
            return Result();
        }
        return m_open(parent, std::forward<Args>(args)...);
    }

private:
    const char *m_window;
    Function m_open;
};

struct WindowOpeners
{
    using Window = WindowOpener<void(QWidget *)>;
    // True when the request/reply block holds an answer to take (giVanCardOk,
    // giVanMoneyOk, giVanSupyoOk tell approved or not).
    using TenderDialog = WindowOpener<bool(QWidget *)>;

    Window YesNoFrm {"YesNoFrm"};
    Window PrintSuFrm {"PrintSuFrm"};
    Window DisplayMsgFrm {"DisplayMsgFrm"};
    Window DataRecSendFrm {"DataRecSendFrm"};
    Window Setup2Frm {"Setup2Frm"};
    Window SetupFrm {"SetupFrm"};
    // The first page of a report, or an empty sheet.
    WindowOpener<void(QWidget *, const QList<ReportPage> &pages)> PrnViewFrm {"PrnViewFrm"};
    Window PcAnyFrm {"PcAnyFrm"};
    Window CalcCoinFrm {"CalcCoinFrm"};
    Window DepositFrm {"DepositFrm"};
    Window CstInstFrm {"CstInstFrm"};
    Window CstEditFrm {"CstEditFrm"};
    Window GdsInstFrm {"GdsInstFrm"};
    Window GdsEditFrm {"GdsEditFrm"};
    Window CstPaddFrm {"CstPaddFrm"};
    Window CstGodsFrm {"CstGodsFrm"};
    // The goods windows of ringing up: unknown or duplicate code, merge question, pack key.
    WindowOpener<void(QWidget *, const QString &title, const QString &barcode, qint32 count)>
        GdsNewFrm {"GdsNewFrm"};
    Window GdsRepeateFrm {"GdsRepeateFrm"};
    Window GdsSelectFrm {"GdsSelectFrm"};
    Window GdsHelpFrm {"GdsHelpFrm"};
    Window CstHelpFrm {"CstHelpFrm"};
    Window TrsHelpFrm {"TrsHelpFrm"};
    Window KeyListFrm {"KeyListFrm"};
    Window PanHelpFrm {"PanHelpFrm"};
    Window WatHelpFrm {"WatHelpFrm"};
    Window BdlHelpFrm {"BdlHelpFrm"};
    Window PrtHelpFrm {"PrtHelpFrm"};
    Window MnyHelpFrm {"MnyHelpFrm"};
    Window DlvSeltFrm {"DlvSeltFrm"};
    Window CashFrm {"CashFrm"};
    TenderDialog CardFrm {"CardFrm"};
    TenderDialog MoneyFrm {"MoneyFrm"};
    TenderDialog SupyoFrm {"SupyoFrm"};
    Window TerminateFrm {"TerminateFrm"};
    Window TemWaitFrm {"TemWaitFrm"};
    Window PanListFrm {"PanListFrm"};
    Window PanChitFrm {"PanChitFrm"};
    Window PanGodsFrm {"PanGodsFrm"};
    Window PanTimeFrm {"PanTimeFrm"};
    Window CalculateFrm {"CalculateFrm"};
    Window CalendarFrm {"CalendarFrm"};
    // Commands of the checkout that the lookup panel starts (the parent is SdiMainFrm).
    Window PanCalcReturn {"PanCalcReturn"};
    Window PanCalcDeposit {"PanCalcDeposit"};
    Window SignPadCapture {"SignPadCapture"};
};

// The openers in force: none until the program (or a test) installs them.
WindowOpeners &windowOpeners();

} // namespace zem
