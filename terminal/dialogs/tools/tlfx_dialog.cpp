/*
 * Turns two stocks, a price field, an operator and two expressions into a formula text, hands it
 * to the formula library under a fixed name and opens the user page for it. The chosen records are
 * held in m_stocks and come from the page's current stock at the start, from the stock picker or
 * from a drop; m_target says which of the two places a drop fills. Confirming checks the stocks
 * and that the formula exists, then compiles, opens the page, adds the indicator combination and
 * sets the page's stock. The dialog stays open when a step before the combination fails.
 */
#include "dialogs/tools/tlfx_dialog.h"

#include "dialogs/indicators/tech_union_page.h"
#include "drawbase/settings/market_names.h"
#include "drawbase/settings/public_data.h"
#include "formula/language/host_tables.h"
#include "foundation/codes/code_table.h"
#include "foundation/markets/market_type.h"
#include "foundation/pages/drag_data.h"
#include "foundation/pages/page_param.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/library/compile_library.h"
#include "uikit/support/control_id.h"
#include "views/page/cut_page.h"
#include "views/page/page_params.h"
#include "views/page_frame.h"
#include "watch/picker/stock_picker_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kav {
namespace {

// The radio buttons count up from kFirstField and kFirstMethod, so the four price fields take
// 10307 to 10310 and the two methods 10349 and 10350. A new id must stay clear of these runs.
enum : int {
    kDialogId = 10204,
    kStock1 = 10036,
    kStock2 = 10037,
    kExpression1 = 10038,
    kExpression2 = 10039,
    kOperator = 10042,
    kChoose1 = 10070,
    kChoose2 = 10064,
    kFirstField = 10307,
    kFirstMethod = 10349,
};

// OnOK looks for a technical formula of this name before it compiles, and CompileFormula sends the
// new text under the same name.
constexpr char kFormulaName[] = "TLFX";
constexpr char kPageName[] = "套利分析";
// Same text as the page name but a separate lookup: ParseTechUnion takes this one, OpenUserPage
// the other.
constexpr char kUnionName[] = "套利分析";
/// Handed to the formula library with the price lines of a spread, or with the result line of an overlay.
constexpr int kLineFlags = 1073807360;
// Indexed by SpreadChoice::field, so the order must match the radio buttons that the constructor
// makes: open, close, high, low.
constexpr std::array kFieldWords{"open", "close", "HIGH", "low"};

// Takes out blanks inside the name as well as at its ends, the full-width blank included, since
// the result serves as a variable name in the formula text.
QString WithoutBlanks(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

QString ShownStock(const StockRecord& stock)
{
    return stock.GetCode() + " - " + stock.GetName();
}

} // namespace

// With the names AA and BB, the codes X1 and X2, field 1, method 0, the operator "-" and the
// expressions "d1" and "d2", the lines are AA:"X1$close",1073807360; and BB:"X2$close",1073807360;
// and 计算结果:AA-BB; in this order. With method 1 the number moves from the two price lines to the
// result line.
QString BuildSpreadFormula(const SpreadChoice& choice)
{
    const QString name1 = WithoutBlanks(choice.name1);
    const QString name2 = WithoutBlanks(choice.name2);
    if (name1.isEmpty() || name2.isEmpty() || choice.op.isEmpty())
        return {};
    // A field outside 0 to 3 is brought to the nearer end, so the index stays inside the table.
    const QString word = kFieldWords[std::size_t(std::clamp(choice.field, 0, 3))];
    const QString suffix = choice.method == 0 ? QString::asprintf(",%i", kLineFlags) : QString();
    const auto priceLine = [&](const QString& name, const QString& code) {
        return name + ":\"" + code + "$" + word + "\"" + suffix + ";\r\n";
    };
    // replace() changes its string in place, so it works on a copy of the const choice. All
    // occurrences are replaced: "d1+d1" holds the name twice.
    const QString expression1 = QString(choice.expression1).replace("d1", name1);
    const QString expression2 = QString(choice.expression2).replace("d2", name2);
    QString result = "计算结果:" + expression1 + choice.op + expression2;
    if (choice.method != 0)
        result += QString::asprintf(",%i", kLineFlags);
    return priceLine(name1, choice.code1) + priceLine(name2, choice.code2) + result + ";\r\n";
}

// Only builds the controls and their connections; the operator, the first stock and the
// expressions get their starting values in OnInitDialog.
CTLFXdlg::CTLFXdlg(PageFrame* frame, QWidget* parent) : CWekBaseDialog(kDialogId, parent), m_frame(frame)
{
    setWindowTitle("套利分析");
    auto* settings = new QGroupBox("套利分析设置", this);
    auto* grid = new QGridLayout(settings);
    for (int which = 0; which < 2; ++which) {
        m_stockEdits[std::size_t(which)] = SetControlId(new CWekEdit(settings), which == 0 ? kStock1 : kStock2);
        // The text is for display: the formula is built from the records in m_stocks, so typing
        // here would have no effect on it. SetStock keeps both in step.
        m_stockEdits[std::size_t(which)]->setReadOnly(true);
        m_stockEdits[std::size_t(which)]->setMinimumWidth(180);
        m_expressions[std::size_t(which)] =
            SetControlId(new QLineEdit(settings), which == 0 ? kExpression1 : kExpression2);
        QPushButton* choose = CreateButton("选择品种", which == 0 ? kChoose1 : kChoose2);
        // `which` is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(choose, &QPushButton::clicked, this, [this, which] { ChooseStock(which); });
        grid->addWidget(new QLabel(which == 0 ? "品种1:" : "品种2:", settings), which, 0);
        grid->addWidget(m_stockEdits[std::size_t(which)], which, 1);
        grid->addWidget(choose, which, 2);
    }
    m_operators = SetControlId(new QComboBox(settings), kOperator);
    // The text of the chosen entry goes into the formula unchanged, so an entry must be an
    // operator that the formula language knows.
    m_operators->addItems({"+", "-", "*", "/"});
    grid->addWidget(new QLabel("数据１:", settings), 2, 0);
    grid->addWidget(m_expressions[0], 2, 1, 1, 2);
    grid->addWidget(new QLabel("运算符:", settings), 3, 0);
    grid->addWidget(m_operators, 3, 1);
    grid->addWidget(new QLabel("数据２:", settings), 4, 0);
    grid->addWidget(m_expressions[1], 4, 1, 1, 2);

    auto* fieldBox = new QGroupBox("数据项目:", this);
    auto* fieldRow = new QHBoxLayout(fieldBox);
    m_fields = new QButtonGroup(this);
    const std::array fieldTexts{"开盘", "收盘", "最高", "最低"};
    for (int i = 0; i < int(fieldTexts.size()); ++i) {
        auto* radio = SetControlId(new QRadioButton(fieldTexts[std::size_t(i)], fieldBox), kFirstField + i);
        // The group's id is the plain index 0 to 3, not the control id; CompileFormula passes it
        // on as the field.
        m_fields->addButton(radio, i);
        fieldRow->addWidget(radio);
    }
    m_fields->button(1)->setChecked(true);

    auto* methodBox = new QGroupBox("分析方法", this);
    auto* methodRow = new QHBoxLayout(methodBox);
    m_methods = new QButtonGroup(this);
    const std::array methodTexts{"套利分析", "叠加显示"};
    for (int i = 0; i < int(methodTexts.size()); ++i) {
        auto* radio = SetControlId(new QRadioButton(methodTexts[std::size_t(i)], methodBox), kFirstMethod + i);
        m_methods->addButton(radio, i);
        methodRow->addWidget(radio);
    }
    m_methods->button(0)->setChecked(true);

    auto* note = new QLabel("注意：套利分析时，必须保证本地数据完整性（如果数据不完整，请到数据下载里下载）．", this);
    note->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = SetControlId(new QPushButton("确定", this), 1);
    ok->setDefault(true);
    QPushButton* cancel = SetControlId(new QPushButton("取消", this), 2);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settings);
    layout->addWidget(fieldBox);
    layout->addWidget(methodBox);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

CTLFXdlg::~CTLFXdlg() = default;

// Starts with the difference d1 - d2 and puts the page's current stock in the first place. Without
// a frame, a page or a stock found in the lookup, that place is not filled here.
void CTLFXdlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    m_operators->setCurrentIndex(1);
    m_target = 0;
    const CViewCutPage* page = m_frame ? GetActiveCutPage(m_frame) : nullptr;
    if (const StockRecord* shown = page ? page->GetCurrentStock() : nullptr) {
        if (const StockRecord* stock = LookupStockEntry(&shown->stockCode, true))
            SetStock(0, *stock);
    }
    m_expressions[0]->setText("d1");
    m_expressions[1]->setText("d2");
}

