#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>

// The number settings of the settings file and the values each may hold. The loaders take
// a text that is no number as 0 and keep a number of any size; a log-on checks first, so a
// mistyped POS number or port never runs a till.

namespace zem {

struct BadSetting
{
    QString key;
    QString text; // as stored
};
// The first number setting stored as something other than a whole number in its range. An
// empty or missing key passes: it takes its default.
std::optional<BadSetting> findBadSetupNumber(const QHash<QString, QString> &section);

// "* 설정값 오류 [key=text] 파일: path !"
QString badSettingMessage(const BadSetting &bad, const QString &file);

} // namespace zem
