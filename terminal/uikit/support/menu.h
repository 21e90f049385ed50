#pragma once

#include "uikit/export.h"

#include <QMenu>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// A menu whose items are known by their command id. Items without a command have the id 0.
class CWekMenu : public QMenu {
    Q_OBJECT

public:
    explicit CWekMenu(QWidget* parent = nullptr);

    /// An id of -1 counts as 0.
    QAction* AppendMenu(int commandId, const QString& text);
    /// A position outside the menu appends.
    QAction* InsertMenu(int position, int commandId, const QString& text);

    /// These search the sub-menus too.
    QAction* FindItem(int commandId) const;
    bool SetMenuText(int commandId, const QString& text);
    QString GetMenuString(int commandId) const;
    /// Ticks or unticks an item.
    void CheckMenuItem(int commandId, bool checked = true);

    /// Shows the menu and returns the id of the chosen item, 0 when it was dismissed. With an owner, the owner and
    /// the targets above it describe the items first (enabled, ticked, shown, text), as for the owner's own menus.
    int TrackPopupMenu(QPoint screenPoint, QWidget* owner = nullptr);

    static int CommandOf(const QAction* item);
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
