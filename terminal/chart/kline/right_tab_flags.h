#pragma once

#include "chart/export.h"

#include <array>
#include <cstdint>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CQXView;

/// Which kinds of small panel of the right-hand column are switched on: one bit for each panel command (40001
/// 明细, 40002 分价图, 40003 走势图, 40004 大盘指数, 40008 成本分布, 40041 财务数据, 40043 除权/配股, 40045 相关数值
/// and a few more). 40030 and 40031 share a bit.
class RightTabFlags {
public:
    /// Non-zero when on. In a view whose right tabs are maximised every panel counts as on.
    int IsEnabled(int id, const CQXView* view = nullptr) const;
    /// The id's bit takes the lowest bit of `on`; ids without a bit change nothing.
    void SetEnabled(int id, int on);

    const std::array<std::uint8_t, 2>& Bytes() const { return m_bytes; }

private:
    std::array<std::uint8_t, 2> m_bytes{};
};

} // namespace kav
KAV_CHART_END_EXPORTS