// The pointer leads into m_stocks and is null until that place has been set. A later SetStock for
// the same place changes the record it points to.
const StockRecord* CTLFXdlg::Stock(int which) const
{
    const std::optional<StockRecord>& stock = m_stocks[std::size_t(which)];
    return stock ? &*stock : nullptr;
}

// Stores a copy of the record, so the caller's record need not live longer than the call.
void CTLFXdlg::SetStock(int which, const StockRecord& stock)
{
    m_stocks[std::size_t(which)] = stock;
    m_stockEdits[std::size_t(which)]->setText(ShownStock(stock));
}

void CTLFXdlg::ChooseStock(int which)
{
    // Set before the picker opens, so even a cancelled choice decides where the next dropped stock
    // goes.
    m_target = which;
    PageParam page;
    CStockPickerDlg picker(this);
    picker.SetMode(CStockPickerDlg::Mode::ReturnStock);
    // A spread is usually taken between two contracts: the picker offers the futures markets.
    picker.SetMarketFilter(kGroupFutures);
    picker.SetOutputPage(&page);
    if (picker.DoModal() != DialogResult::Ok || !m_frame)
        return;
    // When the code table has no record for the picked code, the place keeps the stock it had.
    if (const StockRecord* stock = GetStockRecord(page.stock))
        SetStock(which, *stock);
}

