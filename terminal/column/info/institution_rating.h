#pragma once

#include "column/export.h"

#include "chart/objects/qx_draw_obj.h"

#include <QImage>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <set>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// How the institutions rated a stock within one period.
struct RatingPeriodRecord {
    enum Count { StrongBuy, Buy, Neutral, Sell, StrongSell, Total, kCounts };

    QString period;
    QString word;     ///< 买入 ... 卖出; empty when not recognised
    float rating = 0; ///< 1 = 买入 ... 5 = 卖出; 0 when absent
    std::array<std::int32_t, kCounts> counts{};
};
using RatingPeriods = std::array<RatingPeriodRecord, 5>;

/// The five periods with their names and nothing else.
RatingPeriods EmptyRatingPeriods();
/// Where on the scale a rating lies, from 0 (买入) to 1 (卖出); -1 outside 1..5.
double RatingScalePosition(double rating);
/// Eight fields after the first comma of the text. Where the commas run out, the last field takes the rest and the
/// next one starts again from the beginning of the text.
QStringList SplitRatingFields(QStringView text);
/// Rating, word and counts from the fields; numbers are read as far as they go, as the C library reads them.
void ParseRatingFields(RatingPeriodRecord& record, const QStringList& fields);
/// Clears the periods and fills them from the records found in the text, in order; each record is split from where
/// it starts to the end of the text. Returns how many records were found.
int ParseRatingText(const QString& text, RatingPeriods& periods);
/// The address of the service for a stock's code; empty while no host is set.
QString RatingServiceUrl(const QString& code);

/// The page "机构评级" of the right information unit: how research institutions rated the page's stock over five
/// periods, fetched from a web service whenever the stock changes. Only the answer for the current stock shows.
class CDrawInstitutionRating : public CQXDrawObj {
public:
    explicit CDrawInstitutionRating(CQXView* view = nullptr);
    ~CDrawInstitutionRating() override;

    /// Sequence 0, cleared periods, the sizes from the font and the picture; starts the process's fetcher.
    void Init(CQXView* view);
    void ComputeMetrics(CQXView* view);
    void ClearPeriods();

    const RatingPeriods& GetPeriods() const { return m_periods; }
    int GetSequence() const { return m_sequence; }
    /// Whether a fetch for this panel waits or runs.
    bool IsFetching() const;
    QSize GetMinimumSize() const { return m_minimum; }
    const Rect& GetHeaderRect() const { return m_header; }
    const Rect& GetBodyRect() const { return m_body; }
    /// Takes a fetched text when it answers the current request; repaints once all five records were found.
    void OnRatingText(const QString& text, int sequence);

    bool OnStockChanged(const StockRecord& stock) override { return ChangeStock(stock); }
    bool ChangeStock(const StockRecord& stock) override;
    void SetStockInfo(const StockRecord& stock) override;
    bool MoveRect(const Rect& rect, CQXView* view) override;
    /// Nothing in the panel takes a press.
    bool OnLButtonDown(const MouseEvent&, CQXView*) override { return false; }
    void Draw(CQXDC& dc, CQXView* view) override;
    bool IntersectsRect(const Rect& rect) const override { return IsVisible() && m_rect.Intersects(rect); }

    /// The scale: eight colours from green to red, labelled from 卖出 to 买入.
    static const QImage& ScalePicture();

private:
    void DrawHeader(CQXDC& dc, Rect area) const;
    void DrawBody(CQXDC& dc, Rect area) const;
    void DrawColumnCaptions(CQXDC& dc, const std::array<int, 9>& edges, int top, int bottom) const;
    void DrawPeriodRows(CQXDC& dc, const std::array<int, 9>& edges, int top, int bottom) const;
    void DrawMarker(CQXDC& dc, QPoint start, int x, int pictureTop, Color color) const;

    int m_sequence = 0;
    RatingPeriods m_periods = EmptyRatingPeriods();
    Rect m_header;
    Rect m_body;
    QSize m_char; ///< of "评"
    int m_headerHeight = 0;
    QSize m_minimum;
};

/// The one fetcher of the process for every rating panel. It serves the posted requests in turn; a request whose
/// panel is gone or has asked again since is dropped before its fetch, and a text is handed over only to a panel that
/// still exists and still waits for that sequence number.
class RatingFetchThread : public QObject {
public:
    /// The fetcher, made by the first panel.
    static RatingFetchThread* Start();
    static RatingFetchThread* Running();
    void Post(CDrawInstitutionRating* panel, int sequence);
    bool IsPending(const CDrawInstitutionRating* panel) const;
    void Forget(const CDrawInstitutionRating* panel);

private:
    using QObject::QObject;
    void Next();

    struct Request {
        CDrawInstitutionRating* panel;
        int sequence;
    };
    std::deque<Request> m_queue;
    std::optional<Request> m_running;
    std::set<const CDrawInstitutionRating*> m_live;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
