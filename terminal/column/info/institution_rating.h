#pragma once

#include "column/export.h"

#include "chart/objects/qx_draw_obj.h"

#include <QImage>

#include <array>
#include <memory>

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
/// The fields of one record after its first comma, at most eight.
QStringList SplitRatingFields(QStringView record);
void ParseRatingFields(RatingPeriodRecord& record, const QStringList& fields);
/// Fills the periods from the records found in the text, in order; each record ends where the next begins.
int ParseRatingText(const QString& text, RatingPeriods& periods);
/// The address of the service for a stock's code; empty while no host is set.
QString RatingServiceUrl(const QString& code);

/// The page "机构评级" of the right information unit: how research institutions rated the page's stock over five
/// periods, fetched from a web service whenever the stock changes. Only the answer for the current stock shows.
class CDrawInstitutionRating : public CQXDrawObj {
public:
    explicit CDrawInstitutionRating(CQXView* view = nullptr);
    ~CDrawInstitutionRating() override;

    const RatingPeriods& GetPeriods() const { return m_periods; }
    int GetSequence() const { return m_sequence; }
    bool IsFetching() const { return m_fetch != nullptr; }
    /// Takes a fetched text when it answers the current request.
    void OnRatingText(const QString& text, int sequence);

    bool OnStockChanged(const StockRecord& stock) override;
    bool ChangeStock(const StockRecord& stock) override { return OnStockChanged(stock); }
    void SetStockInfo(const StockRecord& stock) override;
    bool MoveRect(const Rect& rect, CQXView* view) override;
    void Draw(CQXDC& dc, CQXView* view) override;
    bool IntersectsRect(const Rect& rect) const override { return IsVisible() && m_rect.Intersects(rect); }

    /// The scale: eight colours from green to red, labelled from 卖出 to 买入.
    static const QImage& ScalePicture();

private:
    void ComputeMetrics();
    void Fetch();
    void DrawHeader(CQXDC& dc, Rect area) const;
    void DrawBody(CQXDC& dc, Rect area) const;
    void DrawMarker(CQXDC& dc, QPoint start, int x, int pictureTop, Color color) const;
    void Repaint();

    int m_sequence = 0;
    RatingPeriods m_periods = EmptyRatingPeriods();
    Rect m_header;
    Rect m_body;
    QSize m_char; ///< of "评"
    int m_headerHeight = 0;
    QSize m_minimum;
    std::unique_ptr<QObject> m_fetch; ///< receives the pending answer; replacing it drops that answer
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
