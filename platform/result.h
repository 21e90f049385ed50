#pragma once

#include "platform/export.h"

#include <QString>

#include <optional>
#include <utility>

KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// Why something could not be done, in words fit for the log.
struct Failure {
    QString reason;
};

/// A value, or the reason why there is none. A caller that drops it drops a failure unheard.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_reason(std::move(failure.reason)) {}

    explicit operator bool() const { return m_value.has_value(); }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    T ValueOr(T fallback) const { return m_value.value_or(std::move(fallback)); }
    const QString& Reason() const { return m_reason; }

private:
    std::optional<T> m_value;
    QString m_reason;
};

/// Success (`return {};`), or the reason for a failure. A caller that drops it drops a failure unheard.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Failure failure) : m_ok(false), m_reason(std::move(failure.reason)) {}

    explicit operator bool() const { return m_ok; }
    bool Ok() const { return m_ok; }
    const QString& Reason() const { return m_reason; }

private:
    bool m_ok = true;
    QString m_reason;
};

} // namespace kav
KAV_PLATFORM_END_EXPORTS
