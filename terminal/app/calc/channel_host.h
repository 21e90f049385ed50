#pragma once

#include "app/export.h"

#include <functional>

KAV_APP_BEGIN_EXPORTS
class QWidget;

// What the parts of the "Compile Data" channel share: the main window, over which their dialogs and messages go, and
// the page in front, whichever that is.
namespace kav {

class CViewCutPage;
class PageFrame;

class ChannelHost {
public:
    explicit ChannelHost(QWidget& mainWindow) : m_mainWindow(mainWindow) {}

    QWidget& MainWindow() const { return m_mainWindow; }
    /// The parent given, or the main window without one.
    QWidget* ParentOr(QWidget* parent) const { return parent ? parent : &m_mainWindow; }

    /// The frame in front, through which pages are opened and commands are sent.
    void SetActiveFrameQuery(std::function<PageFrame*()> query) { m_activeFrame = std::move(query); }
    PageFrame* ActiveFrame() const { return m_activeFrame ? m_activeFrame() : nullptr; }
    /// The page of the frame in front; null without one.
    CViewCutPage* ActivePage() const;

private:
    QWidget& m_mainWindow;
    std::function<PageFrame*()> m_activeFrame;
};

} // namespace kav
KAV_APP_END_EXPORTS
