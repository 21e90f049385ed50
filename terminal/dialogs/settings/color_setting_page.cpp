/*
 * Lists the live colours and options, or the live fonts, and ties them to named schemes in a combo
 * box. Loading a scheme changes the shared public data, and the list is then refilled from there;
 * saving passes on just a name and the kinds, so the rows are a view and not the source.
 * m_shownName follows the combo and tells which scheme takes the edits on a switch, while
 * m_currentName is the scheme that Cancel reloads. Code that changes the combo itself blocks its
 * signals, because OnSchemeChosen saves and loads.
 */
#include "dialogs/settings/color_setting_page.h"

#include "dialogs/settings/setting_list.h"
#include "dialogs/settings/system_set_page.h"
#include "dialogs/settings/system_settings.h"
#include "dialogs/small/public_input.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "foundation/settings/app_profile.h"
#include "foundation/system/run_log.h"
#include "uikit/buttons/shade_button.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

namespace kav {
namespace {

// Control numbers, by which help texts and tests know the controls.
enum : int {
    kListId = 1005,
    kSchemesId = 1219,
    kSaveId = 1294,
    kDeleteId = 1218,
    kSaveAsId = 10071,
    kRestoreId = 1221,
};

/// The first entry that begins with `name`, searched from the second entry on and round to the first.
int FindSchemeEntry(const QComboBox& schemes, const QString& name)
{
    // The remainder turns the last step into index 0: three entries are tried in the order 1, 2,
    // 0. An empty combo does not enter the loop, so the division by its count cannot be by zero.
    for (int step = 1; step <= schemes.count(); ++step) {
        const int index = step % schemes.count();
        if (schemes.itemText(index).startsWith(name, Qt::CaseInsensitive))
            return index;
    }
    return -1;
}

// Compares whole names, whereas FindSchemeEntry also takes "Dark 2" for "Dark". A new scheme may
// therefore share its beginning with an existing one.
int FindExactEntry(const QComboBox& schemes, const QString& name)
{
    for (int index = 0; index < schemes.count(); ++index) {
        if (schemes.itemText(index).compare(name, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

void Refresh()
{
    GetPublicData()->NotifyAppearanceChanged();
}

constexpr Option kWindowStateOptions = Option::FullScreen | Option::RightPanelShown;

bool LoadScheme(const QString& name, unsigned kinds)
{
    return LoadTemplateByKind(name, kinds);
}

} // namespace

// The controls start without a parent; the layouts installed on the page adopt them. Init comes
// last because it fills the list and the combo that are built and connected here.
CDlgColorSetting::CDlgColorSetting(int templateId, unsigned kinds, QWidget* parent)
    : CQXPropertyPageBase(templateId, kinds & TemplateKind::Fonts ? "字体设置" : "色彩设置", parent), m_kinds(kinds),
      m_list(SetControlId(new CSettingListBox, kListId)), m_schemes(SetControlId(new QComboBox, kSchemesId)),
      m_save(new CWekShadeButton("保存方案(&S)", nullptr, kSaveId)),
      m_delete(new CWekShadeButton("删除方案(&D)", nullptr, kDeleteId)),
      m_restore(new CWekShadeButton("恢复缺省(&R)", nullptr, kRestoreId))
{
    QPushButton* saveAs = new CWekShadeButton("另存为(&A)...", nullptr, kSaveAsId);
    m_schemes->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_schemes->setMinimumContentsLength(12);
    // Twenty rows where the screen has room; on a short one the list gives up height and scrolls.
    const QFontMetrics rows = m_list->fontMetrics();
    m_list->SetPreferredSize({rows.averageCharWidth() * 40, rows.height() * 20});
    m_list->setMinimumSize(rows.averageCharWidth() * 40, rows.height() * 6);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("选择方案"));
    top->addWidget(m_schemes, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_save, m_delete, saveAs, m_restore})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);

    connect(m_schemes, &QComboBox::currentIndexChanged, this, &CDlgColorSetting::OnSchemeChosen);
    connect(m_save, &QPushButton::clicked, this, &CDlgColorSetting::OnSave);
    connect(m_delete, &QPushButton::clicked, this, &CDlgColorSetting::OnDelete);
    connect(saveAs, &QPushButton::clicked, this, &CDlgColorSetting::OnSaveAs);
    connect(m_restore, &QPushButton::clicked, this, &CDlgColorSetting::OnRestoreDefaults);
    Init();
}

bool CDlgColorSetting::IsFontPage() const
{
    return m_kinds & TemplateKind::Fonts;
}

void CDlgColorSetting::Init()
{
    const StyleTemplates style = GetPublicData()->Style().LoadStyleTemplates();
    m_currentName = IsFontPage() ? style.font : style.color;
    // Adding entries to an empty combo selects the first one. Unblocked, that would run
    // OnSchemeChosen, which loads that scheme and records its name over the stored one.
    const QSignalBlocker quiet(m_schemes);
    m_schemes->addItems(GetTemplateNames(m_kinds));
    // With no scheme to choose from the name is emptied, so FillList lists the live values as they
    // are and a later Cancel restores the defaults.
    if (m_schemes->count() == 0) {
        m_currentName.clear();
    } else if (m_currentName.isEmpty()) {
        m_schemes->setCurrentIndex(0);
        m_currentName = m_schemes->itemText(0);
    } else {
        // If no entry matches, the index is -1 and the combo shows nothing, yet m_currentName
        // keeps the stored name.
        m_schemes->setCurrentIndex(FindSchemeEntry(*m_schemes, m_currentName));
    }
    m_shownName = m_schemes->currentText();
    FillList(m_currentName);
}

// The rows hold copies of the live values, so this has to run again whenever the values are
// replaced as a whole, by a scheme or by the defaults.
void CDlgColorSetting::FillList(const QString& name, bool refresh)
{
    if (!name.isEmpty()) {
        LoadScheme(name, m_kinds);
        if (refresh)
            Refresh();
    }
    CPublicData& data = *GetPublicData();
    m_list->FreeItems();
    // The three kinds are tested one by one, so a set with colours and options lists both, colours
    // first.
    if (m_kinds & TemplateKind::Colors) {
        for (const ColorProperty* item : data.GetColorTable()) {
            m_list->AddItem(-1, {.type = SettingRowType::Color,
                                 .id = int(item->id),
                                 .value = item->color.Stored(),
                                 .text = QString(" %1 ").arg(item->name)});
        }
    }
    if (m_kinds & TemplateKind::Fonts) {
        const std::uint32_t background = SchemeColor(ColorId::Background).Stored();
        for (const FontProperty* item : data.GetFontTable()) {
            const StoredFont& font = item->font.Stored();
            m_list->AddItem(-1, {.type = SettingRowType::Font,
                                 .id = int(item->id),
                                 .value = background,
                                 .text = FontRowText(item->name, font.faceName, font.height)});
        }
    }
    if (m_kinds & TemplateKind::Options) {
        for (const SettingItem& setting : data.GetSettingTable()) {
            if (setting.kind == SettingKind::Value) // edited on the pages of their controls
                continue;
            m_list->AddItem(-1, {.type = SettingRowType::Option,
                                 .settingKind = std::uint8_t(setting.kind),
                                 .id = setting.id,
                                 .value = std::uint32_t(setting.key),
                                 .text = QString(" %1 ").arg(setting.name)});
        }
    }
    m_list->setCurrentRow(0);
}

// The list is asked only whether it has rows. False comes back for an empty name, for an empty
// list, or when SaveTemplate reports it.
bool CDlgColorSetting::SaveScheme(const QString& name) const
{
    if (name.isEmpty())
        return false;
    if (m_list->GetItemCount() > 0)
        return SaveTemplate(name, m_kinds);
    // A list without rows has nothing to store: the scheme is no longer the one that entries are written to.
    const QString file = GetTemplateFileName(TemplateKind::Colors);
    if (GetCurrentTemplateName(TemplateKind::Colors) == name)
        DeleteProfileKey(GetResourceString(ProfileTextId::System), file);
    LogError(log_module::kProgram, "DlgColorSetting", 944, "色彩出错喽");
    return false;
}

void CDlgColorSetting::RecordCurrentName() const
{
    SetCurrentTemplateName(m_currentName, IsFontPage() ? TemplateKind::Fonts : TemplateKind::Colors);
}

void CDlgColorSetting::OnSchemeChosen(int index)
{
    // Index -1 gives an empty text: the scheme shown before is still saved, but nothing is loaded
    // and m_currentName stays.
    const QString chosen = m_schemes->itemText(index);
    // Going from A to B leaves "A" in previous and "B" in m_shownName. Choosing B again then ends
    // here, with no save and no reload.
    const QString previous = std::exchange(m_shownName, chosen);
    if (previous == chosen)
        return;
    SaveScheme(previous); // what was edited stays with the scheme it was edited in
    if (chosen.isEmpty())
        return;
    for (QPushButton* button : {m_save, m_delete, m_restore})
        button->setEnabled(true);
    // This must follow the save above, since loading replaces the live values which that save
    // stores.
    LoadScheme(chosen, m_kinds);
    Refresh();
    m_currentName = chosen;
    RecordCurrentName();
    // The scheme is loaded already, so the empty name asks for new rows alone.
    FillList({});
}

void CDlgColorSetting::OnSave()
{
    if (m_schemes->currentText().isEmpty())
        OnSaveAs();
    else
        SaveScheme(m_schemes->currentText());
}

// Asks until the name is new, the input is empty or the user declines to enter another. An
// existing scheme is not overwritten from here.
void CDlgColorSetting::OnSaveAs()
{
    const QString prompt = m_kinds & TemplateKind::Colors ? "色彩方案名称：" : "字体方案名称：";
    for (;;) {
        const QString name = PromptForText(this, "方案另存为", prompt);
        if (name.isEmpty())
            return;
        if (FindExactEntry(*m_schemes, name) >= 0) {
            if (AskYesNo(this, QString("命名为：\"%1\"的摸板已经存在，重新输入新的名字吗？").arg(name), "提示",
                         MessageIcon::Information))
                continue;
            return;
        }
        {
            // Selecting the new entry would otherwise run OnSchemeChosen, which saves the edits to
            // the old scheme and then loads the new name before anything is stored under it.
            const QSignalBlocker quiet(m_schemes);
            m_schemes->addItem(name);
            m_schemes->setCurrentIndex(m_schemes->count() - 1);
        }
        // With the signal blocked, both names have to be moved on by hand, or the next switch
        // would save the edits to the old scheme.
        m_shownName = m_currentName = name;
        SaveScheme(name);
        return;
    }
}

void CDlgColorSetting::OnDelete()
{
    const int index = m_schemes->currentIndex();
    const QString name = m_schemes->currentText();
    if (index < 0 || name.isEmpty() ||
        !AskYesNo(this, QString("您确定删除命名为：\"%1\"的摸板吗？").arg(name), "提示", MessageIcon::Question))
        return;
    DeleteTemplate(name, m_kinds);
    // Removing the entry moves the current index while m_shownName still holds the deleted name.
    // OnSchemeChosen would then save that name and so bring the scheme back.
    const QSignalBlocker quiet(m_schemes);
    m_schemes->removeItem(index);
    m_schemes->setCurrentIndex(m_schemes->count() > 0 ? 0 : -1);
    m_shownName = m_schemes->currentText();
}

// Works on the live values and writes no scheme; a later save, OK or switch does that. OnCancel
// also falls back on it when there is no scheme to load.
void CDlgColorSetting::OnRestoreDefaults()
{
    CPublicData& data = *GetPublicData();
    if (m_kinds & TemplateKind::Colors) {
        data.RestoreDefaultColors();
        data.RestoreDefaultSettings();
    }
    if (IsFontPage())
        data.RestoreDefaultFonts();
    // The whole option word, but for the bits that tell how the main window stands now: the full screen and the
    // right-hand column stay as they are shown, or their commands would next do nothing.
    const std::uint32_t windowState = data.GetOptionWord() & std::uint32_t(kWindowStateOptions);
    data.RestoreDefaultOptions();
    // SetOption here can only add bits, so both are cleared first. If the window is in full screen
    // without the right-hand column and the defaults say the opposite, clearing drops both bits
    // and the next call puts FullScreen back.
    data.ClearOption(kWindowStateOptions);
    data.SetOption(static_cast<Option>(windowState));
    FillList({});
    // The general pages show the restored values too.
    if (auto* sheet = qobject_cast<CSystemSetProSheet*>(window())) {
        for (int templateId : {CSystemSetPage::Basic, CSystemSetPage::Advanced}) {
            if (auto* page = qobject_cast<CSystemSetPage*>(sheet->FindPage(templateId)))
                page->LoadControls();
        }
    }
    Refresh();
}

// Stores into the scheme that the combo shows. The override cursor is a stack in Qt, so each set
// needs its restore.
void CDlgColorSetting::OnOK()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SaveScheme(m_schemes->currentText());
    QApplication::restoreOverrideCursor();
    Refresh();
}

// m_currentName moves with each choice, so this returns to the stored values of the scheme chosen
// last, not of the one the page opened with. Edits to schemes left earlier were saved on the
// switch.
void CDlgColorSetting::OnCancel()
{
    if (m_currentName.isEmpty()) {
        OnRestoreDefaults();
        return;
    }
    if (LoadScheme(m_currentName, m_kinds))
        Refresh();
    else
        OnRestoreDefaults();
    RecordCurrentName();
}

} // namespace kav
