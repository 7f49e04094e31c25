#include "app/common/scanclose.h"

#include "app/common/formevents.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace zem::ui {

namespace {

QString keptKeys;
bool pending = false;

// The character a key adds to a scan: "\r" for Enter; null for a key no scan sends.
QChar scanCharacter(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    if (isEnterKey(key.key()))
        return QChar(13);
    const QString text = key.text();
    if (text.size() != 1 || !text.at(0).isPrint() || text.at(0).isSpace())
        return {};
    return text.at(0);
}

class ScanCloser;

QList<ScanCloser *> &closers()
{
    static QList<ScanCloser *> list;
    return list;
}

// Watches the keys of its window. The application's filter sees a key before the window's
// own handlers, so the Enter that ends the scan never reaches the window's button.
class ScanCloser : public QObject
{
public:
    ScanCloser(QWidget *window, std::function<void()> cancel)
        : QObject(window)
        , m_window(window)
        , m_cancel(std::move(cancel))
    {
        QCoreApplication::instance()->installEventFilter(this);
        closers().append(this);
    }
    ~ScanCloser() override { closers().removeOne(this); }

    bool isOpen() const { return !m_closed && m_window && m_window->isVisible(); }

    void close()
    {
        m_closed = true;
        pending = true;
        m_cancel();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()
            || static_cast<QWidget *>(watched)->window() != m_window)
            return false;
        const QChar character = scanCharacter(*static_cast<QKeyEvent *>(event));
        if (!m_closed) {
            if (character.isNull() || character == QChar(13))
                return false;
            keptKeys += character;
            close();
            return true;
        }
        // Keys that were waiting already reach the window while it closes: they are the
        // rest of the scan.
        if (!character.isNull())
            keptKeys += character;
        return true;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_cancel;
    bool m_closed = false;
};

} // namespace

void closeOnScan(QWidget *window, std::function<void()> cancel)
{
    new ScanCloser(window, std::move(cancel));
}

bool closeForScan()
{
    const QList<ScanCloser *> open = closers();
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        if ((*it)->isOpen()) {
            (*it)->close();
            return true;
        }
    }
    return false;
}

bool scanClosePending()
{
    return pending;
}

QString takeScanKeys()
{
    pending = false;
    return std::exchange(keptKeys, QString());
}

} // namespace zem::ui
