/*
 * Points the program folder at a temporary one and puts the previous one back at the end, so
 * nested objects must end in reverse order.
 */
#include "tests/support/temp_home.h"

#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace kav {

TempHome::TempHome() : m_previous(ProgramFolder())
{
    SetProgramFolder(m_folder.path());
}

TempHome::~TempHome()
{
    // Runs before the members are destroyed, so the temporary folder still exists at the switch.
    SetProgramFolder(m_previous);
}

QString TempHome::Path(const QString& relativePath) const
{
    return m_folder.path() + '/' + relativePath;
}

QString TempHome::Write(const QString& relativePath, QByteArrayView content) const
{
    const Status saved = SaveFile(Path(relativePath), content, {.flushToDisk = false});
    // A failed save fails the test but does not stop it; the path is returned anyway.
    EXPECT_TRUE(saved.Ok()) << qPrintable(saved.Reason());
    return Path(relativePath);
}

QString TempHome::WriteText(const QString& relativePath, const QString& text) const
{
    return Write(relativePath, ToGbk(text));
}

QByteArray TempHome::Read(const QString& relativePath) const
{
    return ReadFile(Path(relativePath)).ValueOr({});
}

QString TempHome::ReadText(const QString& relativePath) const
{
    return FromGbk(Read(relativePath));
}

} // namespace kav
