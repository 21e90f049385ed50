#pragma once

#include "login/velmir.h"

#include <QString>

#include <array>
#include <list>

namespace kav {

/// The adverts (list 1) and information items (list 2) that wait for the caller.
class InfoItemStore {
public:
    /// One item for each valid line: its id and texts, separated by '|'.
    void ParseGrid(int list, const QString& block);
    const Grid0Item* First(int list) const;
    bool Delete(int list, const Grid0Item* item);
    /// Of all items that the list has ever had.
    quint32 HighestId(int list) const { return IsList(list) ? m_highestIds[list - 1] : 0; }

private:
    struct StoredItem {
        std::array<QByteArray, 3> texts;
        Grid1Item face = {}; ///< points into the texts
    };

    static bool IsList(int list) { return list == 1 || list == 2; }
    /// Fills the item from the line; false when the line makes no valid item.
    static bool ParseItemLine(int list, const QString& line, StoredItem& item);

    std::array<std::list<StoredItem>, 2> m_lists;
    std::array<quint32, 2> m_highestIds = {};
};

} // namespace kav
