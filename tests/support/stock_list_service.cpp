/*
 * Runs the service as a child process and learns its port and requests from its standard output.
 */
#include "tests/support/stock_list_service.h"

#include "platform/paths.h"

#include <gtest/gtest.h>

namespace kav::test {

StockListService::StockListService(const QString& access, const QStringList& options)
{
    m_process.start(ExecutableFolder() + "kav-stocklist", QStringList{"--access", access} + options);
    EXPECT_TRUE(m_process.waitForReadyRead(10'000));
    // The port is the last word of the first line; no number gives 0.
    port = m_process.readLine().trimmed().split(' ').last().toUShort();
}

StockListService::~StockListService()
{
    m_process.kill();
    m_process.waitForFinished();
}

QStringList StockListService::Requests()
{
    // Reading empties the process's buffer, so earlier output is kept in `m_log`.
    m_log += QString::fromUtf8(m_process.readAllStandardOutput());
    return m_log.split('\n', Qt::SkipEmptyParts);
}

} // namespace kav::test
