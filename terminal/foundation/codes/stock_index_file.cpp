/*
 * Finds the memo index of a stock in the memo data folder and cuts its content into records of a
 * fixed size.
 */
#include "foundation/codes/stock_index_file.h"

#include "foundation/settings/data_paths.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kav {

QString GetStockIndexFilePath(const StockCode& code)
{
    const QString name = code.GetCode();
    // The code text names both the folder and the file: code 600000 gives 600000/600000.idx.
    return IsSafeName(name) ? GetDataFile(DataPathKind::Memo, name + '/' + name + ".idx") : QString();
}

std::vector<QByteArray> LoadStockIndexFile(const StockCode& code)
{
    const QString name = code.GetCode();
    if (!IsSafeName(name))
        return {};
    // Most stocks have no memos: the look-up that sees the file missing is the whole read.
    const PathLookUp file = LookUpDataFile(DataPathKind::Memo, name + '/' + name + ".idx");
    if (file.missing)
        return {};
    const QByteArray content = ReadFile(file.path).ValueOr({});
    std::vector<QByteArray> records;
    // Each record is copied out, because the reader only views `content`, which is gone after the
    // return.
    for (const ByteReader item : ByteReader(content).RecordsUpTo(content.size(), kStockIndexRecordSize))
        records.push_back(item.All().toByteArray());
    return records;
}

} // namespace kav
