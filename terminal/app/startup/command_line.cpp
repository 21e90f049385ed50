#include "app/startup/command_line.h"

namespace kav {
namespace {

constexpr char kManagerModeWord[] = "QANTRO";
constexpr int kManagerModeWordPlaces = 2;

bool IsSwitch(const QString& argument)
{
    return argument.startsWith('-') || (argument.lastIndexOf('/') == 0 && !argument.contains('.'));
}

} // namespace

CommandLine CommandLine::Parse(const QStringList& arguments)
{
    CommandLine line;
    QStringList words;
    for (const QString& argument : arguments) {
        if (IsSwitch(argument))
            words += argument.mid(1);
        else if (line.pageFile.isEmpty())
            line.pageFile = argument;
    }
    line.managerMode = words.mid(0, kManagerModeWordPlaces).contains(kManagerModeWord, Qt::CaseInsensitive);
    return line;
}

} // namespace kav
