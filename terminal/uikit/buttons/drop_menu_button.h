#pragma once

#include "uikit/export.h"

#include <QAbstractButton>

#include <functional>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

class CWekMenu;

/// The flat button of the dockable tool bars that lights up under the mouse; a press drops the menu that
/// belongs to its command under it.
class CDropMenuButton : public QAbstractButton {
    Q_OBJECT

public:
    /// Fills the menu of a command; the frame of the program sets it. A menu left empty is not shown.
    using MenuBuilder = std::function<void(int command, CWekMenu& menu)>;
    static MenuBuilder SetMenuBuilder(MenuBuilder builder);

    explicit CDropMenuButton(int command, const QString& text = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    /// The item chosen in the dropped menu: its command and its text.
    void MenuChosen(int command, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_command;
    bool m_hover = false;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
