#pragma once

#include "column/export.h"

#include "chart/objects/qx_draw_obj.h"
#include "column/alerts/alert_text.h"

#include <deque>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

struct Answer;

/// The right-hand tab "短": the stream of short-term alerts of all stocks ("全部") or of the page's stock
/// ("当前"), newest at the bottom. A click on an alert opens its stock.
class CDrawRShortTerm : public CQXDrawObj {
public:
    enum class Choice { All = 0, Current = 1 };

    static constexpr int kRowHeight = 18;
    static constexpr int kHeadHeight = 36; ///< title and tab rows
    static constexpr int kTabWidth = 50;
    /// Entries the all-stocks snapshot asks for, and those of the page's stock.
    static constexpr int kAllSnapshotLimit = 150;
    static constexpr int kCurrentSnapshotLimit = 32767;

    /// Sub-types of the alert registrations (0x0F02), and the streams that they push.
    enum : std::uint16_t { kAllSnapshot = 515, kCurrentSnapshot = 516, kCleared = 256, kPushKind = 0xF200 };
    enum : std::uint32_t { kAllStream = 512, kCurrentStream = 1024 };

    CDrawRShortTerm();

    Choice GetChoice() const { return m_choice; }
    /// Switches the list and asks for its data again.
    void SetChoice(Choice choice);
    const std::deque<ShortTermAlert>& GetShownList() const { return List(m_choice); }
    int GetSelected() const { return m_selected; }
    int GetFirstVisible() const { return m_first; }
    int GetPageRows() const { return m_pageRows; }
    bool IsFollowing() const { return m_follow; }

    /// Appends to or replaces a list.
    void AddAlerts(std::span<const ShortTermAlert> alerts, Choice list, bool append);

    void MakeDataRequest(RequestCycle& cycle) override;
    void MakePushRequest(RequestCycle& cycle) override;
    void OnData(const CommEvent& event, CQXView* view) override;
    bool OnStockChanged(const StockRecord& stock) override;
    bool ChangeStock(const StockRecord& stock) override { return OnStockChanged(stock); }

    bool MoveRect(const Rect& rect, CQXView* view) override;
    void Draw(CQXDC& dc, CQXView* view) override;
    /// With a press: the tabs choose the list, the rows below select an entry, a point outside drops the selection.
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;
    bool OnMouseWheel(const WheelEvent& event) override;
    /// Page, end, home and arrow keys move the selection and the scroll position; only while the panel is selected.
    bool OnKeyNavigate(VirtualKey key);
    bool OnKeyDown(const KeyEvent& event) override { return OnKeyNavigate(event.key); }
    bool IntersectsRect(const Rect& rect) const override { return IsVisible() && m_rect.Intersects(rect); }

    /// The row of the list at a point, or none.
    std::optional<int> EntryAt(QPoint pos) const;

private:
    std::deque<ShortTermAlert>& List(Choice choice) { return choice == Choice::All ? m_all : m_current; }
    const std::deque<ShortTermAlert>& List(Choice choice) const { return choice == Choice::All ? m_all : m_current; }
    QByteArray BuildSnapshotRequest(std::uint8_t id) const;
    QByteArray BuildPushRegistration(std::uint8_t id) const;
    void TakeAnswer(const Answer& answer, bool push);
    /// Keeps the first visible and the selected entry within the list.
    void ClampPosition();
    void Repaint();
    void AskAgain();

    int m_pageRows = 0;
    int m_selected = -1;
    Choice m_choice = Choice::All;
    std::deque<ShortTermAlert> m_all;
    std::deque<ShortTermAlert> m_current;
    int m_first = 0;
    bool m_follow = true;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
