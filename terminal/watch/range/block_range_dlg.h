#pragma once

#include "watch/export.h"

#include "formula/records/named_value.h"
#include "formula/records/range_stock_list.h"
#include "uikit/dialogs/base_dialog.h"

#include <QPointer>

#include <vector>

KAV_WATCH_BEGIN_EXPORTS
namespace kav {

class CWekListCtrlBase;

/// The section of the common blocks in both block catalogues.
inline constexpr char kCommonBlockSection[] = "常用板块";

/// Where a range's blocks and markets take their stocks: the active page's stock list, as a report of them would list
/// them (a market that the account may not see gives none and is asked for); the block files and the code table while
/// no page is open.
RangeStockSource ActivePageRangeSource();

/// "选择范围": ticks the markets and blocks of a calculation range for its parent, or, in the second mode, the
/// common blocks.
class CBlockRangeDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    enum class Mode : quint8 {
        Range = 0,        ///< the parent's range, which must be a `StockRangeHolder`
        CommonBlocks = 2, ///< the keys of "常用板块" in "UsrDefblock.def"
    };
    static constexpr int kTemplateId = 342;
    static constexpr int kListId = 1038;

    explicit CBlockRangeDlg(QWidget* parent);

    void SetMode(Mode mode) { m_mode = mode; }
    CWekListCtrlBase* List() const { return m_list; }

    static bool IsCommonBlock(const QString& name);

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void FillRangeList();
    void FillCommonBlockList();

    QPointer<QWidget> m_owner;
    Mode m_mode = Mode::Range;
    CWekListCtrlBase* m_list = nullptr;
};

} // namespace kav
KAV_WATCH_END_EXPORTS
