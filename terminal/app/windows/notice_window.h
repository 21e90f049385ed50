#pragma once

#include "app/export.h"

#include "infoview/html/prompt_dlg.h"

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// Shows the servers' notices without holding up the pages: one window, whose text the latest notice replaces.
class NoticeWindow : public CDlgPrompt {
    Q_OBJECT

public:
    /// The window shows its first notice this long after it was made, unless a later one comes first.
    static constexpr int kFirstShowDelayMs = 1000;

    explicit NoticeWindow(QWidget* parent = nullptr);

    /// The text takes the place of the one on show, or of the first one while that still waits; a hidden window is
    /// shown again.
    void PostPromptText(const QString& text);

private:
    bool m_shownOnce = false; ///< the first notice came, and the window is centred on the screen
};

} // namespace kav
KAV_APP_END_EXPORTS
