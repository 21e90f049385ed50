#pragma once

#include "datastore/export.h"

#include "comm/dispatch/answer_dispatcher.h"
#include "datastore/disk_comm.h"

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// The store as the road of requests and answers takes it, once the program has set it as the local store.
class LocalStoreLink : public LocalStore {
public:
    /// `isAutoReadOn` reads the setting "自动从本地盘读取数据".
    LocalStoreLink(AnswerDispatcher& dispatcher, std::function<bool()> isAutoReadOn);

    CQXDiskComm& Store() { return m_store; }

    bool SendData(const DiskRequest& request) override { return m_store.SendData(request); }
    bool IsAutoReadOn() const override { return m_isAutoReadOn(); }

private:
    CQXDiskComm m_store;
    std::function<bool()> m_isAutoReadOn;
};

} // namespace kav
KAV_DATASTORE_END_EXPORTS
