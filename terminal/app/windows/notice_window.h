#pragma once

#include "app/export.h"

#include "infoview/html/prompt_dlg.h"

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// Shows the servers' notices, one after the other, without holding up the pages.
class NoticeWindow : public CDlgPrompt {
    Q_OBJECT

public:
    explicit NoticeWindow(QWidget* parent = nullptr);

    /// An empty text, or one that is showing or waiting already, is dropped.
    void PostPromptText(const QString& text);
    /// Closing brings up the next notice, if one is waiting.
    void done(int result) override;

private:
    QStringList m_queue; ///< the first is the one on show
};

} // namespace kav
KAV_APP_END_EXPORTS
