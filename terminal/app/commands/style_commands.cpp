/*
 * Registers the commands that change how the program looks: chart font size, colour and font
 * schemes, page styles, restoring the defaults and the settings pages. Each choice is first stored
 * in the shared public data and then made visible by ApplyPageStyle, which loads both template
 * kinds again and notifies the windows. The scheme and page style lists are described as
 * ChoiceList entries, whose lambdas read the names and the current choice afresh at each call. The
 * lambdas hold references to the main frame and the page style, so both must outlive the command
 * map.
 */
#include "app/commands/choice_list.h"
#include "app/commands/frame_commands.h"
#include "app/frames/main_frame.h"
#include "app/pages/keyboard_order.h"
#include "dialogs/programs/program_commands.h"
#include "dialogs/settings/color_setting_page.h"
#include "dialogs/settings/system_settings.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "foundation/commands/command_id.h"
#include "foundation/system/run_log.h"
#include "platform/files.h"
#include "uikit/dialogs/message_box.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace kav {
namespace {

// Position of the first name equal to `name` without regard to case, or -1 when there is none; for
// the names "Dark", "Light", the name "light" gives 1.
int IndexOfName(const QStringList& names, const QString& name)
{
    const auto found = std::ranges::find_if(
        names, [&](const QString& other) { return other.compare(name, Qt::CaseInsensitive) == 0; });
    return found == names.end() ? -1 : int(found - names.begin());
}

// Loading comes before the notice, because windows that redraw on it would otherwise still find
// the old colours and fonts. Both kinds are loaded, even when only one has changed.
void ApplyPageStyle()
{
    LoadTemplate({}, {}, TemplateKind::Colors | TemplateKind::Fonts);
    GetPublicData()->NotifyAppearanceChanged();
}

/// The chart fonts a step smaller (-1) or larger (1), in every window, and the focus where it was.
void ChangeFontSize(int step)
{
    // Taken before the windows are told. QPointer turns null if the widget is destroyed meanwhile,
    // hence the test before setFocus.
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (!GetPublicData()->StepFontZoom(step))
        return;
    ApplyPageStyle();
    if (focus)
        focus->setFocus();
}

void AddFontZoom(CommandMap& commands, CommandId id, int step)
{
    // The sign of the step picks the limit to ask about: -1 is disabled at the small end, 1 at the
    // large end.
    commands.Add(id, {.run = [step] { ChangeFontSize(step); },
                      .enabled = [step] { return !GetPublicData()->IsFontZoomAtLimit(step > 0); }});
}

} // namespace

MenuItems BuildStyleTemplateMenu(CommandId id)
{
    // 28879: a separator and up to nine colour templates from 28880; 28878: up to ten font templates from 28890. The
    // current one of its kind is checked.
    const bool colors = id == Command::SchemeList;
    const unsigned kind = colors ? TemplateKind::Colors : TemplateKind::Fonts;
    const StyleTemplates current = GetPublicData()->Style().LoadStyleTemplates();
    const QString& currentName = colors ? current.color : current.font;
    const CommandId first = colors ? Command::FirstColorScheme : Command::FirstFontScheme;
    // Both ends count, hence the + 1. With ten font places and twelve templates the menu stops
    // after index 9.
    const int most = colors ? Command::LastColorSchemeInMenu - first + 1 : Command::LastFontSchemeInMenu - first + 1;
    const QStringList names = GetTemplateNames(kind);
    MenuItems items;
    if (colors && !names.isEmpty())
        items.push_back(Separator());
    for (int index = 0; index < std::min(int(names.size()), most); ++index) {
        QString text = names[index];
        // Qt takes a single "&" in a menu text as the shortcut mark, so "A&B" is written "A&&B".
        // Only the copy is changed; the check mark compares the original name.
        items.push_back({.text = text.replace('&', "&&"),
                         .command = first + index,
                         .checked = names[index].compare(currentName, Qt::CaseInsensitive) == 0});
    }
    return items;
}

