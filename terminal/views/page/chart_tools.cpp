/*
 * Registers the commands that pan a page's chart, swap its indicators, lay a stock over it and
 * export it, and runs the dialogs behind them. AddChartToolCommands gives the command map lambdas
 * that hold the page by reference, so the page has to outlive the map. Two hooks, a stock picker
 * and an export chooser, live in function-local statics shared by all pages; while one is empty,
 * the built-in dialog is used. An export goes from the choice of a file through a question to
 * ExportPage, which picks the writer by kind and by what the page shows.
 */
#include "views/page/chart_tools.h"

#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/panel/magnifier.h"
#include "foundation/commands/command_id.h"
#include "platform/files.h"
#include "reports/table_window.h"
#include "trend/stock/stock_trend.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/trees/folder_dialog.h"
#include "views/page/cut_page.h"
#include "views/page/menu_resources.h"
#include "views/page/page_keys.h"
#include "views/page/page_menus.h"
#include "views/page_frame.h"

#include <QBoxLayout>
#include <QCursor>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kav {
namespace {

struct ExportFormat {
    const char* filter;
    const char* suffix;
    ExportKind kind;
};
// The order of the rows counts: ExportToChosenFile falls back to index 2 for a picture and to
// index 0 otherwise, so a row put before the .bmp one has to move that index too.
constexpr ExportFormat kExportFormats[] = {{"文本文件 (*.txt)", "txt", ExportKind(0)},
                                           {"表格文件 (*.xls)", "xls", ExportKind(1)},
                                           {"图片文件 (*.bmp)", "bmp", ExportKind::Picture}};

/// Asks for one stock, and shows which one the typed text names.
class StockPrompt : public CWekBaseDialog {
public:
    explicit StockPrompt(QWidget& owner) : CWekBaseDialog(0, &owner)
    {
        setWindowTitle("叠加股票");
        auto* edit = new QLineEdit;
        auto* match = new QLabel;
        QPushButton* ok = CreateOkButton();
        ok->setEnabled(false);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(CreateCancelButton());
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel("代码、拼音或名称:"));
        layout->addWidget(edit);
        layout->addWidget(match);
        layout->addLayout(buttons);

        // Each edit looks the trimmed text up again and sets the stock, the label and the OK
        // button together. A text that names no stock clears m_stock and disables OK.
        connect(edit, &QLineEdit::textChanged, this, [this, match, ok](const QString& text) {
            m_stock = FindTypedStock(DragDataInfo::ForText(text.trimmed()));
            match->setText(m_stock ? m_stock->stockCode.GetTrimmedCode() + ' ' + m_stock->GetName() : QString());
            ok->setEnabled(m_stock != nullptr);
        });
        edit->setFocus();
    }

    /// Null when the user gives up.
    const StockRecord* Ask() { return DoModal() == DialogResult::Ok ? m_stock : nullptr; }

private:
    const StockRecord* m_stock = nullptr;
};

CCutStockTrend* GetStockTrend(const CViewCutPage& page)
{
    return dynamic_cast<CCutStockTrend*>(page.GetCurrentPanel());
}

// The static is built at the first call, so the picker can be set from start-up code elsewhere
// whatever the order of initialisation.
std::function<void(CViewCutPage&)>& OverlayStockPicker()
{
    static std::function<void(CViewCutPage&)> picker;
    return picker;
}

void OverlayChosenStock(CViewCutPage& page)
{
    if (OverlayStockPicker())
        return OverlayStockPicker()(page);
    if (const StockRecord* stock = StockPrompt(page).Ask())
        OverlayStockOnPage(page, *stock);
}

// A picture goes through the page's virtual ForwardTextCommand whatever the page shows. Other
// kinds go to the report table where there is one, else to the panel; a page with neither writes
// nothing. The table gets the path alone, so the chosen kind reaches it only as the file's suffix.
void ExportPage(CViewCutPage& page, const QString& path, ExportKind kind)
{
    // Grids and panels report a failure themselves.
    if (kind == ExportKind::Picture) {
        if (!page.ForwardTextCommand(path))
            page.ShowMessage("不能写入文件：" + path);
    } else if (page.HasReportHost()) {
        page.GetTableBaseWnd()->SaveGridList(path);
    } else if (CQXBase* panel = page.GetCurrentPanel()) {
        panel->Export(path, kind);
    }
}

