#pragma once

#include "platform/export.h"

#include <QObject>

#include <optional>

KAV_PLATFORM_BEGIN_EXPORTS
class QLocalServer;
class QLocalSocket;

namespace kav {

/// The commands that our programs send each other.
enum class ProgramCommand {
    Exit = 1032,
    PrepareExit = 1034,
};

/// A local socket on which a running program takes commands from others of the same user and the same program folder.
class ProgramChannel : public QObject {
    Q_OBJECT

public:
    static constexpr char kTerminal[] = "kav";
    static constexpr char kUpdater[] = "Norvik";

    explicit ProgramChannel(QObject* parent = nullptr);

    /// False while another process listens under that name.
    bool Listen(const QString& programName);
    void Close();

    /// These give the id of the process that listens, or nothing when none does. They do not wait for it to act.
    static std::optional<qint64> Find(const QString& programName);
    static std::optional<qint64> Send(const QString& programName, ProgramCommand command);
    static std::optional<qint64> SendOpenStock(const QString& programName, const QString& code);

signals:
    void CommandReceived(kav::ProgramCommand command);
    void OpenStockRequested(const QString& code);

private:
    void ReadLines(QLocalSocket& peer);

    QLocalServer* m_server;
};

} // namespace kav
KAV_PLATFORM_END_EXPORTS
