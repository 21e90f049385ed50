#include "infoview/info/attach_download.h"

#include "comm/connection/comm_data_manager.h"
#include "comm/connection/server_sites.h"
#include "comm/dispatch/answer_unpack.h"
#include "comm/request_head.h"
#include "comm/sender.h"
#include "datastore/info/info_files.h"
#include "foundation/markets/market_type.h"
#include "foundation/settings/app_profile.h"
#include "foundation/system/run_log.h"
#include "infoview/info/info_tools.h"
#include "infoview/links/link_spec.h"
#include "platform/gui/desktop.h"
#include "platform/http.h"
#include "uikit/text/colour_text.h"
#include "uikit/text/progress_bars.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace kav {
namespace {

/// The window waits this long for a file.
constexpr std::chrono::seconds kTimeout{30};
constexpr Color kBlueText = Rgb(0, 0, 255);
constexpr Color kRedText = Rgb(255, 0, 0);
constexpr Color kLightBack = Rgb(247, 247, 255);
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
/// The desktop's answer on the program of a kind of file is waited for this long.
constexpr std::chrono::seconds kProgramCheckLimit{2};
constexpr char kOpenableKinds[][6] = {"txt", "htm", "html", "pdf", "doc", "xls", "png", "jpg", "jpeg", "gif", "bmp"};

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
/// The one header line that a linked file's request carries, as it stands.
constexpr char kAttachHeaderLine[] = "Accept:   */*   User-Agent:HttpClient   ";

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

bool IsOpenableAttachment(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return std::ranges::any_of(kOpenableKinds, [&](const char* kind) { return suffix == kind; });
}

void HasOpenCommand(const QString& fileName, QObject* receiver, std::function<void(bool found)> done)
{
    const QString query = QStandardPaths::findExecutable("xdg-mime");
    if (!IsOpenableAttachment(fileName) || query.isEmpty()) {
        QMetaObject::invokeMethod(receiver, [done] { done(false); }, Qt::QueuedConnection);
        return;
    }
    // The desktop's query runs beside the window, which stays live meanwhile. It ends by itself, at its time limit
    // or when the receiver goes, and deletes itself once it has ended; only a receiver that is still there is told.
    auto* process = new QProcess;
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    const auto answered = std::make_shared<bool>(false);
    const auto report = [receiver = QPointer(receiver), answered, done](bool found) {
        if (!std::exchange(*answered, true) && receiver)
            done(found);
    };
    QObject::connect(process, &QProcess::finished, process, [process, report](int code, QProcess::ExitStatus status) {
        report(status == QProcess::NormalExit && code == 0 && !process->readAllStandardOutput().trimmed().isEmpty());
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        report(false);
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    QObject::connect(limit, &QTimer::timeout, process, [process, report] {
        report(false);
        process->kill();
    });
    QObject::connect(receiver, &QObject::destroyed, process, [process, answered] {
        *answered = true;
        process->kill();
    });
    const QString type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
    // Started once the caller has returned, so that the window shows first and a start that fails reports later.
    QMetaObject::invokeMethod(
        process,
        [process, limit, answered, query, type] {
            if (*answered) {
                process->deleteLater();
                return;
            }
            limit->start(kProgramCheckLimit);
            process->start(query, {"query", "default", type});
        },
        Qt::QueuedConnection);
}

CDlgDownloadAttachFile::CDlgDownloadAttachFile(QWidget* parent, int templateId)
    : CWekBaseDialog(templateId, parent), m_template(templateId), m_name(new CColorLabel({}, this)),
      m_progress(new CPercentProgressCtrl(this)), m_download(CreateOkButton("下载"))
{
    const bool attachment = templateId == kAttachmentTemplate;
    setWindowTitle(attachment ? "文件下载" : "下载...");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    SetAnimated(false);
    m_name->SetTextColor(kBlueText).SetBkColor(kLightBack);
    m_name->setMargin(2);
    m_progress->SetShowText(true);
    // Nothing is sent before the window knows what to send.
    m_download->setEnabled(false);
    auto* quit = CreateCancelButton("退出");
    auto* grid = new QGridLayout(this);
    if (attachment) {
        m_check = new CColorLabel({}, this);
        m_icon = new QLabel(this);
        m_autoOpen = new QCheckBox("自动打开文件", this);
        m_open = CreateButton("打开", 10431);
        connect(m_open, &QPushButton::clicked, this, &CDlgDownloadAttachFile::OnOpen);
        m_check->SetBkColor(kLightBack);
        m_check->setMargin(2);
        m_check->setWordWrap(true);
        // The result comes after the window has shown, and takes two lines in the narrow window.
        m_check->setMinimumHeight(2 * m_check->fontMetrics().lineSpacing() + 6);
        grid->addWidget(new QLabel("文件名称", this), 0, 0);
        grid->addWidget(m_name, 0, 1, 1, 3);
        grid->addWidget(new QLabel("检测结果", this), 1, 0);
        grid->addWidget(m_check, 1, 1, 1, 2);
        grid->addWidget(m_icon, 1, 3);
        grid->addWidget(m_progress, 2, 0, 1, 4);
        grid->addWidget(m_autoOpen, 3, 0, 1, 2);
        grid->addWidget(m_open, 4, 1);
        grid->addWidget(m_download, 4, 2);
        grid->addWidget(quit, 4, 3);
        setMinimumWidth(420);
    } else {
        grid->addWidget(new QLabel("名称", this), 0, 0);
        grid->addWidget(m_name, 0, 1, 1, 2);
        grid->addWidget(m_progress, 1, 0, 1, 3);
        grid->addWidget(m_download, 2, 1);
        grid->addWidget(quit, 2, 2);
        setMinimumWidth(380);
        // This form has the attachment form's controls too, hidden: the check and its result, the file's icon, the
        // automatic opening and "取消" in the place of "打开".
        for (QWidget* unused :
             std::initializer_list<QWidget*>{new QLabel("检测结果", this), new QLabel(this), new QLabel(this),
                                             new QCheckBox("自动打开文件", this), CreateButton("取消", 10431)})
            unused->hide();
    }
    // Without progress for so long the window gives up.
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kTimeout);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        if (m_template != kAttachmentTemplate)
            emit Finished({});
        OnTimer();
    });
}

