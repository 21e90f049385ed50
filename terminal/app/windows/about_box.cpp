#include "app/windows/about_box.h"

#include "foundation/settings/data_paths.h"
#include "platform/ini.h"
#include "platform/version.h"
#include "uikit/support/control_id.h"

#include <QBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kav {
namespace {

constexpr int kAboutDialogId = 10297;
constexpr int kVersionId = 10440;
constexpr int kOkId = 10437;
constexpr int kLogoSize = 64;
constexpr int kMargin = 16;

} // namespace

CHelpAbout::CHelpAbout(QWidget* parent) : CWekBaseDialog(kAboutDialogId, parent)
{
    const IniFile settings(GetSettingFile("Kavfrom.ini"));
    const QString name = settings.String("system", "sysname");
    const QString version = settings.String("system", "sysver");
    setWindowTitle(name.isEmpty() ? "关于" : name);

    auto* logo = new QLabel;
    logo->setPixmap(QIcon(":/kav/kavlo.svg").pixmap(kLogoSize));
    auto* shown = SetControlId(new QLineEdit(version.isEmpty() ? ProductVersion() : version), kVersionId);
    shown->setReadOnly(true);
    QPushButton* ok = SetControlId(CreateOkButton(), kOkId);

    auto* text = new QVBoxLayout;
    text->addWidget(new QLabel("<b>Kavlo行情终端</b>"));
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(new QLabel("版本"));
    versionRow->addWidget(shown, 1);
    text->addLayout(versionRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    text->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(QMargins() + kMargin);
    layout->setSpacing(kMargin);
    layout->addWidget(logo, 0, Qt::AlignTop);
    layout->addLayout(text);
    ok->setFocus();
}

} // namespace kav
