#include "app/frames/main_frame.h"

#include "app/commands.h"
#include "app/frames/child_frame.h"
#include "comm/dispatch/answer_dispatcher.h"
#include "drawbase/settings/public_data.h"
#include "foundation/codes/code_table.h"
#include "foundation/data_paths.h"
#include "uikit/tips/data_tip.h"
#include "views/page/cut_page.h"

#include <QCloseEvent>
#include <QStackedWidget>

namespace kav {
namespace {

constexpr QSize kMinimumSize(800, 520);
constexpr QSize kRestoredSize(1200, 720);

QString ReadBaseTitle()
{
    const QString name = IniFile(GetSettingFile("Kavfrom.ini")).String("system", "sysname");
    return name.isEmpty() ? "Kavlo行情终端" : name;
}

void ApplyDataTipStyle()
{
    const auto color = [](ColorId id) { return &GetPublicData()->ColorItem(id).color; };
    SetDataTipStyle({.textFont = SchemeFont(FontId::TipText).ToQFont(),
                     .titleFont = SchemeFont(FontId::TipTitle).ToQFont(),
                     .textBack = color(ColorId::TipBackground),
                     .text = color(ColorId::TipText),
                     .titleBack = color(ColorId::TipTitleBackground),
                     .title = color(ColorId::TipTitleText)});
}

} // namespace

CMainFrame::CMainFrame(AnswerDispatcher& dispatcher) : m_dispatcher(dispatcher), m_baseTitle(ReadBaseTitle())
{
    setMinimumSize(kMinimumSize);
    resize(kRestoredSize);

    auto* client = new QStackedWidget;
    setCentralWidget(client);
    m_pages = std::make_unique<CQXDocManager>(*this, *client);

    m_commands.Add(AppCommand::Exit, {.run = [this] { emit ExitRequested(); }});
    m_commands.Add(AppCommand::CloseMainWindow, {.run = [this] { close(); }});

    connect(m_pages.get(), &CQXDocManager::ActivePageChanged, this, &CMainFrame::UpdateMainFrameTitle);
    connect(&dispatcher, &AnswerDispatcher::AnswerDistributed, this, &CMainFrame::OnAnswer);
    connect(GetPublicData(), &CPublicData::AppearanceChanged, this, &CMainFrame::RefreshAllAfterColorChange);

    ApplyFrameSettings();
    UpdateMainFrameTitle();
}

CMainFrame::~CMainFrame() = default;

QWidget* CMainFrame::CommandOrigin()
{
    if (const CQXChildFrame* frame = m_pages->GetActiveChildFrame())
        return frame->GetCurrentCutPage();
    return this;
}

bool CMainFrame::RouteCommand(CommandId id)
{
    return SendCommand(CommandOrigin(), id);
}

bool CMainFrame::ExecuteCommand(CommandId id)
{
    return m_commands.ExecuteCommand(id);
}

bool CMainFrame::UpdateCommand(CommandState& state)
{
    return m_commands.UpdateCommand(state);
}

void CMainFrame::OpenStockByCode(const QString& code)
{
    const StockRecord* stock = FindStockRecord(code.rightJustified(StockCode::kCodeLength, '0'), kAnyMarket,
                                               SearchBy::Code, Fallback::DefaultStock);
    OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(stock->stockCode));
}

void CMainFrame::OnAnswer(const Answer& answer)
{
    if (const CQXChildFrame* frame = m_pages->GetActiveChildFrame())
        frame->GetCurrentCutPage()->OnCommData({.data = answer.bytes});
}

void CMainFrame::OnDataRenewed()
{
    if (CQXChildFrame* frame = m_pages->GetActiveChildFrame())
        frame->RefreshPageData();
    UpdateMainFrameTitle();
}

int CMainFrame::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    return SendDragData(m_pages->GetActiveChildFrame(), kind, data);
}

bool CMainFrame::OnDragFormula(DragKind kind, const CExpression& formula)
{
    return SendDragFormula(m_pages->GetActiveChildFrame(), formula, kind);
}

bool CMainFrame::OnDragTechUnion(const std::vector<TechUnionItem>& items)
{
    return SendDragTechUnion(m_pages->GetActiveChildFrame(), items);
}

void CMainFrame::OnCompileUpdateData(const CompileUpdate& update)
{
    for (const CQXChildFrame* frame : m_pages->Frames())
        frame->GetCurrentCutPage()->OnCompileUpdateData(update);
}

QString CMainFrame::GetFrameTitle() const
{
    const int delay = m_dispatcher.HKQuoteDelay();
    return delay == 0 ? m_baseTitle : m_baseTitle + QString(" - 港股行情延时: %1 分钟").arg(delay);
}

void CMainFrame::UpdateMainFrameTitle()
{
    const CQXChildFrame* frame = m_pages->GetActiveChildFrame();
    setWindowTitle(frame ? GetFrameTitle() + " - " + frame->GetTitle() : GetFrameTitle());
}

void CMainFrame::ApplyFrameSettings()
{
    ApplyDataTipStyle();
    CQXDataTip::SetMaxLines(GetPublicData()->SettingInt(SettingKey::TipMaxLines));
    if (const int delay = GetPublicData()->SettingInt(SettingKey::TipDelay))
        CQXDataTip::SetHoverDelay(delay);
}

void CMainFrame::RefreshAllAfterColorChange()
{
    ApplyFrameSettings();
    for (CQXChildFrame* frame : m_pages->Frames())
        frame->RefreshColors();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit ExitRequested();
}

void CMainFrame::PrepareExit()
{
    hide();
}

} // namespace kav
