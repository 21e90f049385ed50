/*
 * Converts text and paths for the updater: Base64, month names, loosely written dates, and folder
 * paths that are completed, split or created. The functions keep no state between calls. Those
 * that look for folders resolve the path first, but the parts they return are cut from the path as
 * it was given.
 */
#include "updater/text_helpers.h"

#include "platform/paths.h"
#include "updater/download/down_object.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <tuple>
#include <vector>

namespace kav {

namespace {

constexpr int kMostNumbers = 6;
constexpr int kLongestNumber = 7;
constexpr int kEarliestYear = 1971;

} // namespace

QByteArray Base64Encode(QByteArrayView bytes)
{
    return bytes.toByteArray().toBase64();
}

int MonthFromName(const QString& text)
{
    static constexpr std::array<const char*, 12> kMonths{"jan", "feb", "mar", "apr", "may", "jun",
                                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    if (text.isEmpty())
        return 13;
    for (std::size_t month = 0; month < kMonths.size(); ++month) {
        if (text.compare(kMonths[month], Qt::CaseInsensitive) == 0)
            return int(month) + 1;
    }
    return -1;
}

ParsedDateTime ParseDateTimeText(const QString& text)
{
    std::vector<int> numbers;
    QString run;
    const auto endRun = [&] {
        if (!run.isEmpty())
            numbers.push_back(run.toInt());
        run.clear();
    };
    // Any character but an ASCII digit ends a number, and so does a seventh digit: "20121017"
    // gives 2012101 and 7.
    for (const QChar c : text) {
        if (std::ssize(numbers) == kMostNumbers)
            break;
        if (c.isDigit() && c.unicode() < 128) {
            run += c;
            if (run.size() == kLongestNumber)
                endRun();
        } else {
            endRun();
        }
    }
    if (std::ssize(numbers) < kMostNumbers)
        endRun();
    const bool six = std::ssize(numbers) == kMostNumbers;
    // One kind of separator has to occur twice, so "2012-10-17" passes and "2012-10/17" does not.
    if (numbers.size() < 3 || !(text.count('-') >= 2 || text.count('/') >= 2 || text.count(':') >= 2))
        return {};
    // Numbers that were not found become 0, so all six can be read below. The flag for six was
    // taken before this, as the size no longer tells.
    numbers.resize(kMostNumbers, 0);
    const auto validTime = [](int hour, int minute, int second) {
        return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    };
    int year = numbers[0], month = numbers[1], day = numbers[2];
    int hour = numbers[3], minute = numbers[4], second = numbers[5];
    const bool validDate = year >= 1000 && year <= 9998 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
    DateTimeKind kind = DateTimeKind::None;
    // A bad or incomplete time does not spoil a good date: "2012-10-17 25:00:00" gives the date
    // alone, at midnight.
    if (validDate)
        kind = six && validTime(hour, minute, second) ? DateTimeKind::DateAndTime : DateTimeKind::Date;
    // Three small numbers are a time, as 8, 2 and 4 from "08:02:04". A valid date has a year of at
    // least 1000, which is no hour, so it is not overridden here.
    if (validTime(year, month, day)) {
        std::tie(hour, minute, second) = std::tuple(year, month, day);
        year = month = day = 0;
        kind = DateTimeKind::Time;
    }
    if (kind == DateTimeKind::None)
        return {};
    if (kind == DateTimeKind::Date)
        hour = minute = second = 0;
    year = std::max(year, kEarliestYear);
    month = std::max(month, 1);
    day = std::max(day, 1);
    return {QDateTime(QDate(year, month, day), QTime(hour, minute, second)), kind};
}

QString EnsureTrailingSeparator(const QString& path, QChar separator)
{
    const QString ended = path.isEmpty() || path.back() != separator ? path + separator : path;
    return MakeSafePathPart(ended, false);
}

bool CreateFolderLevels(const QString& path)
{
    // The search starts at 1 to skip a leading separator. For "a/b/c.txt" it makes "a" and then
    // "a/b", parents first because mkdir makes a single level, and leaves "c.txt" alone.
    for (qsizetype at = path.indexOf('/', 1); at >= 0; at = path.indexOf('/', at + 1)) {
        const QString level = path.left(at);
        if (!QFileInfo(ResolvePath(level)).isDir() && !QDir().mkdir(ResolvePath(level)))
            return false;
    }
    return true;
}

PathParts SplitPathParts(const QString& path)
{
    const QChar separator = path.contains('/') ? '/' : '\\';
    if (QFileInfo(ResolvePath(path)).isDir())
        return {EnsureTrailingSeparator(path, separator), {}, {}};
    // Without a separator lastIndexOf gives -1, so the cut is 0: the folder is empty and the name
    // is the whole path.
    const qsizetype cut = path.lastIndexOf(separator) + 1;
    const QString name = path.mid(cut);
    const qsizetype dot = name.lastIndexOf('.');
    return {path.left(cut), name, dot < 0 ? QString() : name.mid(dot + 1)};
}

} // namespace kav
