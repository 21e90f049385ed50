#pragma once

#include "drawbase/export.h"

#include "foundation/pages/page_param.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

class CQXBase;
class CQXView;
struct StockRecord;

/// What a view is showing; the side panels choose their contents by it. Page files store the number.
enum class PanelKind : int {
    None = 0,
    Report = 1,
    Table = 2,
    Trend = 3,
    KLine = 4,
    IndexKLine = 5,
    IndexTrend = 6,
    IndexAdlBbi = 7,
    MultiIndex = 8,
    IndexLead = 9,
    RightManager = 10,
    StarField = 15,
    Gann = 17,
};

/// The panels that a view makes on demand and keeps, with the class that each factory makes.
enum class PanelSlot {
    KLine,          ///< CCutTechAnalysis
    Trend,          ///< CCutStockTrend, with style 0x3000
    Level2Trend,    ///< CCutMajorStockTrendL2
    IndexAdlBbi,    ///< CCutMajorIndexADLBBI
    MulIndexA,      ///< CCutMulIndex
    MulIndexB,      ///< CCutMulIndex
    ShSzIndex,      ///< CCutSHSZIndex; the last one that views can share
    RightManager,   ///< CCutRMainManager
    RightInfo,      ///< CCutRightInfo
    RightBasicInfo, ///< CDrawRBasicInfo
    StarField,      ///< CCutStarField, with style 0x3000
    Gann,           ///< CCutGannAnalysis
};

inline constexpr std::size_t kPanelSlotCount = static_cast<std::size_t>(PanelSlot::Gann) + 1;

/// One region of a K-line layout.
struct IndicatorSetEntry {
    QString name;
    bool applyName = false; ///< `name` is an indicator itself
    QStringList indicators = {};
};
using IndicatorSet = std::vector<IndicatorSetEntry>;

/// All that a panel is told when it is made and each time it is shown.
struct PanelSetup {
    CQXView& view;
    PanelSlot slot;
    const StockRecord& stock;
    PageParam page;
    PanelKind kind;
    int period;                   ///< a K-line period, or the display kind of a trend
    bool isNew = true;            ///< the factory has just made the panel from this setup
    IndicatorSet indicators = {}; ///< for a new K-line panel
};

/// Makes the panel for `setup.stock`. The view then calls its SetViewDeep and OnPanelOpened.
using PanelFactory = std::function<std::unique_ptr<CQXBase>(const PanelSetup& setup)>;

/// Returns the factory that was registered before. A slot without a factory shows nothing.
PanelFactory RegisterPanelFactory(PanelSlot slot, PanelFactory factory);
std::unique_ptr<CQXBase> CreatePanel(const PanelSetup& setup);
/// Whether the program can make panels of the slot at all.
bool HasPanelFactory(PanelSlot slot);

/// What the view needs of the K-line panel beyond CQXBase; that panel derives from both.
class IndicatorPanel {
public:
    virtual QString GetFirstIndicatorName() const = 0;
    virtual void ApplyIndicator(const QString& name) = 0;
    virtual std::vector<const StockRecord*> GetOverlayStocks() const = 0;

protected:
    ~IndicatorPanel() = default;
};

/// Puts the indicators of a set on a panel that already shows its main chart and volume.
void ApplyIndicatorSet(IndicatorPanel& panel, const IndicatorSet& set);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
