/*
 * Builds the two general settings pages and moves text between their controls and the shared
 * settings table. A control carries its setting's key as its control number, so one pass over the
 * table can find, fill and read back whatever the page has, and a setting without a control here
 * is passed over. The constructor builds the controls before it loads them, because loading finds
 * them by number. OK corrects the numbers first, then copies each control into the table and the
 * scheme template, and sends one notification at the end.
 */
#include "dialogs/settings/system_set_page.h"

#include "dialogs/settings/hot_key_edit.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "drawbase/settings/setting_items.h"
#include "foundation/settings/app_profile.h"
#include "uikit/support/control_id.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace kav {
namespace {

/// The kind of a setting's control, which decides how its text is put in and read back.
enum class ControlKind { Edit, Combo, Check, HotKey };

/// The kind of the control of a setting, by the range of its number: the edits take 26165-26185, the combo boxes
/// 26186-26206, the check boxes 26207-26227 and the hot-key controls 26228-26238; none for any other number.
std::optional<ControlKind> KindOf(int key)
{
    struct Range {
        int first;
        int last;
        ControlKind kind;
    };
    constexpr Range kRanges[] = {{26165, 26185, ControlKind::Edit},
                                 {26186, 26206, ControlKind::Combo},
                                 {26207, 26227, ControlKind::Check},
                                 {26228, 26238, ControlKind::HotKey}};
    // Both ends of a range count: 26185 is still an edit, 26186 is already a combo box. The casts
    // in ReadControl and WriteControl rely on this answer, so a control bound to a key must be of
    // the class its range stands for.
    for (const Range& range : kRanges) {
        if (key >= range.first && key <= range.last)
            return range.kind;
    }
    return std::nullopt;
}

// The lowest number accepted in an edit, and the text put there when its content is refused. The
// fallback is text because it goes straight into the edit.
struct NumberRule {
    SettingKey key;
    int minimum;
    const char* fallback;
};

constexpr NumberRule kNumberRules[] = {
    {SettingKey::TipMaxLines, 1, "10"},
    {SettingKey::TipDelay, 100, "800"},
    {SettingKey::AutoPageSeconds, 1, "1"},
    {SettingKey::MultiDayCount, 1, "10"},
};

// The upper limit shared by all the rules, itself still accepted.
constexpr int kMaximumNumber = 65535;

QStringList GridLineChoices()
{
    return {"1,横向表格线", "2,纵向表格线", "3,纵横表格线", "4,无表格线"};
}

// Gives 15 entries from "1*2" to "4*4", row by row; "1*1" is left out because a single chart is no
// grid.
QStringList MultiChartChoices()
{
    QStringList choices;
    for (int rows = 1; rows <= 4; ++rows) {
        for (int columns = 1; columns <= 4; ++columns) {
            if (rows * columns > 1)
                choices += QString("%1*%2").arg(rows).arg(columns);
        }
    }
    return choices;
}

// Hands the control back with its own type, so that it can be created, numbered and added to a
// layout in one expression.
template <typename Control>
Control* Bind(Control* control, SettingKey key)
{
    return SetControlId(control, int(key));
}

QLineEdit* NumberEdit(SettingKey key)
{
    auto* edit = Bind(new QLineEdit, key);
    // The validator restrains typing only; text put in by setText passes it by, which is why
    // ValidateNumbers checks the content again.
    edit->setValidator(new QIntValidator(0, 999999, edit));
    edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 10);
    return edit;
}

QComboBox* Choices(SettingKey key, const QStringList& entries)
{
    auto* combo = Bind(new QComboBox, key);
    combo->addItems(entries);
    return combo;
}

/// Runs `visit` over the value settings from the last down to the second, as the pages read and write them.
template <typename Visit>
void ForEachValueSetting(Visit visit)
{
    std::vector<SettingItem>& table = GetPublicData()->GetSettingTable();
    // The test compares before it decrements, so a table of three entries visits 2 and then 1,
    // entry 0 is never visited, and an empty table ends at once.
    for (size_t index = table.size(); index-- > 1;) {
        if (table[index].kind == SettingKind::Value)
            visit(table[index]);
    }
}

QString ReadControl(QWidget* control, ControlKind kind)
{
    switch (kind) {
    case ControlKind::Edit: return static_cast<QLineEdit*>(control)->text();
    case ControlKind::Combo: return static_cast<QComboBox*>(control)->currentText();
    case ControlKind::Check: return QString::number(static_cast<QCheckBox*>(control)->isChecked() ? 1 : 0);
    case ControlKind::HotKey: break;
    }
    // Only the hot-key case breaks out of the switch and gets here; the others have returned.
    return QString::number(static_cast<CHotKeyEdit*>(control)->GetHotKey());
}

