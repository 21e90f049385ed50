#pragma once

#include "column/export.h"

#include "chart/objects/qx_draw_obj.h"

#include <QString>

#include <chrono>
#include <memory>

KAV_COLUMN_BEGIN_EXPORTS
class QObject;

namespace kav {

/// The level, 1 to 5, that a body of the position service stands for: its leading integer from 0 to 100 in steps
/// of 20. -1 for an empty body, for one that does not start with a number (an error page) and for a number
/// outside 0..100.
int PositionLevelOfText(const QString& body);

/// The address of the position service on the information web server of the settings; empty without a server.
QString PositionServiceUrl();

/// The picture of the recommended overall position beside an index's chart: a caption and a scale of five
/// levels. The level comes from a web service, fetched in the background whenever the stock changes.
class CDrawRMarketPosition : public CQXDrawObj {
public:
    static constexpr int kHeight = 70;
    static constexpr int kNoLevel = -1;

    CDrawRMarketPosition();
    ~CDrawRMarketPosition() override;

    int GetLevel() const { return m_level; }
    /// Whether a fetch is under way.
    bool IsFetching() const { return m_fetch != nullptr; }
    /// A fetch that takes longer ends without a level.
    void SetFetchTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    /// Keeps the stock and asks the service again; its answer does not depend on the stock.
    bool ChangeStock(const StockRecord& stock) override;
    bool OnStockChanged(const StockRecord& stock) override { return ChangeStock(stock); }
    void Draw(CQXDC& dc, CQXView* view) override;
    bool IntersectsRect(const Rect&) const override { return false; }

private:
    void Fetch();
    void TakeAnswer(const QString& body);

    int m_level = kNoLevel;
    std::chrono::milliseconds m_timeout = std::chrono::seconds(10);
    std::unique_ptr<QObject> m_fetch; ///< the receiver of the pending answer; its end drops that answer
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