// Gives 1 only for a stock dropped while there is no frame. Other kinds give 0, and so does a
// stock drop that was handled, even if its code was empty or unknown and changed nothing.
int CTLFXdlg::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    if (kind != DragKind::Stock)
        return 0;
    if (!m_frame)
        return 1;
    if (const StockRecord* stock = data.stock.IsEmpty() ? nullptr : GetStockRecord(data.stock))
        SetStock(m_target, *stock);
    return 0;
}

// Reads both stocks without testing that they are there, so the caller must have done that, as
// OnOK does.
int CTLFXdlg::CompileFormula()
{
    // Names and the operator first: without them the text cannot be built, whatever the expressions say.
    if (WithoutBlanks(m_stocks[0]->GetName()).isEmpty() || WithoutBlanks(m_stocks[1]->GetName()).isEmpty() ||
        m_operators->currentIndex() < 0)
        return 0;
    if (!m_expressions[0]->text().contains("d1")) {
        ShowMessageBox(this, "请使用默认的变量名\" d1 \"！");
        return -1;
    }
    if (!m_expressions[1]->text().contains("d2")) {
        ShowMessageBox(this, "请使用默认的变量名\" d2 \"！");
        return -1;
    }
    // checkedId() is -1 when no button is checked; std::max turns that into 0, the first button of
    // the group.
    const QString text = BuildSpreadFormula({.name1 = m_stocks[0]->GetName(),
                                             .code1 = m_stocks[0]->GetCode(),
                                             .name2 = m_stocks[1]->GetName(),
                                             .code2 = m_stocks[1]->GetCode(),
                                             .field = std::max(m_fields->checkedId(), 0),
                                             .method = std::max(m_methods->checkedId(), 0),
                                             .op = m_operators->currentText(),
                                             .expression1 = m_expressions[0]->text(),
                                             .expression2 = m_expressions[1]->text()});
    if (text.isEmpty())
        return 0;
    // The library's answer is the result as it stands: -1 stops as silently as a missing variable does.
    return GetCompileDll().OnMessage({.kind = FormulaMessage::Kind::NewText,
                                      .formulaKind = FormulaKind::Tech,
                                      .name = kFormulaName,
                                      .text = text,
                                      .owner = this});
}

// Each check ends the method early and leaves the dialog open, so the user can correct the choice
// and confirm again.
void CTLFXdlg::OnOK()
{
    if (!m_stocks[0] || !m_stocks[1]) {
        ShowMessageBox(this, "必须选择代码！");
        return;
    }
    if (!CPublicData::FindFormulaByName(kFormulaName, FormulaKind::Tech)) {
        ShowMessageBox(this, "套利分析公式没有定义！");
        return;
    }
    // Compiled before the page is opened, so a text that is refused opens no page. A negative
    // result ends without a further message here, while 0 gets the general one.
    const int compiled = CompileFormula();
    if (compiled < 0)
        return;
    if (compiled == 0) {
        ShowMessageBox(this, "解析套利分析公式错误！");
        return;
    }
    // From here on the library has already been given the new text; a page that does not open does
    // not take that back.
    PageFrame* opened = m_frame ? m_frame->OpenUserPage(kPageName) : nullptr;
    if (!opened) {
        ShowMessageBox(this, "套利分析页面不存在！");
        return;
    }
    CViewCutPage* view = GetActiveCutPage(opened);
    if (!view) {
        ShowMessageBox(this, "打开套利分析页面错误！");
        return;
    }
    // The combination's indicators go to the page's chart, then the page shows the first stock.
    const std::vector<TechUnionItem> items = ParseTechUnion(kUnionName);
    // A missing combination is not a reason to stop: after the message the page still gets the
    // first stock and the dialog closes.
    if (items.empty())
        ShowMessageBox(this, "套利分析组合图不存在，请手手工加入！");
    else
        view->OnDragTechUnion(items);
    view->SetPageStock(*m_stocks[0]);
    view->RefreshPage();
    CWekBaseDialog::OnOK();
}

} // namespace kav
