/*
 * Turns the service's list of columns into the left-hand page and a section of the tree's ini
 * file. `PrepareInfoTreeDownload` puts the waiting text on an existing page and forms the request
 * with the check value stored for it. From the answer, `BuildInfoTreePages` makes items, saves
 * their lines, fills the entry, body and main templates from the inside out and writes the page.
 * The check value is stored last, for the next request to read. The line of an `InfoServiceItem`
 * serves both outputs: the ini file holds it, and the page is filled from its split fields.
 */
#include "comm/info/info_tree.h"

#include "comm/dispatch/init_requests.h"
#include "foundation/blocks/user_folder.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/damaged_files.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/ini.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace kav {
namespace {

constexpr char kListTemplate[] = "2,1,\r\nvc_account,l_sum_tb,\r\n%s,%d,\r\n";
constexpr char kFieldSeparator = '|';
constexpr int kSubItemFields = 7;

// The page's own templates, for a folder that has none.
constexpr char kMainTemplate[] =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"><title>资讯</title>\r\n"
    "<style>body{background:#000;color:#c0c0c0;font-size:12px;margin:4px}"
    "a{display:block;padding:2px 4px;text-decoration:none}</style></head>\r\n"
    "<body>@@@Body@@@</body></html>\r\n";
constexpr char kBodyTemplate[] = "@@@Body@@@";
// Neither this nor the link template below has the marker pair that `MarkedPart` looks for, so
// each is used whole.
constexpr char kItemTemplate[] = "<div id=\"@@@Key@@@\">@@@SubItem@@@</div>\r\n";
constexpr char kSubItemTemplate[] =
    "<a href=\"@@@LinkURL@@@\" style=\"color:@@@FontColor@@@\" data-show-type=\"@@@ShowType@@@\" "
    "data-show-title=\"@@@ShowTitle@@@\" data-reservation=\"@@@Reservation@@@\" "
    "data-config=\"@@@ENC_Link_Config@@@\">@@@SubItemID@@@</a>";

/// The columns of the list, in the order of `InfoServiceItem`'s line.
enum ListColumn { Number, Name, Color, Title, Site, ViewType, Link, Reservation, ColumnCount };
constexpr const char* kColumns[ColumnCount] = {"l_service_no",    "vc_service_name", "l_color", "l_title",
                                               "vc_service_site", "c_view_type",     "vc_link", "l_reservation_no"};

QString ReadTemplateText(const QString& name, const char* fallback)
{
    // Templates on disk are GBK text. The fallback serves only when the file cannot be read, so an
    // empty file gives an empty template.
    const Result<QByteArray> text = ReadFile(GetDataPath(DataPathKind::CurrentInfoData) + name);
    return text ? FromGbk(*text) : QString(fallback);
}

/// The part between two markers, or the whole text when it is not marked.
QString MarkedPart(const QString& text, const QString& marker)
{
    // With the marker "@@@Item@@@", the text "x@@@Item@@@abc@@@Item@@@y" gives "abc"; a single
    // marker leaves the text as it is.
    const qsizetype first = text.indexOf(marker);
    const qsizetype second = first < 0 ? -1 : text.indexOf(marker, first + marker.size());
    return second < 0 ? text : text.mid(first + marker.size(), second - first - marker.size());
}

bool WriteTextFile(const QString& text, const QString& path)
{
    MakeFolder(QFileInfo(path).path());
    return SaveFile(path, ToGbk(text)).Ok();
}

QString OrDefault(const QString& value, const char* fallback)
{
    return value.isEmpty() ? QString(fallback) : value;
}

/// Only web pages, or nothing.
QString SafeLink(const QString& link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty() ? url.toString()
                                                                                             : "about:blank";
}

QString ColorText(const QString& value)
{
    bool ok = false;
    const qint64 color = value.trimmed().toLongLong(&ok);
    // The mask keeps the low 24 bits, so six digits are enough: 255 gives "0000FF" and -1 gives
    // "FFFFFF". A value that is no number gives an empty text, which `FillSubItem` shows as black.
    return ok ? QString::number(color & 0xFFFFFF, 16).toUpper().rightJustified(6, '0') : QString();
}

// The fields are taken by their place in `InfoServiceItem::ToLine`: 2 is the colour, 3 the view
// type, 4 the reservation, 5 the link and 6 the title flag. The caller makes sure that there are
// seven.
QString FillSubItem(QString text, const QStringList& fields)
{
    const QString fontColor = fields[2].isEmpty() || fields[2] == "0" ? "#000000" : '#' + fields[2];
    const QString values[] = {OrDefault(fields[3], "1"), OrDefault(fields[4], "0"),
                              fields[5].isEmpty() ? "about:blank" : SafeLink(fields[5]), OrDefault(fields[6], "1")};
    // The settings are joined before any HTML escaping and go into the page as hex of their GBK
    // bytes, so a quote in a name cannot end the attribute. "12&" becomes "313226".
    const QString config =
        QStringList{fields[0], fields[1], fontColor, values[0], values[1], values[2], values[3]}.join('&');
    const std::pair<const char*, QString> keys[] = {
        {"@@@SubItemID@@@", fields[1]},
        {"@@@FontColor@@@", fontColor},
        {"@@@ShowType@@@", values[0]},
        {"@@@Reservation@@@", values[1]},
        {"@@@LinkURL@@@", values[2]},
        {"@@@ShowTitle@@@", values[3]},
        {"@@@ENC_Link_Config@@@", QString::fromLatin1(ToGbk(config).toHex())}};
    // Escaping keeps a quote or "<" in a value from ending the attribute or starting a tag.
    for (const auto& [key, value] : keys)
        text.replace(key, value.toHtmlEscaped());
    return text;
}

} // namespace

