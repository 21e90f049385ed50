#pragma once

#include "bars/export.h"

#include <QTabBar>

KAV_BARS_BEGIN_EXPORTS
namespace kav {

/// A strip of tabs along the edge of a frame. Each tab stands for a command, which choosing the tab sends to the
/// frame.
class CTabBar : public QTabBar {
    Q_OBJECT

public:
    /// A bar on the frame's edge; `id` names it among the frame's bars.
    CTabBar(QWidget* frame, int id, QTabBar::Shape shape = QTabBar::RoundedSouth);

    int GetId() const { return m_id; }
    void AddTab(int command, const QString& text);
    void SetBackgroundColor(const QColor& color);
    /// The command of the current tab; 0 without tabs.
    int GetCurrentTab() const;
    /// Makes the command's tab current, which sends the command; false when no tab has it.
    bool SelectTab(int command);

signals:
    /// The user or `SelectTab` chose the tab of this command.
    void TabCommand(int command);

private:
    int m_id;
};

} // namespace kav
KAV_BARS_END_EXPORTS
