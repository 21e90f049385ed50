/*
 * Derives a stock's big-order file from the path of its minute file and reads the records at its
 * end that a binary request asks for. The request yields a stock and a signed count; the stock
 * gives the path and the count the span to read. Each step that fails ends the read with no
 * result.
 */
#include "app/calc/big_orders.h"

#include "comm/request_head.h"
#include "datastore/store_paths.h"

#include <QFile>

namespace kav {
namespace {

constexpr int kCountOffset = 16;

/// The minute file's folder and extension, in the last two elements of its path, name the big-order file.
QString RenameLastElements(const QString& path)
{
    QStringList parts = path.split('/');
    // The lower bound of 0 covers a path of fewer than two elements; folders further up that
    // contain "min" stay as they are.
    for (qsizetype i = std::max<qsizetype>(0, parts.size() - 2); i < parts.size(); ++i)
        parts[i].replace("min", "大单数据").replace("nmn", "HIS");
    return parts.join('/');
}

} // namespace

std::optional<StockRequest> StockRequest::Read(QByteArrayView request)
{
    ByteReader in(request);
    const qint16 count = in.At(kCountOffset).I16();
    ByteReader codeAt = in.At(RequestHead::kSize);
    const StockCode stock = StockCode::Read(codeAt);
    return codeAt.Ok() ? std::optional(StockRequest{stock, count}) : std::nullopt;
}

QString GetBigOrderFilePath(const StockCode& stock)
{
    const QString minutes = BuildDataFilePath(stock, DataFileKind::Minute5);
    return minutes.isEmpty() ? QString() : RenameLastElements(minutes);
}

std::optional<std::vector<AnswerSlot>> ReadBigOrders(QByteArrayView request)
{
    const std::optional<StockRequest> asked = StockRequest::Read(request);
    if (!asked)
        return std::nullopt;
    const int count = asked->count;
    const QString path = GetBigOrderFilePath(asked->stock);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Whole division leaves out an incomplete last record: 1300 bytes count as 2 records.
    const qint64 stored = file.size() / AnswerSlot::kSize;
    const qint64 wanted = std::abs(count);
    // The first k of a longer file are not handed out.
    if (count > 0 && wanted < stored)
        return std::nullopt;
    // With 10 records stored, -3 takes 3 and starts at record 7, byte 4256; 0 and -20 take all 10.
    const qint64 taken = count == 0 || wanted >= stored ? stored : wanted;
    if (!file.seek((stored - taken) * AnswerSlot::kSize))
        return std::nullopt;
    std::vector<AnswerSlot> records(taken);
    for (AnswerSlot& record : records) {
        if (file.read(record.bytes.data(), AnswerSlot::kSize) != AnswerSlot::kSize)
            return std::nullopt;
    }
    return records;
}

} // namespace kav