ExportChooser& ExportChooserHook()
{
    static ExportChooser chooser;
    return chooser;
}

// Maps by distance: PanLeft gives scroll code 0 and the id after it 1. The ids from PanLeft to
// LastPan and the values of ScrollCode therefore have to run in the same order.
CCutTechAnalysis::ScrollCode ScrollCodeOf(CommandId command)
{
    return CCutTechAnalysis::ScrollCode(command - Command::PanLeft);
}

} // namespace

void ExportToChosenFile(CViewCutPage& page, bool pictureOnly)
{
    // An empty answer from the chooser means that the user gave up, and no question is asked. The
    // return at the end of this block keeps the file dialog from opening as a second choice.
    if (ExportChooserHook()) {
        const std::optional<ExportChoice> choice = ExportChooserHook()(page, pictureOnly);
        if (!choice)
            return;
        const QString question = FileExists(choice->path) ? "文件：%1已存在，确定要覆盖吗？" : "确定输出文件到：%1吗？";
        if (AskYesNo(&page, question.arg(choice->path), "确认提示", MessageIcon::Warning))
            ExportPage(page, choice->path, choice->kind);
        return;
    }
    QFileDialog dialog(&page, "导出图表");
    UseProgramFileColumns(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const ExportFormat& format : kExportFormats) {
        if (!pictureOnly || format.kind == ExportKind::Picture)
            filters << format.filter;
    }
    dialog.setNameFilters(filters);
    // Reads the filter that is selected at the moment of the call, so the call after exec gives
    // the kind that the user settled on. A filter text that matches no row falls back to the
    // picture or the text row.
    const auto chosen = [&] {
        const auto found = std::ranges::find_if(
            kExportFormats, [&](const ExportFormat& format) { return dialog.selectedNameFilter() == format.filter; });
        return found == std::end(kExportFormats) ? kExportFormats[pictureOnly ? 2 : 0] : *found;
    };
    // Set once before the dialog opens and again at each change of filter, so that "a" typed under
    // the second filter becomes "a.xls".
    dialog.setDefaultSuffix(chosen().suffix);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&] { dialog.setDefaultSuffix(chosen().suffix); });
    // AskYesNo below asks before overwriting; with the dialog's own question left on, the user
    // would be asked twice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = dialog.selectedFiles().value(0);
    const QString question = FileExists(path) ? "文件：%1已存在，确定要覆盖吗？" : "确定输出文件到：%1吗？";
    if (AskYesNo(&page, question.arg(path), "确认提示", MessageIcon::Warning))
        ExportPage(page, path, chosen().kind);
}

// Keeps the entries whose own command lies in the common indicator range, so separators and
// sub-menu heads with a command outside it drop out. The answer is true whatever the user picks.
bool ShowBandIndicatorMenu(CViewCutPage& page)
{
    MenuItems items;
    for (MenuItem& item : BuildCommonIndicatorMenu()) {
        if (item.command >= Command::FirstCommonIndicator && item.command <= Command::LastCommonIndicator)
            items.push_back(std::move(item));
    }
    items.push_back({"选择其他指标...", Command::ChooseIndicator});
    // The choice goes the way of a menu of the page's frame.
    auto* frame = dynamic_cast<QWidget*>(page.GetChildFrame());
    ShowMenu(items, frame ? frame : &page, QCursor::pos());
    return true;
}

// Counts the top-level items that have children and shows those of the second: with children on
// items 1, 4 and 6, item 4 is taken. BuildIndicatorMenus has to run first, because it changes the
// menu that is counted.
bool ShowKLineSubMenu(CViewCutPage& page)
{
    std::optional<MenuItems> menu = LoadMenuResource(Command::MarketKLineMenu + 1);
    if (!menu)
        return false;
    page.BuildIndicatorMenus(*menu);
    int subMenus = 0;
    for (const MenuItem& item : *menu) {
        if (!item.children.empty() && ++subMenus == 2) {
            ShowMenu(item.children, &page, QCursor::pos());
            return true;
        }
    }
    return false;
}

// The K-line chart is tried first and takes the whole record, the intraday chart takes the code
// alone. A page with neither stays as it is.
void OverlayStockOnPage(CViewCutPage& page, const StockRecord& stock)
{
    if (page.GetTechAnalysis())
        page.GetTechAnalysis()->AddOverlayStock(stock);
    else if (GetStockTrend(page))
        GetStockTrend(page)->OverlayStock(stock.stockCode);
}

