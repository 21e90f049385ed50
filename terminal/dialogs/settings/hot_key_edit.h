#pragma once

#include "dialogs/export.h"

#include <QLineEdit>

KAV_DIALOGS_BEGIN_EXPORTS
namespace kav {

/// An edit that takes the key combination pressed in it. Its value is what settings store of a hot key:
/// the modifiers (1 Shift, 2 Ctrl, 4 Alt) times 65536 plus the virtual key.
class CHotKeyEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CHotKeyEdit(QWidget* parent = nullptr);

    int GetHotKey() const { return m_modifiers * 65536 + m_key; }
    /// The low byte is the key, the number divided by 65536 the modifiers.
    void SetHotKey(int stored);

signals:
    void HotKeyChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowKey();

    int m_key = 0;
    int m_modifiers = 0;
};

} // namespace kav
KAV_DIALOGS_END_EXPORTS
