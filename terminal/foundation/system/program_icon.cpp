#include "foundation/system/program_icon.h"

#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/paths.h"
#include <QFile>
#include <map>
#include <variant>

namespace kav {

namespace {

constexpr int kGroupIconType = 14;
constexpr int kIconImageType = 3;
constexpr int kMainIconId = 10111;
constexpr quint32 kSubdirectoryBit = 0x80000000;
constexpr int kIconHeadSize = 6;
constexpr int kGroupEntrySize = 14;
constexpr int kFileEntrySize = 16;
constexpr int kDescriptionSize = 12; // what both kinds of entry begin with; it ends with the image's size

/// Where the parts of the main icon lie in the program file.
struct MainIcon {
    struct Image {
        qsizetype entry;
        qsizetype data;
        qsizetype size;
    };
    qsizetype head = 0;
    std::vector<Image> images;
};

/// The entries of one resource directory: identifier to offset within the section.
std::map<int, quint32> ReadDirectory(ByteReader section, quint32 offset)
{
    const int named = section.Seek(offset).Skip(12).U16();
    const int numbered = section.U16();
    std::map<int, quint32> entries;
    for (ByteReader entry : section.Skip(named * 8).Records(numbered, 8))
        entries.emplace(entry.U16(), entry.At(4).U32() & ~kSubdirectoryBit);
    return entries;
}

std::variant<MainIcon, IconResult> FindMainIcon(const QByteArray& program)
{
    ByteReader file(program);
    const qsizetype name = program.indexOf(".rsrc");
    const qint64 address = file.At(name + 12).U32();
    const qint64 start = file.At(name + 20).U32();
    if (name < 0 || start == 0 || start >= program.size())
        return IconResult::NoResourceSection;
    const ByteReader section(file.All().sliced(start));
    const auto types = ReadDirectory(section, 0);
    if (!types.contains(kGroupIconType))
        return IconResult::NoGroupIcons;
    if (!types.contains(kIconImageType))
        return IconResult::NoIconImages;
    const auto groups = ReadDirectory(section, types.at(kGroupIconType));
    const auto images = ReadDirectory(section, types.at(kIconImageType));
    if (!groups.contains(kMainIconId))
        return IconResult::NoMainIcon;
    const auto dataOf = [&](qint64 languages) {
        return start + section.At(section.At(languages + 20).U32()).U32() - address;
    };

    MainIcon icon{.head = dataOf(groups.at(kMainIconId))};
    for (int count = file.Seek(icon.head).Skip(4).U16(); count > 0 && file.Ok(); --count) {
        const qsizetype entry = file.Position();
        const qsizetype size = file.Skip(kDescriptionSize - 4).U32();
        const auto image = images.find(file.U16());
        if (image == images.end() || !file.At(dataOf(image->second)).Skip(size).Ok())
            return IconResult::NoIconImages;
        icon.images.push_back({entry, dataOf(image->second), size});
    }
    static_assert(kGroupEntrySize == kDescriptionSize + 2);
    if (!file.Ok())
        return IconResult::NoMainIcon;
    return icon;
}

} // namespace

bool ExportProgramIcon(const QString& iconPath, const QString& programPath)
{
    const QByteArray program = ReadFile(programPath).ValueOr({});
    const auto found = FindMainIcon(program);
    const MainIcon* icon = std::get_if<MainIcon>(&found);
    if (!icon)
        return false;
    ByteWriter out;
    out.Bytes(program.sliced(icon->head, kIconHeadSize));
    qsizetype offset = kIconHeadSize + kFileEntrySize * std::ssize(icon->images);
    for (const MainIcon::Image& image : icon->images) {
        out.Bytes(program.sliced(image.entry, kDescriptionSize)).U32(offset);
        offset += image.size;
    }
    if (offset > kDefaultReadLimit)
        return false;
    for (const MainIcon::Image& image : icon->images)
        out.Bytes(program.sliced(image.data, image.size));
    return SaveFile(iconPath, out.Data()).Ok();
}

bool ExportIconImage(const QString& iconPath, QByteArrayView png, int side)
{
    ByteWriter out;
    out.U16(0)
        .U16(1)
        .U16(1)
        .U8(side)
        .U8(side)
        .Zeros(2)
        .U16(1)
        .U16(32)
        .U32(png.size())
        .U32(kIconHeadSize + kFileEntrySize);
    return !png.isEmpty() && SaveFile(iconPath, out.Bytes(png).Data()).Ok();
}

IconResult ReplaceProgramIcon(const QString& programPath, const QString& iconPath)
{
    if (programPath.isEmpty() || iconPath.isEmpty())
        return IconResult::MissingPath;
    Result<QByteArray> program = ReadFile(programPath);
    if (!program || !QFile(ResolvePath(programPath)).open(QIODevice::ReadWrite))
        return IconResult::ProgramNotWritable;
    const auto found = FindMainIcon(*program);
    if (const IconResult* failure = std::get_if<IconResult>(&found))
        return *failure;
    const MainIcon& icon = std::get<MainIcon>(found);
    const Result<QByteArray> source = ReadFile(iconPath);
    if (!source)
        return IconResult::IconNotReadable;

    ByteReader in(*source);
    if (in.Skip(2).U16() != ByteReader(*program).At(icon.head + 2).U16() || in.U16() != icon.images.size())
        return IconResult::ImageCountDiffers;
    const RecordRange entries = in.Records(std::ssize(icon.images), kFileEntrySize);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype size = entries[i].At(kDescriptionSize - 4).U32();
        if (size > icon.images[i].size)
            return IconResult::ImageTooLarge;
        const QByteArrayView image = in.Bytes(size);
        program->replace(icon.images[i].entry, kDescriptionSize, entries[i].Bytes(kDescriptionSize));
        program->replace(icon.images[i].data, image.size(), image);
    }
    if (!in.Ok())
        return IconResult::IconNotReadable;
    return SaveFile(programPath, *program) ? IconResult::Replaced : IconResult::ProgramNotWritable;
}

} // namespace kav
