#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

namespace zem {

// One card company of ExtCode (class 401), as the manual approval's lookup lists it.
struct CardCompany
{
    qint32 number = 0;
    QString name; // trimmed
};

// The card companies in number order. False, with a warning, when they could not be read;
// `companies` is then empty.
[[nodiscard]] bool readCardCompanies(const QSqlDatabase &db, QList<CardCompany> &companies);

} // namespace zem
