#pragma once

#include "comm/export.h"

#include "comm/info/info_protocol.h"

#include <vector>

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// The answer table of one function of the information service. Columns are counted as the answer has them;
/// `ColumnOf` finds a declared one.
class InfoServiceTable {
public:
    InfoServiceTable(int function, QStringList declaredColumns);

    /// False, with an error text, unless the answer is this function's and has every declared column. A refused
    /// answer leaves the table not valid; the rows of an earlier one stay until a good shape replaces them.
    bool Parse(const InfoBodyHead& head, const QString& text);
    void Clear()
    {
        m_valid = false;
        m_rows.clear();
    }

    /// Whether the last answer had a row.
    bool IsValid() const { return m_valid; }
    int GetFunctionNumber() const { return m_function; }
    int GetErrorNumber() const { return m_errorNumber; }
    const QString& GetErrorText() const { return m_errorText; }

    /// Both give -1 while the table is not valid.
    int GetRowCount() const { return IsValid() ? int(m_rows.size()) : -1; }
    int GetColumnCount() const { return IsValid() ? int(m_rows.front().size()) : -1; }
    int ColumnOf(int declaredColumn) const { return m_columnIndex.value(declaredColumn, -1); }

    /// These are empty outside the table and while it is not valid.
    QString GetCell(int row, int column) const { return GetRowValues(row).value(column); }
    QStringList GetRowValues(int row) const { return IsValid() ? m_rows.value(row) : QStringList(); }
    QStringList GetColumnValues(int column) const;

    // The second declared column holds codes in which a child's is its parent's and one byte more. Both find nothing
    // while the table is not valid.
    std::vector<int> FindRowsByLength(int bytes) const;
    std::vector<int> FindChildRows(const QString& parentCode) const;

private:
    bool Refuse(const QString& text, int number = 0);
    QByteArray CodeOf(int row) const;

    int m_function;
    QStringList m_declared;
    bool m_valid = false;
    QList<int> m_columnIndex;
    QList<QStringList> m_rows;
    int m_errorNumber = 0;
    QString m_errorText;
};

} // namespace kav
KAV_COMM_END_EXPORTS
