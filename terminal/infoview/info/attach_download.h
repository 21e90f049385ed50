#pragma once

#include "infoview/export.h"

#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/request_head.h"
#include "datastore/info/info_files.h"
#include "datastore/info/info_records.h"
#include "platform/owner_token.h"
#include "uikit/dialogs/base_dialog.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

KAV_INFOVIEW_BEGIN_EXPORTS
class QCheckBox;
class QLabel;
class QPushButton;

// Files that information pages link to: "address&QXINFOQXURL&name&kind". The web view hands such a link to a small
// window of its own, which fetches the file over HTTP into a temporary file of the kind's extension and opens it with
// the program that the desktop has for that kind.

namespace kav {

class CCommDataManager;
class CPercentProgressCtrl;

inline constexpr char kAttachLinkMarker[] = "QXINFOQXURL";

/// The file kinds, by their number in a link.
inline constexpr const char* kAttachExtensions[] = {".TXT", ".HTM", ".PDF", ".DOC", ".XLS"};

struct AttachLink {
    QString address; ///< the text before the marker, as the link has it
    QUrl url;
    QString name;
    int kind = 0;
    QString Extension() const { return kAttachExtensions[kind]; }
};

/// None without the marker, without a name, or with a kind outside 0 to 4. The address is everything before the
/// marker but the character just before it; one that begins with "URL:" loses its first five characters.
std::optional<AttachLink> ParseAttachLink(const QString& text);
bool HasAttachLinkMarker(const QString& text);

/// The attachment of the information item that is shown links from the item's text: "QXINFOATTATCH&name&kind",
/// the name and kind as in a linked file's link; the item's own request fetches it.
inline constexpr char kInfoAttachLinkMarker[] = "QXINFOATTATCH";

struct InfoAttachLink {
    QString name;
    int kind = 0;
    /// The name with the kind's extension, unless it ends in it already.
    QString FileName() const;
};

/// None without the marker, without a name, with a name that is not one plain file name, or with a kind outside 0
/// to 4.
std::optional<InfoAttachLink> ParseInfoAttachLink(const QString& text);
/// Opens the window that fetches the attachment of the item under that file name; the information services give it.
using InfoAttachmentOpener = std::function<void(const QString& fileName, const InfoIndexRecord& item)>;
InfoAttachmentOpener SetInfoAttachmentOpener(InfoAttachmentOpener opener);
/// Hands a link of the item's text to the opener; false when the text is no such link.
bool OpenInfoAttachLink(const QString& text, const InfoIndexRecord& item);

/// Pages that advertise an item of the information service link to its reservation: "...QXINFORESERVATION&number".
inline constexpr char kReservationLinkMarker[] = "QXINFORESERVATION";
/// The number of a reservation link: the "&" piece after the marker, read as a decimal number; none without the
/// marker or without that piece.
std::optional<int> ParseReservationLink(const QString& text);
/// Opens the reservation form with the item of that number chosen; the information services give it.
using ReservationOpener = std::function<void(int number)>;
ReservationOpener SetReservationOpener(ReservationOpener opener);
/// Hands a reservation link to the opener; false for a text without the marker. A link with the marker never opens
/// as a page, even when it names no item.
bool OpenReservationLink(const QString& text);

class CColorLabel;
class CDlgDownloadAttachFile;

/// One HTTP fetch of a linked file: the address as the link gives it, the extension of its kind and the window to
/// report to, which closes after every attempt.
struct AttachDownloadJob {
    QString url;
    QString extension;
    bool showErrors = true;
    QPointer<CDlgDownloadAttachFile> window;
    bool keepInMemory = false;
};

/// Fetches the job's file by HTTP POST without blocking, as a child of `worker` (deleting it stops the fetch), stores
/// it in a temporary file of the kind's extension and opens it; every end closes the window, which is told the path,
/// empty when nothing was stored.
void AttachDownloadThread(AttachDownloadJob job, QObject* worker);

/// Whether the file's kind is one that may be opened: the documents that information items carry and pictures,
/// never programs or scripts.
bool IsOpenableAttachment(const QString& fileName);
/// Whether the desktop has a program for the kind of the file; false for a kind that is never opened, and when the
/// desktop does not answer within two seconds. The answer comes later, without blocking: `done` is called on the
/// receiver's thread, and not at all once the receiver is gone.
void HasOpenCommand(const QString& fileName, QObject* receiver, std::function<void(bool found)> done);

/// The small window that fetches a file, shows the transfer, stores the file in a temporary place and opens it with
/// the program that the desktop has for its kind. Its opener chooses the use:
/// - "文件下载" (10289): the attachment of an information item, asked of the server (0x0507); the file opens as
///   soon as it has come, or is kept for "打开";
/// - "下载..." (30873): the special information of a pushed item (0x0502), or a file that a page links to, over
///   HTTP. It closes itself after every attempt and opens a linked file after a success.
class CDlgDownloadAttachFile : public CWekBaseDialog, public AnswerReceiver {
    Q_OBJECT

public:
    static constexpr int kAttachmentTemplate = 10289;
    static constexpr int kDownloadTemplate = 30873;
    /// Where the special information of a pushed item goes: its items, the first of them to be shown.
    using InfoOpener = std::function<void(std::vector<InfoIndexRecord> items)>;

