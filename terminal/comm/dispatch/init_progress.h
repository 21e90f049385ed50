#pragma once

#include "comm/export.h"

#include <QObject>
#include <QString>

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// What the window that follows the initialisation of the connections shows. The window is somebody else's: it opens
/// on `Opened`, follows the other signals, and calls `Close` when the user closes it.
class InitProgress : public QObject {
    Q_OBJECT

public:
    bool IsShown() const { return m_shown; }
    /// Opens the window when it is not shown, and shows the text.
    void Show(const QString& text);
    /// These change nothing while the window is not shown.
    void SetText(const QString& text);
    void SetPos(double fraction);
    void Close();

signals:
    void Opened();
    void TextChanged(const QString& text);
    /// From 0 to 1.
    void Moved(double fraction);
    void Closed();

private:
    bool m_shown = false;
};

} // namespace kav
KAV_COMM_END_EXPORTS
