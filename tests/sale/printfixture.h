#pragma once

// Shared set-up of the printed-document tests: the printer port is a file in a fresh
// folder, so every test reads back the exact bytes the printer would get, and a
// document can be compared with its golden byte file under tests/sale/golden/.
// ZEM_UPDATE_GOLDEN=1 rewrites the golden files from the output (check them by eye).

#include "foundation/notifier.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "records/companies.h"
#include "sale/printer.h"
#include "support/testsupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zemtest {

class PrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRunState();
        zem::resetSetupPos();
        zem::gsSetPrnDevice.clear();
        zem::giSetDeviceWait = 2;
        zem::CashierNotifier::clear();
        PrtCodesInit();
        gsSetPrnPort = m_dir.filePath(QStringLiteral("printer.bin"));
        giSetPrint = 5;
        giSetPosNo = 3;
        giSetVan = 10;
        PcdNo = 17;
        PcdName = QStringLiteral("김영희");
        gsPanDay = QStringLiteral("20240315");
        gsPanTimeNo = QStringLiteral("101500");
        gComCode = ComCodeRec();
        gComCode.ComName = QStringLiteral("행복마트");
        gComCode.ComTel = QStringLiteral("02-123-4567");
        gComCode.ComAddr = QStringLiteral("서울시 중구 세종대로 1");
        gComCode.ComSaupNo = QStringLiteral("1234567890");
        gComCode.ComPsn = QStringLiteral("홍길동");
        gComCode.ComUptae = QStringLiteral("소매");
        gComCode.ComJongmok = QStringLiteral("식료품");
    }

    // Everything sent to the printer so far.
    QByteArray printed() const
    {
        QFile file(gsSetPrnPort);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QString goldenPath(const QString &name)
    {
        return QFileInfo(QStringLiteral(__FILE__))
            .dir()
            .filePath(QStringLiteral("golden/") + name + QStringLiteral(".bin"));
    }

    // Compares the printed bytes with the golden file of that name.
    void expectGolden(const QString &name) const
    {
        const QByteArray bytes = printed();
        ASSERT_FALSE(bytes.isEmpty()) << "nothing printed for " << name.toStdString();
        expectGoldenBytes(bytes, goldenPath(name));
    }

    QTemporaryDir m_dir;
};

} // namespace zemtest
