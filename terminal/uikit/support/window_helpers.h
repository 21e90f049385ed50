#pragma once

#include "platform/gui/color.h"
#include "platform/gui/rect.h"

#include <QPalette>

class QWidget;

namespace kav {

class Canvas;
class ImageStrip;

/// The usable area of the screen that holds the point.
QRect GetWorkArea(QPoint screenPoint);

/// Centres the window on its screen, keeping its size, and raises it.
void CenterWindowOnScreen(QWidget* window);

/// True when the widget was not hidden itself, whatever its parents are.
bool HasVisibleStyle(const QWidget* widget);

/// Names the floating index tip window, which may be destroyed at any time.
void SetIndexTipWindow(QWidget* window);
/// Does nothing while there is no such window.
void ShowIndexTipWindow(bool show);

/// Sets one colour of a widget's palette.
void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, Color color);

enum class ImageStyle { Plain, Focused };

/// Draws one image of a strip; a focused one gets a dotted outline, along `focus` when that is not
/// empty. False for an index outside the strip.
bool DrawImageListItem(const ImageStrip& images, Canvas& dc, int index, QPoint at, ImageStyle style = ImageStyle::Plain,
                       Rect focus = {});

} // namespace kav
