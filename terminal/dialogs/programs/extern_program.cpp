#include "dialogs/programs/extern_program.h"

#include "drawbase/settings/scheme_templates.h"
#include "formula/records/text_helpers.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/system/process_manager.h"
#include "platform/ini.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace kav {
namespace {

QString Section()
{
    return GetTemplateFileName(TemplateKind::ExternalPrograms);
}

IniFile Profile()
{
    return IniFile(GetAppProfilePath());
}

QString OrNoValue(const QString& text)
{
    return text.isEmpty() ? QString(kNoneText) : text;
}

bool IsSet(const QString& text)
{
    return !text.isEmpty() && text != kNoneText;
}

} // namespace

void ExternProgramItem::InitDefault()
{
    *this = {};
    Normalize();
}

void ExternProgramItem::Normalize()
{
    if (title.isEmpty())
        title = kUntitled;
    commandLine = OrNoValue(commandLine);
    parameters = OrNoValue(parameters);
    identifier = OrNoValue(identifier);
    if (startFolder.isEmpty()) {
        const QString path = QDir::fromNativeSeparators(commandLine);
        const int slash = path.lastIndexOf('/');
        if (IsSet(commandLine) && QDir::isAbsolutePath(path) && slash >= 0)
            startFolder = QDir::toNativeSeparators(path.left(slash + 1));
        else
            startFolder = kNoneText;
    }
}

bool ExternProgramItem::IsComplete() const
{
    return IsSet(title) && IsSet(commandLine);
}

bool ExternProgramItem::IsLibrary() const
{
    return commandLine.size() >= 5 && commandLine.endsWith(".dll", Qt::CaseInsensitive);
}

void ExternProgramItem::UpdateKindFlags()
{
    flags = IsLibrary() ? flags & ~Program : flags | Program;
}

QString ExternProgramItem::ToText() const
{
    return QString("%1;%2;%3;%4;%5;%6").arg(title, commandLine, parameters, identifier, startFolder).arg(flags);
}

bool ExternProgramItem::FromText(const QString& text)
{
    // The stored form has no empty field: every text is written at least as "无".
    const QStringList fields = SplitText(text, ";");
    if (fields.size() < 2)
        return false;
    ExternProgramItem item;
    QString* texts[] = {&item.title, &item.commandLine, &item.parameters, &item.identifier, &item.startFolder};
    for (int index = 0; index < 5 && index < fields.size(); ++index)
        *texts[index] = fields[index];
    if (fields.size() > 5)
        item.flags = fields[5].trimmed().toInt();
    *this = item;
    return true;
}

bool IsStorableField(const QString& text)
{
    return !text.contains(';') && !text.contains('\n') && !text.contains('\r');
}

bool IsStorable(const ExternProgramItem& item)
{
    return IsStorableField(item.title) && IsStorableField(item.commandLine) && IsStorableField(item.parameters) &&
           IsStorableField(item.identifier) && IsStorableField(item.startFolder);
}

bool LoadExternPrograms(ExternProgramItem& item, const QString& key)
{
    const QString stored = key == QString::number(Command::PlaceOrder) ? QString(kTradingProgramKey) : key;
    return item.FromText(Profile().String(Section(), stored));
}

QString ReadExternProgram(const QString& key, ExternProgramItem& item)
{
    return LoadExternPrograms(item, key) ? item.title : QString();
}

QString ReadExternProgramById(int id, ExternProgramItem& item)
{
    if (id < Command::FirstExternProgram || id > Command::LastExternProgram)
        return {};
    return ReadExternProgram(QString::number(id), item);
}

bool WriteExternProgram(int id, ExternProgramItem item)
{
    QString key;
    if (id == Command::PlaceOrder)
        key = kTradingProgramKey;
    else if (id >= Command::FirstExternProgram && id <= Command::LastExternProgram)
        key = QString::number(id);
    item.Normalize();
    if (key.isEmpty() || !IsStorable(item))
        return false;
    return Profile().Set(Section(), key, item.ToText());
}

std::vector<ExternProgramItem> ReadExternPrograms()
{
    std::vector<ExternProgramItem> items;
    for (const IniDocument::Entry& entry : Profile().Entries(Section())) {
        ExternProgramItem item;
        if (item.FromText(entry.value) && !item.title.isEmpty())
            items.push_back(item);
    }
    return items;
}

bool WriteExternPrograms(const std::vector<ExternProgramItem>& items)
{
    const auto store = [&](IniDocument& file) {
        file.ClearSection(Section());
        for (ExternProgramItem item : items) {
            item.Normalize();
            if (item.IsComplete() && IsStorable(item))
                file.Set(Section(), item.title, item.ToText());
        }
    };
    return Profile().Edit(store).Ok();
}

bool WriteExternProgramUnderTitle(ExternProgramItem item)
{
    item.Normalize();
    if (!IsStorable(item))
        return false;
    return Profile().Set(Section(), item.title, item.IsComplete() ? item.ToText() : QString());
}

std::vector<ExternProgramItem> ListMenuPrograms()
{
    std::vector<ExternProgramItem> items = ReadExternPrograms();
    std::erase_if(items, [](const ExternProgramItem& item) { return (item.flags & ExternProgramItem::Trading) != 0; });
    return items;
}

int CountExternProgramKeys()
{
    return int(Profile().Keys(Section()).size());
}

std::vector<ExternProgramMenuItem> BuildExternProgramMenu()
{
    std::vector<ExternProgramMenuItem> menu;
    for (int command = Command::FirstExternProgram; command <= Command::LastExternProgramInMenu; ++command) {
        ExternProgramItem item;
        const QString title = ReadExternProgramById(command, item);
        if (!title.isEmpty() && !(item.flags & ExternProgramItem::Trading))
            menu.push_back({command, title});
    }
    return menu;
}

bool RunExternProgram(const ExternProgramItem& item)
{
    if (!IsSet(item.commandLine))
        return false;
    const QString program = QDir::fromNativeSeparators(item.commandLine);
    const QStringList arguments = IsSet(item.parameters) ? QProcess::splitCommand(item.parameters) : QStringList();
    // An interface library is asked through its GetOutData, with the identifier as the number of the request.
    if (item.IsLibrary())
        return RunExternalProgram(program, arguments, {}, IsSet(item.identifier) ? item.identifier : QString()) != 0;
    QString folder = IsSet(item.startFolder) ? QDir::fromNativeSeparators(item.startFolder) : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QFileInfo(program).absolutePath();
    // A copy that runs already is brought forward rather than started again.
    return RunExternalProgram(program, arguments, folder) > 32;
}

} // namespace kav