void WriteControl(QWidget* control, ControlKind kind, const QString& text)
{
    switch (kind) {
    case ControlKind::Edit: static_cast<QLineEdit*>(control)->setText(text); break;
    case ControlKind::Combo: {
        auto* combo = static_cast<QComboBox*>(control);
        // An exact match wins over a prefix, so "1*2" selects that very entry, while a stored "1"
        // in a grid-line list falls through to the loop and finds "1,横向表格线". Empty text must be
        // kept out of the loop, since every entry starts with it. Without a match the index stays
        // -1 and the combo box shows no selection.
        int index = combo->findText(text);
        if (index < 0) {
            // A stored text that no entry shows: the first entry that begins with it.
            for (int entry = 0; entry < combo->count() && index < 0 && !text.isEmpty(); ++entry) {
                if (combo->itemText(entry).startsWith(text))
                    index = entry;
            }
        }
        combo->setCurrentIndex(index);
        break;
    }
    case ControlKind::Check: static_cast<QCheckBox*>(control)->setChecked(text.trimmed().toInt() != 0); break;
    case ControlKind::HotKey: static_cast<CHotKeyEdit*>(control)->SetHotKey(text.trimmed().toInt()); break;
    }
}

QString PageTitle(int templateId)
{
    return templateId == CSystemSetPage::Advanced ? "高级参数设置" : "基本参数设置";
}

} // namespace

CSystemSetPage::CSystemSetPage(int templateId, QWidget* parent)
    : CQXPropertyPageBase(templateId, PageTitle(templateId), parent)
{
    if (templateId == Advanced)
        BuildAdvanced();
    else
        BuildBasic();
    // Must follow the building: before it there would be no controls to find.
    LoadControls();
}

void CSystemSetPage::BuildBasic()
{
    // Two columns of groups, so that the sheet fits a short screen at a scale factor of 2.
    auto* layout = new QGridLayout(this);
    auto* pages = new QGroupBox("画面");
    auto* pageForm = new QFormLayout(pages);
    pageForm->addRow("多图(行*列)", Choices(SettingKey::MultiChartGrid, MultiChartChoices()));
    pageForm->addRow("自动换页(秒)", NumberEdit(SettingKey::AutoPageSeconds));
    pageForm->addRow("报表分析报表", Choices(SettingKey::ReportGridLines, GridLineChoices()));
    pageForm->addRow("报价分析报表", Choices(SettingKey::QuoteGridLines, GridLineChoices()));
    // Kept on the page, hidden, so that their settings are read and stored with the others.
    auto* hidden = new QWidget;
    auto* hiddenForm = new QFormLayout(hidden);
    hiddenForm->addRow("明细表报表", Choices(SettingKey::FinanceGridLines, GridLineChoices()));
    hiddenForm->addRow("窗口风格使用", Choices(SettingKey::WindowStyle, {"1,单窗口风格", "2,多窗口风格"}));
    // Hiding the container hides both combo boxes, yet they remain descendants of the page and can
    // still be found by number.
    hidden->hide();
    layout->addWidget(pages, 0, 0);
    layout->addWidget(hidden, 2, 0, 1, 2);

    auto* tips = new QGroupBox("提示");
    auto* tipForm = new QFormLayout(tips);
    tipForm->addRow("文本显示最大行数", NumberEdit(SettingKey::TipMaxLines));
    tipForm->addRow("自动显示等待(毫秒)", NumberEdit(SettingKey::TipDelay));
    layout->addWidget(tips, 1, 0);

    auto* hide = new QGroupBox("快速隐藏");
    auto* hideForm = new QFormLayout(hide);
    hideForm->addRow("激活热键", Bind(new CHotKeyEdit, SettingKey::HideHotKey));
    hideForm->addRow(Bind(new QCheckBox("隐藏时候显示提示"), SettingKey::PromptOnHide));
    layout->addWidget(hide, 0, 1);

    auto* closing = new QGroupBox("关闭主窗口时");
    auto* closeLayout = new QVBoxLayout(closing);
    closeLayout->addWidget(Bind(new QCheckBox("最小化到系统托盘"), SettingKey::CloseToTray));
    closeLayout->addWidget(Bind(new QCheckBox("显示提示"), SettingKey::PromptCloseMode));
    layout->addWidget(closing, 1, 1);
    // Row 3 is empty and takes the spare height, which keeps the groups together at the top.
    layout->setRowStretch(3, 1);
    for (QGroupBox* group : {pages, tips, hide, closing})
        layout->setAlignment(group, Qt::AlignTop);
}

