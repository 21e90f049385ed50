#include "app/calc/compile_data.h"
#include "app/commands/frame_commands.h"
#include "app/commands/help_download.h"
#include "app/frames/child_frame.h"
#include "app/frames/doc_manager.h"
#include "app/frames/main_frame.h"
#include "app/startup/update_check.h"
#include "app/windows/about_box.h"
#include "app/windows/splash.h"
#include "app/windows/tip_dialog.h"
#include "dialogs/small/prompt_dialogs.h"
#include "drawbase/settings/public_data.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "grid/dialogs/field_group_dialog.h"
#include "grid/table/grid_table.h"
#include "platform/gui/desktop.h"
#include "reports/table_window.h"
#include "uikit/dialogs/module_version.h"
#include "uikit/library/compile_library.h"
#include "views/page/cut_page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUrl>

namespace kav {
namespace {

/// The profile keeps a link's address under the number of its command.
QString LinkAddress(CommandId id)
{
    return GetProfileStringById(ProfileTextId::System, QString::number(id));
}

/// The feedback goes to the address of the setting [system] "28793"; empty for anything but a plain mail address.
QString FeedbackAddress()
{
    QString address = LinkAddress(Command::SendFeedback).trimmed();
    address.remove(QRegularExpression("^mailto:", QRegularExpression::CaseInsensitiveOption));
    static const QRegularExpression kPlainAddress(R"(^[^@\s:?&/]+@[^@\s:?&/]+$)");
    return kPlainAddress.match(address).hasMatch() ? address : QString();
}

/// A mail to the feedback address, with the program's name and version as its subject.
void SendFeedback()
{
    QUrl url("mailto:" + FeedbackAddress());
    // "name(file)\tversion" of the program's own file.
    QStringList texts;
    if (CollectModuleVersionTexts(QCoreApplication::applicationFilePath(), texts, true) && !texts.isEmpty()) {
        const QString& text = texts.front();
        const qsizetype tab = text.indexOf('\t');
        const QString subject = tab < 0 ? text : text.first(tab) + ' ' + text.sliced(tab + 1);
        url.setQuery("SUBJECT=" + QUrl::toPercentEncoding(subject));
    }
    QDesktopServices::openUrl(url);
}

void AddFormulaCommands(CommandMap& commands, CMainFrame& frame)
{
    const auto open = [&frame](ExpressKind kind, const QString& caption = {}) {
        return [&frame, kind, caption] { GetCompileDll().OpenExpress(kind, {.owner = &frame, .text = caption}); };
    };
    // The choice comes back as a formula for the page in front, which only a chart can show.
    const auto onChartPage = [&frame] {
        const CQXChildFrame* page = frame.Pages().GetActiveChildFrame();
        return page && page->GetCurrentCutPage()->IsChartPage();
    };
    // The calculations that the formula manager starts report to it, and their result grid sits on it.
    commands.Add(Command::FormulaManager, {.run = [&frame] {
                     QWidget* manager = nullptr;
                     if (GetCompileDll().OpenCompile(&frame, CompileMode::FormulaManager, &manager))
                         frame.CompileData().ResultGrid().SetFormulaManagerWindow(manager);
                 }});
    commands.Add(Command::ChooseIndicator,
                 {.run = open(ExpressKind::ChooseFormula, "请选择技术指标"), .enabled = onChartPage});
    // These choosers are offered on every page.
    commands.Add(Command::ChooseAnyIndicator, {.run = open(ExpressKind::ChooseIndicator, "请选择技术指标")});
    commands.Add(Command::ChooseFinanceIndicator, {.run = open(ExpressKind::ChooseFinanceIndicator, "请选择财务指标")});
    commands.Add(Command::TradingSystemIndication, {.run = open(ExpressKind::ChooseTradingSystem, "交易系统指示")});
    commands.Add(Command::ColourRuleIndication, {.run = open(ExpressKind::ChooseColourRule, "五彩K线指示")});
    commands.Add(Command::SystemIndication,
                 {.run = open(ExpressKind::ChooseSystemIndication, "系统指示"), .enabled = onChartPage});
    commands.Add(Command::FindFormula, {.run = open(ExpressKind::FindFormula)});
}

/// The pointer that asks for help. With Shift, the element under the cursor shows its help at once: the page's
/// grid, or the page, hears a click there.
void ToggleHelpPointer(CMainFrame& frame)
{
    GetPublicData()->SetOption(Option::HelpMode, !HasOption(Option::HelpMode));
    if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier) || !HasOption(Option::HelpMode))
        return;
    const CQXChildFrame* page = frame.Pages().GetActiveChildFrame();
    CViewCutPage* view = page ? page->GetCurrentCutPage() : nullptr;
    if (!view)
        return;
    const CTableBaseWnd* table = view->GetTableBaseWnd();
    QWidget* target = table && table->GetActiveGrid() ? static_cast<QWidget*>(table->GetActiveGrid()) : view;
    const QPoint global = QCursor::pos();
    QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(global), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

} // namespace

void AddToolCommands(CommandMap& commands, CMainFrame& frame)
{
    AddFormulaCommands(commands, frame);

    // The application's About shows the picture; the menu's 关于 the name and version.
    commands.Add(Command::About, {.run = [&frame] { CVerInfoDlg(&frame).DoModal(); }});
    commands.Add(Command::HelpAbout, {.run = [&frame] { CHelpAbout(&frame).DoModal(); }});
    commands.Add(Command::RankingItems,
                 {.run = [&frame] { CFieldGroupDlg(FieldGroupUse::RankItems, &frame).DoModal(); }});
    commands.Add(Command::StarFieldOptions,
                 {.run = [&frame] { CFieldGroupDlg(FieldGroupUse::StarAxes, &frame).DoModal(); }});
    commands.Add(Command::ChangeIcon, {.run = [&frame] { CDlgChangeIcon(&frame).DoModal(); }});
    commands.Add(Command::TipOfTheDay, {.run = [&frame] { ShowTipOfTheDay(&frame); }});
    commands.Add(Command::UpdateProgram, {.run = [&frame] { CheckProgramUpdate(&frame, true); }});
    commands.Add(Command::CheckUpdateSilently, {.run = [&frame] { CheckProgramUpdate(&frame, false); }});
    commands.Add(Command::CheckUpdate, {.run = [&frame] { frame.UpdateCheck().Start(); },
                                        .enabled = [&frame] { return !frame.UpdateCheck().IsWaiting(); }});
    commands.Add(Command::ContextHelp, {.run = [&frame] { ToggleHelpPointer(frame); },
                                        .checked = [] { return HasOption(Option::HelpMode); }});

    commands.Add(Command::HelpTopics, {.run = [&frame] { ShowHelpTopics(frame); }});
    commands.Add(Command::SendFeedback,
                 {.run = SendFeedback, .available = [] { return !FeedbackAddress().isEmpty(); }});
    commands.AddRange(Command::HomePage, Command::LastUserLink,
                      {.run = [](CommandId id) { OpenUrl(LinkAddress(id)); },
                       .available = [](CommandId id) { return !LinkAddress(id).isEmpty(); }});
}

} // namespace kav
