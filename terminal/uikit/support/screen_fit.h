#pragma once

#include "uikit/export.h"

#include <QScrollArea>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// Holds a window's contents. It asks for their whole size, so a window that fits the screen looks as if they stood
/// in it directly; only a window cut down to the screen shows scroll bars.
class CContentScroller : public QScrollArea {
public:
    explicit CContentScroller(QWidget* contents, QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

/// Cuts a window taller or wider than its screen's free area down to it, so that what scrolls inside it stays
/// reachable; a window that fits gets its whole size. Call it before the first show, or after a change of contents.
void FitWindowToScreen(QWidget* window);

} // namespace kav
KAV_UIKIT_END_EXPORTS
