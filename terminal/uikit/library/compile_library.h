#pragma once

#include "uikit/export.h"

#include "formula/language/expression.h"
#include "foundation/markets/market_type.h"

#include <QRect>

KAV_UIKIT_BEGIN_EXPORTS
class QWidget;

// The formula library is the module "Compile": functions, stock formulas, the user's formulas with their windows, and
// the keyboard wizard. These calls go to it; when it is not installed they do nothing. Main thread only.
namespace kav {

/// The number of each request to `WekOpenExpress`.
enum class ExpressKind {
    EditFormula = 256,
    UsageNotes = 512,
    AdjustParameters = 768,
    FormulaTree = 1024,
    WizardMarkets = 1280,
    WizardPageKey = 1281,
    KeyboardWizard = 1536,
    FindFormula = 3328,
    NewFormula = 3840,
    InstallFile = 2320, ///< `text` is the path of a received formula file
    // The choosers send the choice to the owner as "Compile Drag Data" 0x1002; `text` is their caption.
    ChooseFormula = 1793,
    ChooseTradingSystem = 1796,
    ChooseColourRule = 1800,
    ChooseSystemIndication = 1806,
    ChooseIndicator = 1809,
    ChooseFinanceIndicator = 1809 | 0x10000000, ///< the indicator chooser, for the finance indicators
    PickIndicator = 0x801,                      ///< answers in `ExpressRequest::chosen` instead
    // The indicator choosers of the ranking report: the choice starts its run (29870, 29871 of the calculation
    // channel); without one the owner's window comes to the front.
    ChooseRankingIndicator = 0x721,
    AddRankingIndicator = 0x731,
    // The stock-picking windows; their results go to the result grid.
    ConditionPicking = 0x900,
    CustomPicking = 0x914, ///< 0x910 is the number of `InstallFile`
    IndicatorPicking = 0x920,
    IntelligentPicking = 0x930,
    SystemTest = 0x950,
    // The frame's requests without a window of the program's own; what the library shows for them is its own.
    StockOperation = 0x960, ///< 2400, for the page's current stock (command 29873)
    FrameOperation = 0xB00, ///< 2816 (command 29808)
    /// 3584: the window that judges the condition alarms, which the library gives back (command 29869).
    AlarmConditions = 0xE00,
    TakeCommonSet = 0x2000, ///< the common indicators of the formula table are the user's new choice
};

/// Each kind of request reads the fields that it needs.
struct ExpressRequest {
    /// Gets the user's choice as "Compile Drag Data", and "Compile Update Data" after an edit; if it is no receiver,
    /// the nearest parent that is one does.
    QWidget* owner = nullptr;
    FormulaKind formulaKind = FormulaKind::Tech;
    /// The formula, or the page of a page key.
    QString name{};
    /// The first typed character, the page key (empty removes the page's key), or the code of the stock that the
    /// system test starts on.
    QString text{};
    /// On the screen; the wizard sits in its bottom right corner.
    QRect area{};
    /// The markets and sub-types that the wizard lists first, in this order.
    std::vector<MarketType> markets{};
    /// PickIndicator: receives a copy of the chosen formula, and stays as it was when none is chosen.
    CExpression* chosen = nullptr;
};

/// What `WekOnMessage` tells the library about a formula of the formula table.
struct FormulaMessage {
    enum class Kind {
        NewText = 0x1002,    ///< compile `text` as the formula's new source, and keep it when it compiles
        CommonFlag = 0x100A, ///< the caller changed the formula's `CExpression::Common` flag; store it
    };

    Kind kind = Kind::CommonFlag;
    FormulaKind formulaKind = FormulaKind::Tech;
    QString name{};
    QString text{};
    /// Gets "Compile Update Data" when a chart must calculate anew.
    QWidget* owner = nullptr;
};

enum class CompileMode {
    FormulaManager = 0,
    FillHostTables = 2,
};

// The exports of the module.
using WekOpenExpressFunction = QWidget*(ExpressKind, const ExpressRequest*);
/// `opened`, when given, receives the window that the call opened (the formula manager), or stays as it was.
using WekOpenCompileFunction = bool(QWidget* owner, CompileMode mode, QWidget** opened);
using WekCloseCompileFunction = void();
/// 1 when done, 0 when not (a text that does not compile, an unknown formula).
using WekOnMessageFunction = int(const FormulaMessage*);
/// The module may colour its controls as the caller's two values say.
using SetControlColorFunction = void(quint32, quint32);
/// 1 when the module knows what the caller points at.
using QXFindExpressionFunction = int(const void*);
using QXShowExpressionFunction = void();

/// The binder of the module.
/// An entry point that the module lacks stays unbound, and calling it does nothing and answers 0.
class CCompileDll {
public:
    virtual ~CCompileDll() = default;

    /// Loads the module once and binds its entry points; whether it is loaded.
    bool LoadDll();

    /// The window that it opened, if any. Loads the module when need be.
    QWidget* OpenExpress(ExpressKind kind, const ExpressRequest& request);
    /// These do nothing until the module is loaded.
    bool OpenCompile(QWidget* owner, CompileMode mode, QWidget** opened = nullptr);
    void CloseCompile();
    int OnMessage(const FormulaMessage& message);
    void SetControlColor(quint32 first, quint32 second);
    int FindExpression(const void* what);

private:
    bool m_loaded = false;
    WekOpenExpressFunction* m_openExpress = nullptr;
    WekOpenCompileFunction* m_openCompile = nullptr;
    WekCloseCompileFunction* m_closeCompile = nullptr;
    WekOnMessageFunction* m_onMessage = nullptr;
    SetControlColorFunction* m_setControlColor = nullptr;
    QXFindExpressionFunction* m_findExpression = nullptr;
    QXShowExpressionFunction* m_showExpression = nullptr;
};

CCompileDll& GetCompileDll();

/// Start-up: loads the module and has it fill the host tables.
bool LoadFormulaLibrary();

/// Opens the keyboard wizard with the typed text; null when that character does not open it.
QWidget* OpenKeyboardWizard(QWidget* owner, const QString& typed, const QRect& screenArea);

} // namespace kav
KAV_UIKIT_END_EXPORTS