CDlgDownloadAttachFile::~CDlgDownloadAttachFile() = default;

void CDlgDownloadAttachFile::OpenConnection()
{
    if (m_connections)
        return;
    m_kind = ConnectionKind(CountEnabledServerKinds());
    m_connections = std::make_unique<CCommDataManager>();
    m_connections->CreateConnections();
    connect(m_connections.get(), &CCommDataManager::EventOccurred, this,
            [this](ConnectionKind kind, const CommEvent& event) {
                if (kind == m_kind)
                    OnConnectionEvent(event);
            });
    if (!m_connections->GetRecord(m_kind)) {
        OnCommData(CommEventCode::Failed);
        return;
    }
    m_connections->ReconnectKind(m_kind);
}

bool CDlgDownloadAttachFile::SendOnConnection(const QByteArray& request)
{
    return m_connections && m_connections->Send(request, m_kind, true) == ServerRoute::Outcome::Sent;
}

void CDlgDownloadAttachFile::OnConnectionEvent(const CommEvent& event)
{
    if (event.code != CommEventCode::Data)
        return OnCommData(event.code);
    if (event.data.isEmpty()) {
        // A long answer shows how much of it has come.
        if (event.IsPartial()) {
            m_progress->SetText({});
            m_progress->SetRange(0, int(std::min<qint64>(event.total, kMaxFileBytes)));
            m_progress->SetPos(int(std::min<qint64>({event.received, event.total, kMaxFileBytes})));
        }
        return;
    }
    UnpackedAnswers unpacked;
    qint64 unpackedBytes = 0;
    // An answer that would unpack beyond the largest file is not taken.
    UnpackAnswers(event.data, [&](qint64 bytes) { return (unpackedBytes += bytes) <= kMaxFileBytes; }, unpacked);
    const QPointer self(this);
    for (QByteArrayView answer : unpacked.answers) {
        if (!self || IsDestroyed())
            return;
        OnAnswer(Answer(answer));
    }
}

void CDlgDownloadAttachFile::SetAttachment(const QString& fileName, InfoQuery query)
{
    m_fileName = fileName;
    m_name->setText(fileName);
    query.type = RequestType::InfoAttachment;
    query.owner = m_owner.Value();
    m_request = GetInfoFilePath(query);
}

QString CDlgDownloadAttachFile::StatusText() const
{
    return m_progress->GetText();
}

QString CDlgDownloadAttachFile::ProgressText() const
{
    return m_progress->GetShownText();
}

QString CDlgDownloadAttachFile::CheckText() const
{
    return m_check ? m_check->text() : QString();
}

