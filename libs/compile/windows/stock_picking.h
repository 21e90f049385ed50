#pragma once

#include "libs/compile/export.h"

#include "drawbase/channels/block_channel.h"
#include "formula/calc/calc_request.h"
#include "uikit/dialogs/base_dialog.h"
#include "uikit/library/compile_library.h"

#include <QElapsedTimer>
#include <QPointer>

KAV_COMPILE_BEGIN_EXPORTS
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kav {

/// The picking windows: condition (0x900), custom (0x910, several conditions that all hold), indicator (0x920, a
/// line of an indicator against a value) and intelligent picking (0x930, the buy signal of a trading system). A run
/// goes over the range on the calculation threads and fills the result grid that sits in the window.
class StockPickingWindow : public CWekBaseDialog, public CalcReport, public StockRangeHolder {
    Q_OBJECT

public:
    StockPickingWindow(ExpressKind kind, QWidget* owner);
    ~StockPickingWindow() override;

    /// The command of the kind, 29864..29867, by which the result grid names the picking.
    int Command() const;
    /// Starts a run: false when the window has no condition, or the program refused.
    bool RunPicking();
    void StopPicking();
    bool IsRunning() const { return m_running; }

    std::vector<NamedValue> StockRange() const override { return m_range; }
    void SetStockRange(const std::vector<NamedValue>& range) override;

    void OnCalcProgress(const CalcProgress& progress) override;
    void OnCalcFinished(quint16 flags) override;
    void OnCalcFailed(quint16 flags, const QString& reason) override;
    void OnCalcColumns(const ColumnRegistration& columns) override;

    QListWidget* Formulas() const { return m_formulas; }
    QComboBox* Lines() const { return m_lines; }
    QComboBox* Comparison() const { return m_comparison; }
    QLineEdit* Value() const { return m_value; }
    QLineEdit* BlockName() const { return m_block; }
    /// The day that the picking looks at, and the first day of a span in which the condition may hold.
    QDateEdit* EndDate() const { return m_end; }
    QDateEdit* StartDate() const { return m_start; }
    QLabel* Status() const { return m_status; }
    QWidget* ResultGrid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void OnCancel() override;

private:
    void FillFormulas();
    void FillLines();
    void ShowRange();
    std::optional<CalcRequest> BuildRequest() const;
    CalcReport* GridReport() const;

    ExpressKind m_kind;
    std::vector<NamedValue> m_range;
    bool m_running = false;
    QString m_failure; ///< of the last run, empty when it did not fail
    QListWidget* m_formulas = nullptr;
    QComboBox* m_lines = nullptr;
    QComboBox* m_comparison = nullptr;
    QLineEdit* m_value = nullptr;
    QLineEdit* m_block = nullptr;
    QDateEdit* m_end = nullptr;
    QCheckBox* m_withStart = nullptr;
    QDateEdit* m_start = nullptr;
    QLabel* m_rangeText = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_stop = nullptr;
    QWidget* m_gridArea = nullptr;
    QPointer<QWidget> m_grid;
    QElapsedTimer m_shown; ///< since the progress was last shown
};

/// "系统测试": the trades of a trading system over one stock's history, with their gains.
class SystemTestWindow : public CWekBaseDialog {
    Q_OBJECT

public:
    struct Trade {
        int buyDate = 0;
        double buyPrice = 0;
        int sellDate = 0; ///< 0 while the position is open at the last bar
        double sellPrice = 0;
        double GainPercent() const { return buyPrice > 0 ? (sellPrice - buyPrice) / buyPrice * 100 : 0; }
    };

    /// On the stock of that code, else on 600000.
    explicit SystemTestWindow(QWidget* owner, const QString& code = {});

    /// The trades of the system over the stock: a buy on each ENTERLONG bar without a position, a sale on the next
    /// EXITLONG bar, at the closes. Empty when the stock or the system has no data.
    static std::vector<Trade> TestSystem(const QString& system, const StockCode& stock);
    /// Tests the chosen system on the stock typed and lists its trades; false when nothing could be tested.
    bool RunTest();

    QLineEdit* Code() const { return m_code; }
    QListWidget* Trades() const { return m_trades; }
    QLabel* Summary() const { return m_summary; }
    QListWidget* Systems() const { return m_systems; }

private:
    void FillSystems();

    QListWidget* m_systems = nullptr;
    QLineEdit* m_code = nullptr;
    QListWidget* m_trades = nullptr;
    QLabel* m_summary = nullptr;
};

} // namespace kav
KAV_COMPILE_END_EXPORTS
