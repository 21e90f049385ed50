#pragma once

#include "infoservice/news/prompt_dlg.h"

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
