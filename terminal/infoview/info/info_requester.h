#pragma once

#include "infoview/export.h"

#include "comm/answer.h"
#include "datastore/info/info_files.h"
#include "platform/owner_token.h"

#include <QTimer>

#include <functional>

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

/// Asks for one information list or text at a time, and hands on the answer of the latest question alone: a late
/// answer of an earlier one, or another window's, never reaches it. Offline, the local store answers from the copies
/// that earlier answers left in the information folders.
class InfoRequester : public AnswerReceiver {
public:
    using Listener = std::function<void(const InfoQuery& asked, const InfoAnswer& answer)>;
    /// A server answers within this; offline the local copies answer at once, or nothing does.
    static constexpr std::chrono::seconds kAnswerWait{4};

    /// `silence` runs when the latest question has had no answer for kAnswerWait (offline, as soon as the local copies
    /// had none); a late answer still comes.
    explicit InfoRequester(Listener listener, std::function<void()> silence = {});
    ~InfoRequester() override;
    Q_DISABLE_COPY_MOVE(InfoRequester)

    /// False when the provider has no path for it; nothing is asked then.
    bool Ask(InfoQuery query);
    /// The request id of the latest question; 0 before the first.
    quint8 RequestId() const { return m_asked.requestId; }
    quint32 Owner() const { return m_owner.Value(); }

    void OnAnswer(const Answer& answer) override;

private:
    OwnerToken m_owner;
    Listener m_listener;
    std::function<void()> m_silenceListener;
    QTimer m_silence;
    InfoQuery m_asked;
    bool m_waiting = false;
};

/// The information browser's own counter of request ids, which the index units recognise its answers by.
quint8 InfoBrowserRequestId();
/// The next id of that counter, never 0.
quint8 NextInfoBrowserRequestId();

/// The text of an answer: GBK, or UTF-8 when it says so, without the NULs that end a fixed field.
QString DecodeInfoText(const QByteArray& data);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
