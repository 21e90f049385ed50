#pragma once

#include "formula/export.h"

#include "formula/records/formula_kind.h"

#include <optional>
#include <vector>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

class ArchiveReader;
class ArchiveWriter;

enum class ConditionKind : quint8 {
    Greater = 0,
    Less,
    Equal,
    Between,
    CrossUp,
    CrossDown,
    CrossUpAfter,
    CrossDownAfter,
    LineTrue,
    Signals,
    LineTrueDated,
    None = 255,
};

/// A comparison on a line. Each parameter is a number or the name of another line.
struct Condition {
    ConditionKind kind = ConditionKind::None;
    QString first{};
    QString second{};

    friend bool operator==(const Condition&, const Condition&) = default;
};

QString ConditionText(const Condition& condition);
/// Empty outside 1 to 9; `index`, when given, receives the place in the list, 0 to 8, or -1.
QString PeriodName(int period, int* index = nullptr);

/// One condition on one formula, or on a basic-data item whose id is `line`.
struct CalcColumnItem {
    QString name{};
    qint32 type = std::numeric_limits<qint32>::min(); ///< the low byte is the `FormulaKind`
    qint16 period = 64;
    QString line{};
    Condition condition{};

    FormulaKind Kind() const { return FormulaKind(type & 0xFF); }
    /// Name, type, period, line and condition.
    void CopyFrom(const CalcColumnItem& other) { *this = other; }
    /// Reads the formula table: main thread only.
    QString GetDescription(const QString& prefix) const;

    friend bool operator==(const CalcColumnItem&, const CalcColumnItem&) = default;
};

struct CalcItemSet {
    QString name{};
    qint16 minLag = 0; ///< days
    qint16 maxLag = 0;
    qint16 extraWord = 0; ///< these two are only stored
    qint32 extraValue = 0;
    bool all = false; ///< every condition must hold, not just one
    std::vector<CalcColumnItem> items{};

    void DestroyItems() { items.clear(); }
    /// The name, both lags, the flag and a copy of every item, in order; the two stored-only fields stay as they are.
    void CopyFrom(const CalcItemSet& other);

    friend bool operator==(const CalcItemSet&, const CalcItemSet&) = default;
};

struct CalcItemGroup {
    QString name{};
    std::vector<CalcItemSet> sets{};

    void DestroyItems() { sets.clear(); }
    /// The name and a copy of every set, in order; nothing without another group.
    void CopyFrom(const CalcItemGroup* other);
    static std::optional<CalcItemGroup> Read(ArchiveReader& in);
    void Write(ArchiveWriter& out) const;

    friend bool operator==(const CalcItemGroup&, const CalcItemGroup&) = default;
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