void CDlgDownloadAttachFile::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    m_download->setEnabled(false);
    if (m_template != kAttachmentTemplate)
        return;
    // The desktop's icon for the kind of file, where its theme has one.
    const QMimeType kind = QMimeDatabase().mimeTypeForFile(m_fileName, QMimeDatabase::MatchExtension);
    if (const QIcon icon = QIcon::fromTheme(kind.iconName(), QIcon::fromTheme(kind.genericIconName()));
        !icon.isNull()) {
        setWindowIcon(icon);
        m_icon->setPixmap(icon.pixmap(32, 32));
    }
    m_autoOpen->setChecked(true);
    m_open->setEnabled(false);
    if (m_request.isEmpty()) {
        m_progress->SetText("链接错误...");
        return;
    }
    // The desktop answers later; the file is asked for at once only when a program of it can open the file and the
    // window's connection is up.
    HasOpenCommand(m_fileName, this, [this](bool found) {
        ShowProgramCheck(found);
        if (found && m_download->isEnabled())
            OnDownload();
    });
    OpenConnection();
}

void CDlgDownloadAttachFile::OnCommData(CommEventCode code)
{
    switch (code) {
    case CommEventCode::Connecting:
        m_timeout.start();
        m_download->setEnabled(false);
        m_progress->SetText("建立链接...");
        break;
    case CommEventCode::Failed:
        m_timeout.stop();
        m_download->setEnabled(false);
        m_progress->SetText("链接错误...");
        break;
    case CommEventCode::Connected:
        m_progress->SetText("链接成功...");
        if (m_template != kAttachmentTemplate) {
            // A pushed item's request goes as soon as the connection is up.
            if (!m_request.isEmpty() && SendOnConnection(m_request)) {
                m_request.clear();
                m_timeout.start();
            }
            break;
        }
        m_download->setEnabled(!m_request.isEmpty());
        // Sent at once when the desktop has a program for the file; else the user presses "下载".
        if (m_hasProgram)
            OnDownload();
        break;
    case CommEventCode::Closed:
        m_timeout.stop();
        m_download->setEnabled(false);
        m_progress->SetText("断开链接...");
        break;
    case CommEventCode::Opening:
    case CommEventCode::Data: break;
    }
}

void CDlgDownloadAttachFile::ShowProgramCheck(bool found)
{
    m_hasProgram = found;
    if (found) {
        m_check->SetTextColor(kBlueText);
        m_check->setText("已经检测到相应软件,您可以直接下载阅读此文件.");
        return;
    }
    m_check->SetTextColor(kRedText);
    m_check->setText("未安装相应的软件,请到相关网站下载并安装.");
    // A reader for PDF files can be fetched from the broker's page, where the settings name one.
    const QString reader = GetProfileString("SETURL", "ReaderUrl").trimmed();
    if (m_fileName.right(4).toLower() == ".pdf" && IsWebUrl(QUrl(reader)))
        m_check->SetLink(true).SetLinkCursor(Qt::PointingHandCursor).SetLinkText(reader);
}

void CDlgDownloadAttachFile::OnDownload()
{
    if (m_template != kAttachmentTemplate || m_request.isEmpty())
        return;
    const QByteArray request = std::exchange(m_request, {});
    m_download->setEnabled(false);
    m_timeout.start();
    SendOnConnection(request);
}

void CDlgDownloadAttachFile::OnAnswer(const Answer& answer)
{
    if (m_template == kAttachmentTemplate)
        OnAttachmentAnswer(answer);
    else
        OnSpecialInfoAnswer(answer);
}

void CDlgDownloadAttachFile::OnAttachmentAnswer(const Answer& answer)
{
    if (!IsMyAnswer(answer, m_owner.Value()))
        return;
    m_timeout.stop();
    if (answer.head.type != RequestType::InfoAttachment) {
        OnExit();
        return;
    }
    // The announced length must lie within what came.
    const std::optional<InfoAnswer> parsed = ParseInfoAnswer(answer.bytes);
    if (!parsed) {
        m_progress->SetText("接收数据(出错)...");
        return;
    }
    // The transfer shows its bar without a text.
    m_progress->SetText({});
    m_progress->SetRange(0, 100);
    m_progress->SetPos(100);
    m_autoOpen->setEnabled(true);
    if (m_autoOpen->isChecked()) {
        SaveAndOpen(parsed->data);
        OnExit();
        return;
    }
    m_kept = parsed->data;
    m_open->setEnabled(true);
}

void CDlgDownloadAttachFile::OnOpen()
{
    if (m_open)
        m_open->setEnabled(false);
    if (m_kept)
        SaveAndOpen(*std::exchange(m_kept, std::nullopt));
    OnExit();
}

