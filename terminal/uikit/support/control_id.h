#pragma once

#include "uikit/export.h"

#include <QVariant>
#include <QWidget>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

inline constexpr char kControlIdProperty[] = "kavControlId";

/// Gives a control the number under which "DialogTip.cfg" and command routing know it.
template <typename Control>
Control* SetControlId(Control* control, int id)
{
    control->setProperty(kControlIdProperty, id);
    return control;
}

/// 0 for a control without a number.
inline int GetControlId(const QWidget* control)
{
    return control ? control->property(kControlIdProperty).toInt() : 0;
}

/// The first control of that number and type below `parent`, or null.
template <typename Control = QWidget>
Control* FindControl(const QWidget* parent, int id)
{
    for (Control* child : parent->findChildren<Control*>()) {
        if (GetControlId(child) == id)
            return child;
    }
    return nullptr;
}

} // namespace kav
KAV_UIKIT_END_EXPORTS