    explicit CDlgDownloadAttachFile(QWidget* parent = nullptr, int templateId = kDownloadTemplate);
    ~CDlgDownloadAttachFile() override;

    int TemplateId() const { return m_template; }
    /// The item's attachment, for the 10289 window before it is shown; `fileName` gives its kind and is shown.
    void SetAttachment(const QString& fileName, InfoQuery query);

    /// A link to fetch, as the web view hands it over: the fetch starts once the click is over; false without a text.
    bool OnClickUrl(const QString& text);
    /// Starts the fetch of a link, once a fetch still running has stopped; false for a link without the marker, a
    /// name or a kind from 0 to 4.
    bool OnDownloadFile(const QString& text);
    bool DownloadLink(const QString& text) { return OnDownloadFile(text); }
    /// Sends the request of a pushed item's special information (0x0502) and hands the items of its answer to the
    /// opener; of a Shanghai or Shenzhen stock only those that name its code.
    bool RequestSpecialInfo(const QString& name, const QByteArray& request, InfoOpener opener);
    void OnAnswer(const Answer& answer) override;
    /// What the window's own connection reports: connecting, failed, connected (the request then goes when automatic
    /// sending is on, and a pushed item's at once) or closed.
    void OnCommData(CommEventCode code);
    /// An event of the window's own connection: its state, how much of a long answer has come, or answers.
    void OnConnectionEvent(const CommEvent& event);
    /// Sends the attachment's request, once.
    void OnDownload();
    /// Saves and opens the kept attachment, then closes.
    void OnOpen();
    /// Stops a running fetch and closes the window.
    void OnExit();
    /// No progress within 30 seconds.
    void OnTimer() { OnExit(); }

    std::uint32_t Owner() const { return m_owner.Value(); }
    QCheckBox* AutoOpen() const { return m_autoOpen; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* DownloadButton() const { return m_download; }
    QString StatusText() const;
    /// What the progress bar writes across itself: the status text, else the share of the file that has come.
    QString ProgressText() const;
    QString CheckText() const;
    CColorLabel* CheckLabel() const { return m_check; }
    CColorLabel* NameLabel() const { return m_name; }

signals:
    /// After every attempt of a link or a pushed item; the path is empty when nothing was stored.
    void Finished(const QString& path);
    /// When the window goes.
    void Closed();

protected:
    void OnInitDialog() override;
    /// "下载".
    void OnOK() override { OnDownload(); }
    void OnCancel() override { OnExit(); }

private:
    friend void AttachDownloadThread(AttachDownloadJob job, QObject* worker);
    void Done(const QString& path);
    void OnAttachmentAnswer(const Answer& answer);
    void OnSpecialInfoAnswer(const Answer& answer);
    void ShowProgramCheck(bool found);
    void SaveAndOpen(const QByteArray& data);
    /// Connects the window's own connection of the kind that the servers' switches give.
    void OpenConnection();
    bool SendOnConnection(const QByteArray& request);

    int m_template;
    OwnerToken m_owner;
    QString m_fileName;
    QByteArray m_request;
    std::optional<QByteArray> m_kept;
    CColorLabel* m_name;
    CColorLabel* m_check = nullptr;
    QLabel* m_icon = nullptr;
    CPercentProgressCtrl* m_progress;
    QCheckBox* m_autoOpen = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_download;
    QPointer<QObject> m_worker; ///< the running fetch, which ends when it goes
    QString m_path;
    QTimer m_timeout;
    std::optional<quint8> m_requestId;
    InfoOpener m_opener;
    bool m_hasProgram = false;
    /// The window's own connections; none for a linked file, which comes over HTTP.
    std::unique_ptr<CCommDataManager> m_connections;
    ConnectionKind m_kind = ConnectionKind::Quote;
};

/// The special information of a pushed item.
class CZubReplaceText {
public:
    /// Asks for the information that the entry `itemName` of the section of "InfoTree.ini" points to, in a download
    /// window that hands the items to the opener; null when the entry gives no request.
    static CDlgDownloadAttachFile* GetFromWeb(const QString& itemName, const QString& section,
                                              CDlgDownloadAttachFile::InfoOpener opener, QWidget* parent = nullptr);
};

/// The web view's window for linked files: the one opened before goes, and a new one fetches the link.
CDlgDownloadAttachFile* OpenAttachLink(const QString& text, QWidget* parent = nullptr);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
