/*
 * Keeps one process-wide list of event filters, sorted by TillFilter, and installs the whole list
 * again at each addition, so the enum's order holds whatever order callers come in.
 */
#include "desktop/tillfilters.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <vector>

#ifdef ZEM_HAVE_XCB
#include "desktop/xdisplay.h"
#endif

namespace zem::ui {

namespace {

struct Installed
{
    TillFilter which;
    QPointer<QObject> filter;
};

std::vector<Installed> &installed()
{
    static std::vector<Installed> filters;
    return filters;
}

// Installed again from the last to run to the first: Qt puts each one before the others.
void reinstall()
{
    auto &filters = installed();
    // A filter destroyed without removeTillFilter leaves a null pointer here.
    std::erase_if(filters, [](const Installed &i) { return i.filter.isNull(); });
    std::stable_sort(filters.begin(), filters.end(),
        [](const Installed &a, const Installed &b) { return a.which < b.which; });
    QCoreApplication *app = QCoreApplication::instance();
    // Qt moves a filter it already has to the front, so none is removed first; KeyStream,
    // installed last, runs first.
    for (auto it = filters.rbegin(); it != filters.rend(); ++it)
        app->installEventFilter(it->filter);
}

} // namespace

void installTillFilter(TillFilter which, QObject *filter)
{
    // A filter installed twice stays listed once, under its latest place.
    removeTillFilter(filter);
    installed().push_back({which, filter});
    reinstall();
}

void removeTillFilter(QObject *filter)
{
    auto &filters = installed();
    std::erase_if(filters, [filter](const Installed &i) { return i.filter == filter; });
    QCoreApplication::instance()->removeEventFilter(filter);
}

void installDisplayFilter()
{
#ifdef ZEM_HAVE_XCB
    XDisplay::install();
#endif
}

} // namespace zem::ui
