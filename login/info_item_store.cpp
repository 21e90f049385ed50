/*
 * Parses text blocks into two lists and hands out pointers to the entries. Each face points into
 * the byte arrays beside it, so the entries live in a std::list, whose nodes stay in place while
 * others come and go. A caller takes the front entry with First and gives the same pointer to
 * Delete.
 */
#include "login/info_item_store.h"

#include "platform/gbk.h"

#include <QStringList>

#include <cstdlib>

namespace kav {

void InfoItemStore::ParseGrid(int list, const QString& block)
{
    if (!IsList(list))
        return;
    std::list<StoredItem>& items = m_lists[list - 1];
    for (const QString& line : QString(block).replace('\r', '\n').split('\n', Qt::SkipEmptyParts)) {
        // Filled in place, because the face points into its own texts; a refused line takes the
        // entry out again.
        StoredItem& item = items.emplace_back();
        if (!ParseItemLine(list, line, item)) {
            items.pop_back();
            continue;
        }
        m_highestIds[list - 1] = std::max(m_highestIds[list - 1], quint32(item.face.id));
    }
}

bool InfoItemStore::ParseItemLine(int list, const QString& line, StoredItem& item)
{
    QStringList fields = line.split('|', Qt::SkipEmptyParts);
    // Empty fields are dropped by the split, so "7|Title|Text" arrives as three; this makes it 7,
    // Title, empty, Text.
    if (list == 2 && fields.size() == 3)
        fields.insert(2, QString());
    // Reads leading digits only: "12a" gives 12, and a field without digits gives 0, which is
    // refused below.
    const auto id = qint32(std::strtoll(fields.value(0).toLatin1().constData(), nullptr, 10));
    if (fields.size() != (list == 1 ? 3 : 4) || id == 0)
        return false;

    // Decoded after the split, so a '\1' can put a '|' inside a text without starting a new field.
    for (int at = 1; at < fields.size(); ++at)
        item.texts[at - 1] = ToGbk(fields[at].replace('\1', '|').replace('\3', "\r\n"));
    item.face = {{id, item.texts[0].constData(), item.texts[1].constData()}, item.texts[2].constData()};
    return true;
}

const Grid0Item* InfoItemStore::First(int list) const
{
    return IsList(list) && !m_lists[list - 1].empty() ? &m_lists[list - 1].front().face : nullptr;
}

bool InfoItemStore::Delete(int list, const Grid0Item* item)
{
    // Compares addresses, not contents; a pointer that matches no entry, null included, deletes
    // nothing and gives false.
    return IsList(list) &&
           m_lists[list - 1].remove_if([item](const StoredItem& stored) { return &stored.face == item; });
}

} // namespace kav
