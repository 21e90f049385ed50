#include "infoview/info/attach_download.h"

#include "comm/request_head.h"
#include "comm/sender.h"
#include "datastore/info/info_files.h"
#include "foundation/markets/market_type.h"
#include "infoview/info/info_tools.h"
#include "infoview/links/link_spec.h"
#include "platform/http.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

namespace kav {
namespace {

/// The window waits this long for a file.
constexpr std::chrono::seconds kTimeout{30};
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

QPointer<CDlgDownloadAttachFile>& LastWindow()
{
    static QPointer<CDlgDownloadAttachFile> window;
    return window;
}

QPointer<CDlgDownloadAttachFile>& LastInfoWindow()
{
    static QPointer<CDlgDownloadAttachFile> window;
    return window;
}

constexpr int kRequestIdOffset = 2;

ReservationOpener& ReservationOpenerHook()
{
    static ReservationOpener opener;
    return opener;
}

InfoAttachmentOpener& InfoAttachmentOpenerHook()
{
    static InfoAttachmentOpener opener;
    return opener;
}

/// One name of a file: no folder, no way up, nothing that a file system reads otherwise.
bool IsPlainFileName(const QString& name)
{
    if (name == "." || name == ".." || name.contains('/') || name.contains('\\') || name.contains(':'))
        return false;
    return std::ranges::none_of(name, [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

/// What follows a link's marker: "…&MARKER&name&kind", the kind choosing one of the attachment extensions.
struct MarkedLink {
    qsizetype marker;
    QString name;
    int kind;
};

std::optional<MarkedLink> SplitMarkedLink(const QString& text, const char* marker, bool percentEncoded)
{
    const qsizetype at = text.indexOf(QLatin1StringView(marker));
    if (at < 0)
        return std::nullopt;
    const QStringList pieces = text.mid(at).split('&', Qt::SkipEmptyParts);
    if (pieces.size() <= 2)
        return std::nullopt;
    bool number = false;
    const int kind = pieces[2].toInt(&number);
    const QString name = (percentEncoded ? QUrl::fromPercentEncoding(pieces[1].toUtf8()) : pieces[1]).trimmed();
    if (name.isEmpty() || !number || kind < 0 || kind >= int(std::size(kAttachExtensions)))
        return std::nullopt;
    return MarkedLink{.marker = at, .name = name, .kind = kind};
}

} // namespace

QString InfoAttachLink::FileName() const
{
    const QString extension = kAttachExtensions[kind];
    return name.endsWith(extension, Qt::CaseInsensitive) ? name : name + extension;
}

std::optional<InfoAttachLink> ParseInfoAttachLink(const QString& text)
{
    const std::optional<MarkedLink> link = SplitMarkedLink(text, kInfoAttachLinkMarker, false);
    if (!link || !IsPlainFileName(link->name))
        return std::nullopt;
    return InfoAttachLink{.name = link->name, .kind = link->kind};
}

InfoAttachmentOpener SetInfoAttachmentOpener(InfoAttachmentOpener opener)
{
    return std::exchange(InfoAttachmentOpenerHook(), std::move(opener));
}

bool OpenInfoAttachLink(const QString& text, const InfoIndexRecord& item)
{
    const std::optional<InfoAttachLink> link = ParseInfoAttachLink(text);
    if (!link)
        return false;
    if (InfoAttachmentOpenerHook())
        InfoAttachmentOpenerHook()(link->FileName(), item);
    return true;
}

bool HasAttachLinkMarker(const QString& text)
{
    return text.contains(kAttachLinkMarker);
}

std::optional<int> ParseReservationLink(const QString& text)
{
    const qsizetype marker = text.indexOf(kReservationLinkMarker);
    if (marker < 0)
        return std::nullopt;
    const QStringList pieces = text.mid(marker).split('&', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    // Leading digits, as a C reader takes a number; anything else reads as 0.
    static const QRegularExpression number("^\\s*([+-]?\\d{1,9})");
    const QRegularExpressionMatch match = number.match(pieces[1]);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

ReservationOpener SetReservationOpener(ReservationOpener opener)
{
    return std::exchange(ReservationOpenerHook(), std::move(opener));
}

bool OpenReservationLink(const QString& text)
{
    if (!text.contains(kReservationLinkMarker))
        return false;
    if (const std::optional<int> number = ParseReservationLink(text); number && ReservationOpenerHook())
        ReservationOpenerHook()(*number);
    return true;
}

std::optional<AttachLink> ParseAttachLink(const QString& text)
{
    const std::optional<MarkedLink> link = SplitMarkedLink(text, kAttachLinkMarker, true);
    if (!link)
        return std::nullopt;
    const QString address = text.left(std::max<qsizetype>(0, link->marker - 1));
    // Some pages write the address as "URL: http://...": the prefix and the character after it go.
    const QString url = address.left(4).toUpper() == "URL:" ? address.mid(5) : address;
    return AttachLink{.address = address, .url = QUrl(url), .name = link->name, .kind = link->kind};
}

CDlgDownloadAttachFile::CDlgDownloadAttachFile(QWidget* parent)
    : QDialog(parent), m_name(new QLabel(this)), m_progress(new QProgressBar(this)),
      m_download(new QPushButton("下载", this))
{
    setWindowTitle("下载...");
    setAttribute(Qt::WA_DeleteOnClose);
    m_name->setStyleSheet("color: rgb(0, 0, 255); background: rgb(247, 247, 255);");
    m_progress->setTextVisible(true);
    // A linked file is fetched as soon as the window opens.
    m_download->setEnabled(false);
    auto* quit = new QPushButton("退出", this);
    connect(quit, &QPushButton::clicked, this, &CDlgDownloadAttachFile::OnExit);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("名称", this), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(m_progress, 1, 0, 1, 3);
    grid->addWidget(m_download, 2, 1);
    grid->addWidget(quit, 2, 2);
    setMinimumWidth(380);
    // Without progress for so long the window gives up.
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kTimeout);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        emit Finished({});
        OnTimer();
    });
}

CDlgDownloadAttachFile::~CDlgDownloadAttachFile()
{
    UnregisterAnswerWindow(this);
}

bool CDlgDownloadAttachFile::RequestSpecialInfo(const QString& name, const QByteArray& request, InfoOpener opener)
{
    if (request.size() <= kRequestIdOffset)
        return false;
    m_name->setText(name);
    m_opener = std::move(opener);
    m_requestId = quint8(request[kRequestIdOffset]);
    m_progress->setRange(0, 0);
    m_progress->setFormat("建立链接...");
    RegisterAnswerWindow(this);
    m_timeout.start();
    // The local copies answer too while no server does.
    return SendPacket(request, send_flag::kAlsoLocal);
}

void CDlgDownloadAttachFile::OnAnswer(const Answer& answer)
{
    if (!m_requestId || answer.head.type != RequestType::InfoPath || answer.bytes.size() <= kRequestIdOffset ||
        quint8(answer.bytes[kRequestIdOffset]) != *m_requestId)
        return;
    const std::optional<InfoAnswer> parsed = ParseInfoAnswer(answer.bytes);
    std::vector<InfoTitleRecord> items = GetStockInfoItems(InfoKind::Special, answer.bytes);
    const StockCode stock = answer.head.stock;
    if (GetMarketGroup(stock.marketType) == kGroupDomestic) {
        const QString code = stock.GetTrimmedCode();
        std::erase_if(items, [&](const InfoTitleRecord& item) { return !item.title.contains(code); });
    }
    m_requestId.reset();
    UnregisterAnswerWindow(this);
    if (!items.empty() && m_opener) {
        std::vector<InfoIndexRecord> records;
        for (InfoTitleRecord& item : items)
            records.push_back({.item = std::move(item),
                               .stock = stock,
                               .provider = parsed ? parsed->request.provider : InfoProviderEntry{}});
        m_opener(std::move(records));
    }
    Done({});
}

bool CDlgDownloadAttachFile::OnClickUrl(const QString& text)
{
    if (text.isEmpty())
        return false;
    QMetaObject::invokeMethod(this, [this, text] { OnDownloadFile(text); }, Qt::QueuedConnection);
    return true;
}

bool CDlgDownloadAttachFile::OnDownloadFile(const QString& text)
{
    // A fetch that still runs stops first.
    delete m_worker;
    const std::optional<AttachLink> link = ParseAttachLink(text);
    if (!link)
        return false;
    m_name->setText(link->name + link->Extension().toLower());
    m_progress->setRange(0, 0);
    m_progress->setFormat("建立链接...");
    m_worker = new QObject(this);
    AttachDownloadThread({.url = link->address, .extension = link->Extension(), .showErrors = true, .window = this},
                         m_worker);
    return true;
}

void AttachDownloadThread(AttachDownloadJob job, QObject* worker)
{
    CDlgDownloadAttachFile* window = job.window;
    // Only the window's current fetch ends it; one that was stopped or replaced says nothing.
    const auto end = [window = job.window, running = QPointer(worker)](const QString& path) {
        if (window && running && window->m_worker == running)
            window->Done(path);
    };
    if (job.url.size() <= 4) {
        if (job.showErrors)
            QMessageBox::warning(window, "提示", "URL格式错误！");
        end({});
        return;
    }
    const QUrl url(job.url.left(4).toUpper() == "URL:" ? job.url.mid(5) : job.url);
    if (!IsWebUrl(url)) {
        if (job.showErrors)
            QMessageBox::warning(window, "提示", "URL出错!");
        end({});
        return;
    }
    // The bar counts the bytes once the server has said how many come.
    const auto progress = [bar = QPointer(window ? window->m_progress : nullptr)](qint64 received, qint64 total) {
        if (!bar || total <= 0)
            return;
        // The transfer shows its bar without a text.
        bar->setFormat({});
        bar->setRange(0, int(std::min<qint64>(total, kMaxFileBytes)));
        bar->setValue(int(std::min(received, total)));
    };
    HttpGet(url, worker,
            [job, end](Result<QByteArray> content) {
                if (!content || content->isEmpty()) {
                    end({});
                    return;
                }
                const QString path = SaveTempFileAndOpen(*content, job.extension);
                if (path.isEmpty() && job.showErrors)
                    QMessageBox::warning(job.window, "提示", "无法创建文件,文件是否打开?");
                end(path);
            },
            {.timeout = kTimeout,
             .maxBytes = kMaxFileBytes,
             .followRedirects = false,
             .timeoutWithoutProgress = true,
             .post = true,
             .needLength = true,
             .progress = progress});
}

void CDlgDownloadAttachFile::OnExit()
{
    // Also called from the end of the fetch itself, which must not be deleted under it.
    if (QObject* worker = std::exchange(m_worker, nullptr))
        worker->deleteLater();
    m_timeout.stop();
    UnregisterAnswerWindow(this);
    close();
}

void CDlgDownloadAttachFile::Done(const QString& path)
{
    m_path = path;
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    emit Finished(path);
    OnExit();
}

CDlgDownloadAttachFile* OpenAttachLink(const QString& text, QWidget* parent)
{
    if (!ParseAttachLink(text))
        return nullptr;
    if (CDlgDownloadAttachFile* before = LastWindow())
        before->close();
    auto* window = new CDlgDownloadAttachFile(parent ? parent->window() : nullptr);
    window->setWindowFlag(Qt::Window);
    LastWindow() = window;
    window->show();
    window->OnClickUrl(text);
    return window;
}

CDlgDownloadAttachFile* CZubReplaceText::GetFromWeb(const QString& itemName, const QString& section,
                                                    CDlgDownloadAttachFile::InfoOpener opener, QWidget* parent)
{
    const QByteArray request = GetInfoFilePath(
        {.type = RequestType::InfoPath,
         .requestId = NextRequestId(),
         .provider = {.keyFormat = "%s特色资讯路径", .section = section, .key = itemName, .iniFile = kInfoTreeFile}});
    if (request.isEmpty())
        return nullptr;
    if (CDlgDownloadAttachFile* before = LastInfoWindow())
        before->close();
    auto* window = new CDlgDownloadAttachFile(parent ? parent->window() : nullptr);
    window->setWindowFlag(Qt::Window);
    LastInfoWindow() = window;
    window->show();
    window->RequestSpecialInfo(itemName, request, std::move(opener));
    return window;
}

} // namespace kav
