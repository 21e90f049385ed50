#pragma once

#include "uikit/export.h"

#include "platform/gui/rect.h"

#include <QPushButton>

KAV_UIKIT_BEGIN_EXPORTS
class QPainter;

namespace kav {

/// The flat, black-framed push button that lightens under the mouse and turns pale yellow with the
/// focus. Hovering shows the control's entry of "DialogTip.cfg".
class CWekShadeButton : public QPushButton {
    Q_OBJECT

public:
    explicit CWekShadeButton(const QString& text = {}, QWidget* parent = nullptr, int controlId = 0);

    /// Gives an existing plain push button this look and behaviour; false when it has them already.
    static bool SubclassOwnerDraw(QPushButton* button);
    /// The face of one look: 0 the button face, 1 the window colour (hover), 2 the tip background (focus) unless
    /// `pressed` (the mouse holds the button), each in a one-pixel black frame. 0 without a painter, else 1.
    static int DrawBackground(QPainter* painter, const Rect& area, int state, bool pressed);
};

/// Gives the plain push buttons of a window the look and the tips of CWekShadeButton, for as long as they live.
class ControlSkinner {
public:
    /// Skins every button below the window, except those of nested dialogs.
    static void SkinChildren(QWidget* window);
    /// False for anything but a plain push button that is not skinned yet.
    static bool SkinControl(QWidget* control);
    static bool IsSkinned(const QWidget* control);
    /// Gives the plain push buttons below the window that SkinChildren skinned their own look back.
    static void RestoreChildren(QWidget* window);
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
