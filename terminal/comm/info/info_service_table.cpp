/*
 * Checks an answer of the information service against the columns its caller declared, and keeps
 * its rows for lookup. `Parse` either refuses with a text and a number, or fills the rows and maps
 * each declared column to its place in the answer. The finders read codes through that map, so
 * they depend on an earlier successful `Parse`.
 */
#include "comm/info/info_service_table.h"

#include "platform/numbers.h"

namespace kav {
namespace {

constexpr int kCountItems = 2;
constexpr int kErrorNumberItem = 4;
constexpr int kErrorTextItem = 5;
constexpr int kCodeColumn = 1;

} // namespace

InfoServiceTable::InfoServiceTable(int function, QStringList declaredColumns)
    : m_function(function), m_declared(std::move(declaredColumns))
{}

bool InfoServiceTable::Parse(const InfoBodyHead& head, const QString& text)
{
    m_valid = false;
    m_errorNumber = 0;
    m_errorText.clear();
    if (head.function != m_function)
        return Refuse("无效,或者功能号错误!!");

    const QStringList items = SplitByText(text, kInfoSeparator);
    const QString incomplete = QString("%1 待解析的数据不完整!!").arg(m_function);
    // Fewer than two pieces cannot be a table, so the piece itself is the message, with the head's
    // error number.
    if (items.size() < kCountItems)
        return Refuse(items.value(0).isEmpty() ? incomplete : items[0], head.error);
    if (head.error != 0) {
        // An error table has the columns "error_no" and "error_info" and one row; a shorter one says no more.
        return items.size() > kErrorTextItem ? Refuse(items[kErrorTextItem], LeadingInt(items[kErrorNumberItem]))
                                             : Refuse(incomplete, head.error);
    }

    const qint64 columns = LeadingInt(items[0]);
    const qint64 rows = LeadingInt(items[1]);
    // The two counts, one line of names and the rows: 3 columns and 2 rows make 3 * 3 + 2 = 11
    // items.
    if (items.size() != columns * (rows + 1) + kCountItems)
        return Refuse("数据分解完成,传回数据个数和行列不匹配");

    m_rows.clear();
    m_columnIndex.fill(-1, m_declared.size());
    qsizetype matches = 0;
    for (qint64 column = 0; column < columns; ++column) {
        // A negative row count leaves names that the text does not have: they match nothing.
        const QString name = items.value(kCountItems + column);
        if (name.isEmpty())
            continue;
        for (int declared = 0; declared < m_declared.size(); ++declared) {
            if (m_declared[declared].compare(name, Qt::CaseInsensitive) == 0) {
                m_columnIndex[declared] = int(column);
                ++matches;
                break;
            }
        }
    }
    // A column name that comes twice pushes the count over the declared number; a name declared
    // twice leaves its second place at -1. Both are refused, while extra columns in the answer are
    // not.
    if (matches != m_declared.size() || m_columnIndex.contains(-1))
        return Refuse("返回表结构,和内部存储表格不匹配");

    if (columns >= 1 && rows >= 1) {
        for (qint64 first = kCountItems + columns; first < items.size(); first += columns)
            m_rows.append(items.sliced(first, columns));
    }
    // A table with the right columns but no row is accepted, yet does not count as valid.
    m_valid = rows >= 1 && !m_rows.empty();
    return true;
}

QStringList InfoServiceTable::GetColumnValues(int column) const
{
    QStringList values;
    if (!IsValid())
        return values;
    for (const QStringList& row : m_rows) {
        if (column >= 0 && column < row.size())
            values.append(row[column]);
    }
    return values;
}

std::vector<int> InfoServiceTable::FindRowsByLength(int bytes) const
{
    std::vector<int> found;
    for (int row = 0; IsValid() && row < m_rows.size(); ++row) {
        if (CodeOf(row).size() == bytes)
            found.push_back(row);
    }
    return found;
}

std::vector<int> InfoServiceTable::FindChildRows(const QString& parentCode) const
{
    // Lengths count GBK bytes: for the parent "A1" the code "A12" is found, but "A123" and "B12"
    // are not. An empty parent finds nothing.
    const QByteArray prefix = ToGbk(parentCode);
    std::vector<int> found = FindRowsByLength(int(prefix.size()) + 1);
    std::erase_if(found, [&](int row) { return prefix.isEmpty() || !CodeOf(row).startsWith(prefix); });
    return found;
}

bool InfoServiceTable::Refuse(const QString& text, int number)
{
    m_errorText = text;
    m_errorNumber = number;
    return false;
}

QByteArray InfoServiceTable::CodeOf(int row) const
{
    return ToGbk(GetCell(row, ColumnOf(kCodeColumn)));
}

} // namespace kav