void SetOverlayStockPicker(std::function<void(CViewCutPage& page)> picker)
{
    OverlayStockPicker() = std::move(picker);
}

// Returns the chooser that was set until now, so that a caller can put it back later.
ExportChooser SetExportChooser(ExportChooser chooser)
{
    return std::exchange(ExportChooserHook(), std::move(chooser));
}

void AddChartToolCommands(CommandMap& commands, CViewCutPage& page)
{
    commands.AddRange(Command::PanLeft, Command::LastPan,
                      {.run =
                           [&page](CommandId id) {
                               // The fall-back stock, or one without a name, is not moved about.
                               const StockRecord* stock = page.GetCurrentStock();
                               // A stock with the code 000001 passes the enabled test below, yet
                               // the command then does nothing.
                               if (stock && stock->stockCode.GetTrimmedCode() != "000001" && !stock->name.isEmpty())
                                   page.OnKLinePan(CViewCutPage::PanNotice::kForPart, int(ScrollCodeOf(id)));
                           },
                       // Offered with a stock on an intraday or a K-line chart; only the K-lines move.
                       .enabled =
                           [&page](CommandId) {
                               return page.GetCurrentStock() && (page.GetTechAnalysis() || page.GetStockTrend());
                           }});
    // The K-line's big-order indicators, each shown in place of the one the chart has.
    constexpr std::pair<CommandId, const char*> kBigOrderIndicators[] = {
        {Command::BigOrderNetIndicator, "大单净量"},
        {Command::BigOrderAmountIndicator, "大单金额(亿)"},
        {Command::RetailCountIndicator, "散户数量"}};
    // id and name are captured by value because the loop is over when a command runs; name stays
    // valid since it points to a string literal. The run lambda expects a K-line chart, which is
    // the condition that available reports.
    for (const auto& [id, name] : kBigOrderIndicators) {
        commands.Add(id, {.run =
                              [&page, id, name] {
                                  page.GetTechAnalysis()->OpenStockByCode(DragKind::BigOrderFormula, name,
                                                                          FormulaKind::Tech);
                                  page.GetTechAnalysis()->OnCommand(id);
                              },
                          .available = [&page] { return page.GetTechAnalysis() != nullptr; }});
    }
    // The menu's second sub-menu comes up where the user is, filled as in the whole menu; then the chart has the
    // command.
    commands.Add(Command::KLineSubMenu,
                 {.run =
                      [&page] {
                          // Needs a K-line chart, as available reports. An empty drawing area
                          // skips the menu, but the chart gets the command in both cases.
                          CCutTechAnalysis* chart = page.GetTechAnalysis();
                          if (!chart->GetDrawRect().IsEmpty())
                              ShowKLineSubMenu(page);
                          chart->OnCommand(Command::KLineSubMenu);
                      },
                  .enabled = [] { return CViewCutPage::OnUpdateChartCommands(Command::KLineSubMenu); },
                  .available = [&page] { return page.GetTechAnalysis() != nullptr; }});
    commands.Add(Command::ToggleMagnifier, {.run =
                                                [&page] {
                                                    // MagnifierEnabled yields a reference, so the
                                                    // assignment changes the flag itself; update then
                                                    // schedules the repaint.
                                                    MagnifierEnabled() = !MagnifierEnabled();
                                                    page.update();
                                                },
                                            .checked = [] { return MagnifierEnabled(); }});
    commands.Add(Command::OverlayStock, {.run = [&page] { OverlayChosenStock(page); },
                                         .enabled = [&page] { return page.GetTechAnalysis() || GetStockTrend(page); }});
    // The kinds of page whose data, picture or grid can be written out.
    commands.Add(Command::ExportChart, {.run = [&page] { page.OnExportData(); },
                                        .enabled =
                                            [&page] {
                                                // For a page with a report this is the table's own
                                                // parameter, as GetPageParam decides. The bounds are
                                                // inclusive: kind 40 can be exported, 41 cannot.
                                                const int kind = int(page.GetPageParam().kind);
                                                return (kind >= 16 && kind <= 40) || kind == 96 || kind == 105 ||
                                                       kind == 117 || (kind >= 130 && kind <= 133) || kind == 153 ||
                                                       (kind >= 161 && kind <= 163);
                                            }});
}

} // namespace kav
