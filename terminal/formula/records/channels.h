#pragma once

#include "formula/export.h"

#include "formula/records/formula_kind.h"
#include "foundation/pages/drag_data.h"

#include <QStringList>

#include <optional>
#include <vector>

KAV_FORMULA_BEGIN_EXPORTS
class QObject;

// The channels by which windows hand each other stocks, pages and formulas. A receiver is a QObject that also derives
// from the channel's interface; any other target, or none, ignores the call.
//
// The data queries of the third channel, "Compile Data", are `FormulaDataProvider` (data/data_source.h).
namespace kav {

struct CExpression;

/// One indicator of an indicator combination.
struct TechUnionItem {
    QString name{};
    QStringList parameters{};

    friend bool operator==(const TechUnionItem&, const TechUnionItem&) = default;
};

/// "Compile Drag Data": asks a window to show something.
class DragDataReceiver {
public:
    /// Every kind that carries a record. 0: not handled; -1: refused; anything else: done.
    virtual int OnCompileDragData(DragKind kind, const DragDataInfo& data) = 0;
    /// The kinds that carry a formula, which is valid during the call only.
    virtual bool OnDragFormula(DragKind /*kind*/, const CExpression& /*formula*/) { return false; }
    /// DragKind::TechUnionItems.
    virtual bool OnDragTechUnion(const std::vector<TechUnionItem>& /*items*/) { return false; }
    /// DragKind::DataTip.
    virtual bool OnDragDataTip(const QString& /*title*/, const QString& /*text*/) { return false; }

protected:
    ~DragDataReceiver() = default;
};

int SendDragData(QObject* target, DragKind kind, const DragDataInfo& data);
/// Queued; dropped if the target is gone by then.
void PostDragData(QObject* target, DragKind kind, const DragDataInfo& data);
bool SendDragFormula(QObject* target, const CExpression& formula, DragKind kind = DragKind::Formula);
bool SendDragTechUnion(QObject* target, const std::vector<TechUnionItem>& items);

/// Why charts must calculate anew.
struct CompileUpdate {
    enum class Reason { Formula, ExRights };

    Reason reason = Reason::Formula;
    /// The formula whose text or parameters changed; empty when any may have.
    QString formulaName{};
    FormulaKind formulaKind = FormulaKind::None;
    /// The stock whose ex-rights records changed; nothing when any may have.
    std::optional<StockCode> stock{};
};

/// "Compile Update Data": frames pass it on to their pages, and pages to their charts.
class UpdateDataReceiver {
public:
    virtual void OnCompileUpdateData(const CompileUpdate& update) = 0;

protected:
    ~UpdateDataReceiver() = default;
};

void SendUpdateData(QObject* target, const CompileUpdate& update);

} // namespace kav
KAV_FORMULA_END_EXPORTS
