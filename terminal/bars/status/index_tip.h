#pragma once

#include "bars/export.h"

#include "comm/answer.h"
#include "drawbase/view/main_host.h"

#include <QWidget>

KAV_BARS_BEGIN_EXPORTS
namespace kav {

class CViewSimpIndexTrend;
struct PageParam;

/// The small window with an index's intraday trend that opens while the mouse rests on its ticker.
class IndexTipWindow : public QWidget, public AnswerReceiver {
    Q_OBJECT

public:
    static constexpr QSize kSize{300, 250};

    explicit IndexTipWindow(QWidget* owner);

    /// Shows the index and asks for its day. Nothing is shown for a stock that the code table lacks.
    void ShowIndex(const StockRecord& index, QPoint lowerLeft);
    const PageParam& GetPageParam() const;
    CViewSimpIndexTrend& View() const { return *m_view; }
    /// Answers are dropped while the window is hidden.
    void OnAnswer(const Answer& answer) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// Its own, so that the tip never changes what the page's frame remembers.
    CWekMainHost m_host;
    CViewSimpIndexTrend* m_view;
};

/// The program's one tip window. With `create` a missing one is made, hidden, for `owner` (whose window it leaves
/// with); without, null until then. A tip that is there is reused where it stands.
IndexTipWindow* GetIndexTipFrame(bool create, QWidget* owner = nullptr);
/// Shows or hides the tip when there is one.
void ShowIndexTipWindow(bool shown);

} // namespace kav
KAV_BARS_END_EXPORTS
