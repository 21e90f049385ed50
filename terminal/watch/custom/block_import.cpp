#include "watch/custom/block_import.h"

#include "drawbase/settings/market_names.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "platform/files.h"
#include "uikit/dialogs/message_box.h"
#include "watch/blocks/block_lists.h"
#include "watch/custom/custom_stock_sync.h"

#include <QList>

namespace kav {

std::vector<StockCode> ParseBlockImport(QByteArrayView text)
{
    std::vector<StockCode> stocks;
    for (QByteArray line : text.toByteArray().split('\n')) {
        const QList<QByteArray> fields = line.replace('\r', ' ').simplified().split(' ');
        if (fields.size() < 2)
            continue;
        bool isNumber = false;
        const auto market = MarketType(fields[0].toUInt(&isNumber));
        if (!isNumber)
            continue;
        const StockCode key(market, QString::fromLatin1(fields[1].left(StockCode::kCodeLength)));
        // Only a stock that the code table knows: no other one takes its place.
        if (const StockRecord* record = LookupStockEntry(&key))
            stocks.push_back(StockCode::FromRecord(record));
    }
    return stocks;
}

bool ImportBlockFromText(QWidget* owner, const QString& block, const QString& fileName)
{
    const Result<QByteArray> content = ReadFile(fileName);
    if (!content) {
        ShowMessageBox(owner, "导入板块失败, 请重试!");
        return false;
    }
    const std::vector<StockCode> stocks = ParseBlockImport(*content);
    if (stocks.empty())
        return true;
    if (!IsSelfBlock(block)) {
        if (const QString why = CheckBlockName(block); !why.isEmpty()) {
            ShowMessageBox(owner, why, "提示", {.icon = MessageIcon::Warning});
            return false;
        }
        BlockFileOp(block, BlockOp::AddStockArray, {.stocks = stocks});
        return true;
    }
    CustomStockSync* custom = GetCustomStocks();
    if (!custom)
        return true;
    std::vector<StockCode> list = custom->Stocks();
    for (const StockCode& stock : stocks) {
        if (!custom->Contains(stock) && std::ranges::find(list, stock) == list.end())
            list.push_back(stock);
    }
    // An import is not held to the limit of an added stock: the whole file is taken, and a list that has grown past
    // the limit is refused by the synchronisation with the service instead.
    return custom->Replace(list, false) != CustomStockOutcome::NotSaved;
}

} // namespace kav
