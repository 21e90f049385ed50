#pragma once

#include <QString>
#include <optional>

namespace kav {

class CProcessManager {
public:
    /// Another running process of that program file.
    static std::optional<qint64> FindOtherProcess(const QString& programPath);
};

} // namespace kav
