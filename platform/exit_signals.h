#pragma once

#include "platform/export.h"

#include <QObject>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// While it lives, the system's requests to end the process (SIGTERM, SIGINT, SIGHUP) arrive in the event loop, so that
/// the program can save its state first. There is one at a time.
class ExitSignals : public QObject {
    Q_OBJECT

public:
    explicit ExitSignals(QObject* parent = nullptr);
    ~ExitSignals() override;

signals:
    void ExitRequested();
};

} // namespace kav
KAV_PLATFORM_END_EXPORTS