void CSystemSetPage::BuildAdvanced()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow("多日线(天)", NumberEdit(SettingKey::MultiDayCount));
    auto* minutesLabel = new QLabel("多分钟线(分钟,5的倍数)");
    QLineEdit* minutes = NumberEdit(SettingKey::MultiMinuteCount);
    form->addRow(minutesLabel, minutes);
    // Label and edit are separate widgets of the form row, so each has to be hidden.
    minutesLabel->hide();
    minutes->hide();
    form->addRow("主力大单成交门限值(手)", NumberEdit(SettingKey::BigOrderThreshold));
    form->addRow("单服务器测试时间(秒)", NumberEdit(SettingKey::FastestSiteWait));
    layout->addLayout(form);
    layout->addWidget(Bind(new QCheckBox("关闭系统时候显示提示"), SettingKey::PromptOnExit));
    layout->addWidget(Bind(new QCheckBox("自动从本地盘读取数据"), SettingKey::ReadLocalData));
    layout->addWidget(
        Bind(new QCheckBox("系统登录连接后自动更新:系统板块/除权数据/财务数据"), SettingKey::UpdateAfterLogin));
    // Building each pair from its arguments turns both texts into plain character pointers, so the
    // two elements have one type despite their different lengths. The boxes are disabled and
    // hidden, but still take part in loading and storing.
    for (auto [key, text] : {std::pair{SettingKey::PlainStatusBar, "状态栏使用Windows标准风格"},
                             std::pair{SettingKey::MultiTrendIgnoresGrid, "多分时组图中，不使用多图组合"}}) {
        QCheckBox* check = Bind(new QCheckBox(text), key);
        check->setEnabled(false);
        check->hide();
        layout->addWidget(check);
    }
    layout->addStretch();
}

// Null when the key lies outside the control ranges or its control is on the other page. A control
// that is not null therefore proves that KindOf has a value, and the callers dereference it
// without a further test.
QWidget* CSystemSetPage::ControlOf(const SettingItem& setting) const
{
    return KindOf(setting.key) ? FindControl(this, setting.key) : nullptr;
}

void CSystemSetPage::LoadControls()
{
    QWidget* focus = nullptr;
    ForEachValueSetting([&](SettingItem& setting) {
        if (QWidget* control = ControlOf(setting)) {
            WriteControl(control, *KindOf(setting.key), setting.text);
            if (m_focusKey != 0 && setting.key == m_focusKey)
                focus = control;
        }
    });
    // The focus moves only after the whole pass, when all the controls hold their texts.
    if (focus)
        focus->setFocus();
}

void CSystemSetPage::ValidateNumbers()
{
    for (const NumberRule& rule : kNumberRules) {
        // The rules cover both pages, so an edit that belongs to the other page is not found here
        // and its rule is skipped.
        auto* edit = FindControl<QLineEdit>(this, int(rule.key));
        if (!edit)
            continue;
        bool number = false;
        const qlonglong value = edit->text().trimmed().toLongLong(&number);
        // Empty or unreadable text fails like a number out of range. For the tip delay, "50" and
        // "70000" both become "800", while "100" stays.
        if (!number || value < rule.minimum || value > kMaximumNumber)
            edit->setText(rule.fallback);
    }
}

void CSystemSetPage::OnOK()
{
    // Has to come before the loop, which reads the corrected texts out of the edits.
    ValidateNumbers();
    ForEachValueSetting([&](SettingItem& setting) {
        QWidget* control = ControlOf(setting);
        if (!control)
            return;
        QString text = ReadControl(control, *KindOf(setting.key));
        // Text that is no number, such as "2*2", gives 0 here; the number is used only for the
        // keys tested below, and other settings keep their text.
        const int number = text.trimmed().toInt();
        if (setting.key == int(SettingKey::MultiMinuteCount) && number % 5 != 0)
            text = QString::number(number / 5);
        if (setting.key == int(SettingKey::MultiDayCount))
            WriteProfileInt("多日线天数", "多日线天数", number);
        // The application profile is "SollenStar.ini" of the settings folder.
        if (setting.key == int(SettingKey::FastestSiteWait))
            WriteProfileInt("通讯测试时间", "自动连接测试最长等待时间", number);
        // The setting is a reference into the shared table, so this changes the live value; the
        // next call stores the same text in the template.
        setting.text = text;
        WriteSettingToTemplate(setting, SettingRecord::Option, text);
    });
    // Sent once after the loop, so that whoever reacts finds all the settings already updated.
    GetPublicData()->NotifyAppearanceChanged();
}

void CSystemSetPage::OnCancel()
{
    // Nothing is copied from the controls, so the table keeps the values it had; the notification
    // goes out all the same.
    GetPublicData()->NotifyAppearanceChanged();
}

} // namespace kav
