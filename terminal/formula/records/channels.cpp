/*
 * Looks for the channel's interface on the target with a cast across from QObject, so a null
 * target or one of another class ends in 0, false or no call.
 */
#include "formula/records/channels.h"

#include <QObject>

namespace kav {

int SendDragData(QObject* target, DragKind kind, const DragDataInfo& data)
{
    auto* receiver = dynamic_cast<DragDataReceiver*>(target);
    return receiver ? receiver->OnCompileDragData(kind, data) : 0;
}

void PostDragData(QObject* target, DragKind kind, const DragDataInfo& data)
{
    // The lambda keeps its own copies of the arguments. With the target as context, Qt discards
    // the queued call once the target is destroyed, so the raw pointer is not used after that.
    if (target)
        QMetaObject::invokeMethod(target, [=] { SendDragData(target, kind, data); }, Qt::QueuedConnection);
}

bool SendDragFormula(QObject* target, const CExpression& formula, DragKind kind)
{
    auto* receiver = dynamic_cast<DragDataReceiver*>(target);
    return receiver && receiver->OnDragFormula(kind, formula);
}

bool SendDragTechUnion(QObject* target, const std::vector<TechUnionItem>& items)
{
    auto* receiver = dynamic_cast<DragDataReceiver*>(target);
    return receiver && receiver->OnDragTechUnion(items);
}

void SendUpdateData(QObject* target, const CompileUpdate& update)
{
    if (auto* receiver = dynamic_cast<UpdateDataReceiver*>(target))
        receiver->OnCompileUpdateData(update);
}

} // namespace kav
