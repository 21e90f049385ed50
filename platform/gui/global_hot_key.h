#pragma once

#include "platform/gui/export.h"

#include <QAbstractNativeEventFilter>
#include <QKeyCombination>
#include <QObject>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
namespace kav {

/// A key combination that reaches the program whichever program has the keyboard. It works on X11; elsewhere, or when
/// another program holds the combination, `Register` is false and nothing else happens.
class GlobalHotKey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;

    /// Replaces the combination registered before. Shift, Control and Alt count; Num Lock and Caps Lock do not.
    bool Register(QKeyCombination key);
    void Unregister();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void Activated();

private:
    quint8 m_keycode = 0;
    quint16 m_modifiers = 0;
};

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
