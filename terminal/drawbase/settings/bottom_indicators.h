#pragma once

#include "drawbase/export.h"

#include <QString>
#include <QStringList>

#include <optional>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

struct CExpression;

/// The indicators of the sub-charts below a K-line, in the order in which they were added: the common indicators
/// (常用指标). Keyed by the formula's key text; only technical indicators are kept.
class IndexListMap {
public:
    bool Contains(const QString& key) const { return m_keys.contains(key); }
    /// Maps the key to the name at the end of the order; a key that is there already leaves its place first.
    void Set(const QString& key, const QString& name);
    /// Sets a key that is not there yet; false when it is.
    bool Append(const QString& key, const QString& name);
    bool Remove(const QString& key);
    void Clear();
    int Count() const { return static_cast<int>(m_keys.size()); }
    /// Empty outside the list.
    QString NameAt(int index) const;
    const QStringList& Names() const { return m_names; }
    const QStringList& Keys() const { return m_keys; }

private:
    QStringList m_keys;
    QStringList m_names;
};

/// The program-wide list: the technical formulas marked as common, in the order in which they were added. Those that
/// are not in it yet, as at start-up, are added in the order of the profile list of recently used sub-chart
/// indicators, then the others.
IndexListMap& GetIndexListMap();

namespace BottomIndexOp {
enum : char {
    Clear = 'd',        ///< empties the list; the formulas that stay common join it again
    ForgetRecent = '!', ///< removes the profile section of the recent list
    MarkRecent = '&',   ///< moves the formula's name to the end of the recent list
    Add = '+',          ///< marks a technical indicator as common and appends it
    Remove = '-',       ///< unmarks it and takes it out
};
} // namespace BottomIndexOp

/// 0 for BottomIndexOp::MarkRecent without a formula, else 1.
int EditBottomIndexList(CExpression* formula, char operation);
/// The formula name of the entry; empty outside the list.
QString GetBottomIndexName(int index);
/// The neighbour of the entry of that name, wrapping round; for an unknown name the last (forward) or the first.
QString GetAdjacentBottomIndexName(const QString& name, bool forward);

/// "日线分析" / "底部技术指标列表": names, each followed by ';', the most recently used last.
QStringList ReadRecentBottomIndicators();

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
