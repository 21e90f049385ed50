#include "views/page/chart_tools.h"

#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/panel/magnifier.h"
#include "trend/stock/stock_trend.h"
#include "uikit/dialogs/base_dialog.h"
#include "views/page/cut_page.h"
#include "views/page/page_keys.h"

#include <QBoxLayout>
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
constexpr ExportFormat kExportFormats[] = {{"文本文件 (*.txt)", "txt", ExportKind(0)},
                                           {"表格文件 (*.xls)", "xls", ExportKind(1)},
                                           {"图片文件 (*.bmp)", "bmp", ExportKind::Picture}};

/// Null when the user gives up.
const StockRecord* AskForStock(QWidget& owner)
{
    CWekBaseDialog dialog(0, &owner);
    dialog.setWindowTitle("叠加股票");
    auto* edit = new QLineEdit;
    auto* match = new QLabel;
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = dialog.CreateOkButton();
    ok->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(dialog.CreateCancelButton());
    auto* layout = new QVBoxLayout(&dialog);
    for (QWidget* row : std::initializer_list<QWidget*>{new QLabel("代码、拼音或名称:"), edit, match})
        layout->addWidget(row);
    layout->addLayout(buttons);

    const StockRecord* stock = nullptr;
    QObject::connect(edit, &QLineEdit::textChanged, &dialog, [&](const QString& text) {
        stock = FindTypedStock(DragDataInfo::ForText(text.trimmed()));
        match->setText(stock ? stock->stockCode.GetTrimmedCode() + ' ' + stock->GetName() : QString());
        ok->setEnabled(stock != nullptr);
    });
    edit->setFocus();
    return dialog.DoModal() == DialogResult::Ok ? stock : nullptr;
}

CCutStockTrend* GetStockTrend(const CViewCutPage& page)
{
    return dynamic_cast<CCutStockTrend*>(page.GetCurrentPanel());
}

void OverlayChosenStock(CViewCutPage& page)
{
    const StockRecord* stock = AskForStock(page);
    if (stock && page.GetTechAnalysis())
        page.GetTechAnalysis()->AddOverlayStock(*stock);
    else if (stock && GetStockTrend(page))
        GetStockTrend(page)->OverlayStock(stock->stockCode);
}

void ExportToChosenFile(CViewCutPage& page)
{
    QFileDialog dialog(&page, "导出图表");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const ExportFormat& format : kExportFormats)
        filters << format.filter;
    dialog.setNameFilters(filters);
    const auto chosen = [&] { return kExportFormats[std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0)]; };
    dialog.setDefaultSuffix(chosen().suffix);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&] { dialog.setDefaultSuffix(chosen().suffix); });
    if (dialog.exec() == QDialog::Accepted && page.GetCurrentPanel())
        page.GetCurrentPanel()->Export(dialog.selectedFiles().value(0), chosen().kind);
}

CCutTechAnalysis::ScrollCode ScrollCodeOf(CommandId command)
{
    return CCutTechAnalysis::ScrollCode(command - ChartToolCommand::FirstPan);
}

} // namespace

void AddChartToolCommands(CommandMap& commands, CViewCutPage& page)
{
    using namespace ChartToolCommand;
    commands.AddRange(FirstPan, LastPan,
                      {.run = [&page](CommandId id) { page.GetTechAnalysis()->ScrollOrStretch(ScrollCodeOf(id)); },
                       .enabled = [&page](CommandId) { return page.GetTechAnalysis() != nullptr; }});
    commands.Add(ToggleMagnifier, {.run =
                                       [&page] {
                                           MagnifierEnabled() = !MagnifierEnabled();
                                           page.update();
                                       },
                                   .checked = [] { return MagnifierEnabled(); }});
    commands.Add(OverlayStock,
                 {.run = [&page] { OverlayChosenStock(page); },
                  .enabled = [&page] { return page.GetTechAnalysis() || GetStockTrend(page); }});
    commands.Add(ExportChart, {.run = [&page] { ExportToChosenFile(page); },
                                                 .enabled = [&page] { return page.GetCurrentPanel() != nullptr; }});
}

} // namespace kav