void CDlgDownloadAttachFile::SaveAndOpen(const QByteArray& data)
{
    // A program or script is never handed to the desktop, whatever the item calls it.
    if (!IsOpenableAttachment(m_fileName)) {
        m_progress->SetText("此类文件不能打开");
        return;
    }
    const QString suffix = QFileInfo(m_fileName).suffix();
    m_path = SaveTempFileAndOpen(data, suffix.isEmpty() ? QString() : "." + suffix);
}

bool CDlgDownloadAttachFile::RequestSpecialInfo(const QString& name, const QByteArray& request, InfoOpener opener)
{
    if (request.size() <= kRequestIdOffset)
        return false;
    m_name->setText(name);
    m_opener = std::move(opener);
    m_requestId = quint8(request[kRequestIdOffset]);
    m_request = request;
    m_progress->SetText("建立链接...");
    m_timeout.start();
    // The request goes on the window's own connection once it is up.
    OpenConnection();
    return true;
}

void CDlgDownloadAttachFile::OnSpecialInfoAnswer(const Answer& answer)
{
    if (!m_requestId)
        return;
    // The window's own connection carries its answer alone: any other closes it.
    if (answer.head.type != RequestType::InfoPath || answer.bytes.size() <= kRequestIdOffset ||
        quint8(answer.bytes[kRequestIdOffset]) != *m_requestId) {
        m_requestId.reset();
        return Done({});
    }
    const std::optional<InfoAnswer> parsed = ParseInfoAnswer(answer.bytes);
    std::vector<InfoTitleRecord> items = GetStockInfoItems(InfoKind::Special, answer.bytes);
    const StockCode stock = answer.head.stock;
    if (GetMarketGroup(stock.marketType) == kGroupDomestic) {
        const QString code = stock.GetTrimmedCode();
        std::erase_if(items, [&](const InfoTitleRecord& item) { return !item.title.contains(code); });
    }
    m_requestId.reset();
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
    m_progress->SetText("建立链接...");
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
    // Plain HTTP only.
    if (!IsWebUrl(url) || url.scheme() != "http") {
        if (job.showErrors)
            QMessageBox::warning(window, "提示", "URL出错!");
        end({});
        return;
    }
    // The bar counts the bytes once the server has said how many come.
    const auto progress = [bar = QPointer(window ? window->m_progress : nullptr)](qint64 received, qint64 total) {
        if (!bar || total <= 0)
            return;
        // The transfer shows its bar with the share that has come.
        bar->SetText({});
        bar->SetRange(0, int(std::min<qint64>(total, kMaxFileBytes)));
        bar->SetPos(int(std::min({received, total, kMaxFileBytes})));
    };
    HttpGet(url, worker,
            [job, end](Result<QByteArray> content) {
                // A transfer that could not be made is logged; the server's refusals and moves end silently.
                if (!content && !IsHttpAnswerFailure(content.Reason()))
                    LogError("Corvel", "DlgDownloadAttachFile", __LINE__,
                             QString("CZubReplaceText::GetFromWeb other Exception: %1").arg(content.Reason()));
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
             .progress = progress,
             .headerLine = kAttachHeaderLine});
}

void CDlgDownloadAttachFile::OnExit()
{
    // Also called from the end of the fetch itself, which must not be deleted under it.
    if (QObject* worker = std::exchange(m_worker, nullptr))
        worker->deleteLater();
    m_timeout.stop();
    if (IsDestroyed())
        return;
    // The window's connections go with it.
    if (m_connections)
        m_connections->DisconnectAll();
    emit Closed();
    DestroyWindow();
}

void CDlgDownloadAttachFile::Done(const QString& path)
{
    m_path = path;
    m_progress->SetRange(0, 1);
    m_progress->SetPos(1);
    emit Finished(path);
    OnExit();
}

CDlgDownloadAttachFile* OpenAttachLink(const QString& text, QWidget* parent)
{
    if (!ParseAttachLink(text))
        return nullptr;
    if (CDlgDownloadAttachFile* before = LastWindow())
        before->OnExit();
    auto* window = new CDlgDownloadAttachFile(parent ? parent->window() : nullptr);
    LastWindow() = window;
    window->ShowWindow();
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
        before->OnExit();
    auto* window = new CDlgDownloadAttachFile(parent ? parent->window() : nullptr);
    LastInfoWindow() = window;
    window->ShowWindow();
    window->RequestSpecialInfo(itemName, request, std::move(opener));
    return window;
}

} // namespace kav