QString InfoServiceItem::ToLine() const
{
    return QStringList{number, name, color, viewType, reservation, link, titleFlag}.join(kFieldSeparator);
}

QString InfoTreePagePath()
{
    return GetDataPath(DataPathKind::CurrentInfoData) + "leftinfo.htm";
}

QByteArray PrepareInfoTreeDownload(quint32 owner)
{
    const QString page = InfoTreePagePath();
    // The page's path is the key under which `BuildInfoTreePages` stores the value; "0" is sent
    // when none is stored.
    const QString checkValue = GetProfileString(kLastUpdatedSection, page, "0");
    if (FileExists(page))
        WriteTextFile(kInfoTreeWaitingText, page);
    return FormatStringTableRequest({GetLoginUserName(), checkValue}, kListTemplate, owner, kInfoServiceListFunction);
}

std::vector<InfoServiceItem> ReadInfoServiceItems(const StringTableAnswer& table)
{
    std::vector<InfoServiceItem> items;
    // The number column sets the row count; another column that is missing or shorter gives empty
    // cells.
    const qsizetype rows = table.columns.value(kColumns[Number]).size();
    for (qsizetype row = 0; row < rows; ++row) {
        const auto cell = [&](ListColumn column) { return table.columns.value(kColumns[column]).value(row).trimmed(); };
        const InfoServiceItem item{.number = cell(Number),
                                   .name = cell(Name),
                                   .color = ColorText(cell(Color)),
                                   .viewType = cell(ViewType),
                                   .reservation = cell(Reservation),
                                   .link = cell(Link),
                                   .titleFlag = cell(Title)};
        // Seven fields make six separators; a name such as "A|B" would make seven and shift the
        // fields after it.
        if (item.ToLine().count(kFieldSeparator) == kSubItemFields - 1)
            items.push_back(item);
    }
    return items;
}

QString ExpandInfoItemTemplates(const std::vector<InfoServiceItem>& items, const QString& itemTemplate,
                                const QString& subItemTemplate)
{
    const QString itemPart = MarkedPart(itemTemplate, "@@@Item@@@");
    const QString subItemPart = MarkedPart(subItemTemplate, "@@@SubItem@@@");
    QString html;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const QStringList fields = items[index].ToLine().split(kFieldSeparator);
        QString entry = itemPart;
        // The index counts the kept items and matches the key that `BuildInfoTreePages` writes to
        // the ini file.
        entry.replace("@@@Key@@@", QString("KeyId%1").arg(index));
        entry.replace("@@@SubItem@@@", fields.size() >= kSubItemFields ? FillSubItem(subItemPart, fields) : QString());
        html += entry;
    }
    return html;
}

bool BuildInfoTreePages(const StringTableAnswer& table)
{
    const QString page = InfoTreePagePath();
    if (GetDataPath(DataPathKind::CurrentInfoData).isEmpty()) {
        return WriteTextFile(
            GetProfileString("KV_ZXINFO_HELP", "NO_ZIXUN_INFO", "您没有申请任何Vesna等级，无法浏览资讯内容。"), page);
    }
    // A table of fewer than two rows makes an empty page, as does one whose rows are all unusable.
    qsizetype rows = 0;
    for (const QStringList& column : table.columns)
        rows = std::max(rows, column.size());
    const std::vector<InfoServiceItem> items = rows < 2 ? std::vector<InfoServiceItem>() : ReadInfoServiceItems(table);
    if (items.empty())
        return WriteTextFile({}, page);

    // The page does not depend on the tree's file: a tree that could not be saved is named, and the page goes on.
    const IniFile tree(GetDataPath(DataPathKind::Setting) + "InfoTree.ini");
    if (const Status saved = tree.Edit([&](IniDocument& file) {
            // Entries of an earlier, longer list would otherwise stay behind the new ones.
            file.ClearSection(kInfoTreeSection);
            for (std::size_t index = 0; index < items.size(); ++index)
                file.Set(kInfoTreeSection, QString("KeyId%1").arg(index), items[index].ToLine());
        });
        !saved)
        ReportUnsavedFile(tree.Path(), saved.Reason());
    const QString entries = ExpandInfoItemTemplates(items, ReadTemplateText("Item.txt", kItemTemplate),
                                                    ReadTemplateText("SubItem.txt", kSubItemTemplate));
    // The body's own template holds the entries at its "@@@Body@@@"; without one the entries are the body.
    const QString body = ReadTemplateText("Body.txt", kBodyTemplate).replace("@@@Body@@@", entries);
    if (!WriteTextFile(ReadTemplateText("Main.txt", kMainTemplate).replace("@@@Body@@@", body), page))
        return false;
    // Stored only after the page is written: otherwise a failed write would make the next request
    // name a list that the page does not show.
    WriteProfileString(kLastUpdatedSection, page, table.columns.value("l_sum_tb").value(0, "0"));
    return true;
}

} // namespace kav
