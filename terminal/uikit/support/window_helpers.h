#pragma once

#include "uikit/export.h"

#include "platform/gui/color.h"
#include "platform/gui/rect.h"
#include "platform/module.h"

#include <QPalette>

#include <optional>

KAV_UIKIT_BEGIN_EXPORTS
class QWidget;

namespace kav {

class Canvas;
class ImageStrip;

/// The usable area of the screen that holds the point.
QRect GetWorkArea(QPoint screenPoint);

/// The main window's working area in screen coordinates: what its bars and frame leave of it. Empty
/// without a main window.
QRect GetMainWorkArea();

/// Centres the window on its screen, keeping its size, and raises it.
void CenterWindowOnScreen(QWidget* window);

/// Where PlaceWindowOnMainFrame puts a window, by the number its callers pass.
enum class MainFramePlace : int { TopLeft = 0, Centre = 1, BottomRight = 2 };
/// Moves a top-level window over the program's main window, keeping its size: its top-left corner to the main
/// window's top-left or bottom-right corner, or its centre to the main window's. False without a window or a main
/// window, or off the main thread.
bool PlaceWindowOnMainFrame(QWidget* window, MainFramePlace place);

/// True when the widget was not hidden itself, whatever its parents are.
bool HasVisibleStyle(const QWidget* widget);

/// Sets one colour of a widget's palette.
void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, Color color);

enum class ImageStyle { Plain, Focused };

/// Draws one image of a strip; a focused one gets a dotted outline, along `focus` when that is not
/// empty. False for an index outside the strip.
bool DrawImageListItem(const ImageStrip& images, Canvas& dc, int index, QPoint at, ImageStyle style = ImageStyle::Plain,
                       Rect focus = {});

/// The outside resource library and its two entry points, as the application loaded them at start-up.
/// Destroying the holder lets go of the library: its entry points are forgotten (a loaded library stays
/// mapped until the process ends, so nothing that it handed out dangles).
class CResourceLibrary {
public:
    using GetFileFunction = int(const char* name, char* buffer, int size);
    using LoadFunction = int(const char* folder, int flags);

    CResourceLibrary() = default;
    /// Loads the library of that name when it is installed; false when it is not, or does not load.
    bool Load(const QString& name);
    ~CResourceLibrary();
    CResourceLibrary(const CResourceLibrary&) = delete;
    CResourceLibrary& operator=(const CResourceLibrary&) = delete;

    bool IsLoaded() const { return m_module.has_value(); }
    GetFileFunction* WekGetFile() const { return m_getFile; }
    LoadFunction* WekLoad() const { return m_load; }

private:
    std::optional<Module> m_module;
    GetFileFunction* m_getFile = nullptr;
    LoadFunction* m_load = nullptr;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
