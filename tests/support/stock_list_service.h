#pragma once

#include <QProcess>
#include <QStringList>

namespace kav::test {

/// `kav-stocklist`, the custom-stock service on the loopback interface, for as long as the object lives. It takes
/// requests with the access key given.
class StockListService {
public:
    explicit StockListService(const QString& access, const QStringList& options = {});
    ~StockListService();
    Q_DISABLE_COPY_MOVE(StockListService)

    /// The requests so far: "op user stocks".
    QStringList Requests();

    quint16 port = 0;

private:
    QProcess m_process;
    QString m_log;
};

} // namespace kav::test