namespace {

/// `name` is the member of a style's templates that names the scheme of this kind.
void AddSchemeList(CommandMap& commands, ChoiceList list, unsigned kind, QString StyleTemplates::* name)
{
    // Gives -1 when the saved name is no longer among the templates; no listed index equals that,
    // so every entry can then be chosen.
    const auto current = [kind, name] {
        return IndexOfName(GetTemplateNames(kind), GetPublicData()->Style().LoadStyleTemplates().*name);
    };
    list.texts = [kind] { return GetTemplateNames(kind); };
    list.current = current;
    list.build = [placeholder = list.placeholder] { return BuildStyleTemplateMenu(placeholder); };
    list.choose = [kind, name, current](int index) {
        if (index == current())
            return;
        // Every window takes the new scheme; the one with the focus keeps it.
        QPointer<QWidget> focus = QApplication::focusWidget();
        // Only the member of this kind is filled in; the other keeps its initial value.
        StyleTemplates chosen;
        chosen.*name = GetTemplateNames(kind).value(index);
        GetPublicData()->Style().SaveStyleTemplates(chosen);
        ApplyPageStyle();
        if (focus)
            focus->setFocus();
    };
    AddChoiceList(commands, list);
}

void AddPageStyleList(CommandMap& commands, CMainFrame& frame)
{
    PageStyle& style = GetPublicData()->Style();
    const auto texts = [&style] {
        QStringList numbered;
        // The size is read before the append, so two names A and B become "1.A" and "2.B". The
        // numbers are for display only; choosing and finding the current style use the bare names.
        for (const QString& name : style.GetPageStyleNames())
            numbered += QString::number(numbered.size() + 1) + '.' + name;
        return numbered;
    };
    const auto choose = [&style, &frame](int index) {
        if (index < 0 || index >= style.GetPageStyleNames().size()) {
            LogError(log_module::kProgram, "QXChildFrame", "风格切换出错了");
            return;
        }
        // When the selection fails, the keyboard order, the look and the start page stay as they
        // are. The calls below are not told the style, so they must follow the selection.
        if (!style.SelectStyle(style.GetPageStyleNames().value(index)))
            return;
        LoadKeyboardOrder();
        ApplyPageStyle();
        frame.ReopenStartPage(frame.Pages().GetActiveChildFrame());
    };
    AddChoiceList(commands,
                  {.placeholder = Command::PageStyleList,
                   .first = Command::FirstPageStyle,
                   .last = Command::LastPageStyle,
                   .texts = texts,
                   .choose = choose,
                   .current = [&style] { return IndexOfName(style.GetPageStyleNames(), style.GetCurrentStyleName()); },
                   .whenEmpty = [] { LogError(log_module::kProgram, "QXChildFrame", "无界面风格设置"); },
                   .keepPlaceholder = true,
                   .wholeRange = true});
}

// True only when the backup was read and written over the template file; a failed read leaves that
// file untouched. The suffix follows the whole name, as in "x.ini.bak".
bool RestoreFromBackup(unsigned kind)
{
    const QString path = GetTemplateFilePath(kind);
    const Result<QByteArray> backup = ReadFile(path + ".bak");
    return backup && SaveFile(path, *backup);
}

void RestoreDefaultSchemes(CMainFrame& frame)
{
    // Two separate statements, so fonts are restored even if colours fail. The failure message can
    // therefore appear with one of the files already replaced.
    const bool colors = RestoreFromBackup(TemplateKind::Colors);
    const bool fonts = RestoreFromBackup(TemplateKind::Fonts);
    ShowMessageBox(&frame, colors && fonts ? "恢复默认设置成功,重新运行软件." : "恢复默认设置失败.",
                   frame.GetFrameTitle());
}

} // namespace

void AddStyleCommands(CommandMap& commands, CMainFrame& frame)
{
    AddFontZoom(commands, Command::SmallerFont, -1);
    AddFontZoom(commands, Command::LargerFont, 1);
    AddSchemeList(commands,
                  {.placeholder = Command::SchemeList,
                   .first = Command::FirstColorScheme,
                   .last = Command::LastColorScheme,
                   .lastInMenu = Command::LastColorSchemeInMenu},
                  TemplateKind::Colors, &StyleTemplates::color);
    AddSchemeList(commands,
                  {.placeholder = Command::FontSchemeList,
                   .first = Command::FirstFontScheme,
                   .last = Command::LastFontScheme,
                   .lastInMenu = Command::LastFontSchemeInMenu},
                  TemplateKind::Fonts, &StyleTemplates::font);
    AddPageStyleList(commands, frame);
    commands.Add(Command::RestoreDefaults, {.run = [&frame] { RestoreDefaultSchemes(frame); }});
    commands.Add(Command::SystemSettings, {.run = [&frame] { ShowSystemSettings(&frame, SettingsPage::Colors); }});
    commands.Add(Command::FontSettings, {.run = [&frame] { ShowSystemSettings(&frame, SettingsPage::Fonts); }});
    AddExternProgramCommands(commands, frame);
}

} // namespace kav
