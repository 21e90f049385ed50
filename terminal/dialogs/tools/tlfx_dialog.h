#pragma once

#include "dialogs/export.h"

#include "formula/records/channels.h"
#include "foundation/records/stock_record.h"
#include "uikit/dialogs/base_dialog.h"
#include "uikit/text/edit.h"

#include <array>
#include <optional>

KAV_DIALOGS_BEGIN_EXPORTS
class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace kav {

class PageFrame;

/// The choices that make the spread formula "TLFX".
struct SpreadChoice {
    QString name1;
    QString code1;
    QString name2;
    QString code2;
    int field = 1;  ///< 0 open, 1 close, 2 high, 3 low
    int method = 0; ///< 0 the spread, 1 both shown over each other
    QString op;     ///< "+", "-", "*" or "/"
    QString expression1;
    QString expression2;
};

/// The source text of "TLFX": a line for each stock's price and the line of the result, each ended by ";" and CR LF.
/// Empty when a name has no letters left without its blanks, or when there is no operator. The expressions must hold
/// "d1" and "d2"; the caller checks that.
QString BuildSpreadFormula(const SpreadChoice& choice);

/// "套利分析": two stocks, a price, an operator and two expressions make the formula "TLFX", which the page
/// "套利分析" shows with its indicator combination of the same name.
class CTLFXdlg : public CWekBaseDialog, public DragDataReceiver {
    Q_OBJECT

public:
    /// `frame` is the page frame that the command came from; its page's stock is the first one.
    explicit CTLFXdlg(PageFrame* frame, QWidget* parent = nullptr);
    ~CTLFXdlg() override;

    CWekEdit& StockEdit(int which) const { return *m_stockEdits[std::size_t(which)]; }
    QLineEdit& ExpressionEdit(int which) const { return *m_expressions[std::size_t(which)]; }
    QComboBox& Operators() const { return *m_operators; }
    QButtonGroup& Fields() const { return *m_fields; }
    QButtonGroup& Methods() const { return *m_methods; }
    const StockRecord* Stock(int which) const;
    /// The next stock chosen or dropped goes to the first (0) or second (1) place.
    void SetTarget(int which) { m_target = which; }
    void SetStock(int which, const StockRecord& stock);

    /// A stock dropped on the dialog goes to the place of the last "选择品种".
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void ChooseStock(int which);
    /// 1 when the library took the text, 0 when it did not, -1 when the user was told what is wrong.
    int CompileFormula();

    PageFrame* m_frame;
    std::array<std::optional<StockRecord>, 2> m_stocks;
    int m_target = 0;
    std::array<CWekEdit*, 2> m_stockEdits{};
    std::array<QLineEdit*, 2> m_expressions{};
    QComboBox* m_operators;
    QButtonGroup* m_fields;
    QButtonGroup* m_methods;
};

} // namespace kav
KAV_DIALOGS_END_EXPORTS
