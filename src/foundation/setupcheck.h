#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>

// The number settings a till cannot run with when mistyped: the POS number, the agents'
// ports and the waits. A log-on checks them first; every other setting loads by its rule
// (a text that is no number as 0, then its default).

namespace zem {

struct BadSetting
{
    QString key;
    QString text; // as stored
};
// The first of those stored as something other than a whole number in its range. An
// empty or missing key passes: it takes its default.
std::optional<BadSetting> findBadSetupNumber(const QHash<QString, QString> &section);

// "* 설정값 오류 [key=text] 파일: path !"
QString badSettingMessage(const BadSetting &bad, const QString &file);

} // namespace zem
