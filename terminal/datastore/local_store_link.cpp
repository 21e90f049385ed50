/*
 * Wires the disk store to the dispatcher: what the store answers goes into the dispatcher, and a
 * market the dispatcher reports as imported gets its code table updated.
 */
#include "datastore/local_store_link.h"

#include "datastore/files/intraday_file.h"
#include "foundation/codes/code_table.h"

namespace kav {

LocalStoreLink::LocalStoreLink(AnswerDispatcher& dispatcher, std::function<bool()> isAutoReadOn)
    : m_isAutoReadOn(std::move(isAutoReadOn))
{
    QObject::connect(&m_store, &CQXDiskComm::Answered, &dispatcher, [&dispatcher](const QByteArray& answer) {
        dispatcher.OnAnswerData(answer, ConnectionKind::NotSet);
    });
    QObject::connect(&dispatcher, &AnswerDispatcher::MarketImported, &m_store,
                     [](MarketType market) { UpdateMarketCodeTable(*FindMarketTableExact(market), false); });
    // Both handlers are in place before the store connects.
    m_store.Connect();
}

} // namespace kav
