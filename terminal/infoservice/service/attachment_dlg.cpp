#include "infoservice/service/attachment_dlg.h"

#include "comm/connection/comm_data_manager.h"
#include "comm/sender.h"
#include "foundation/settings/app_profile.h"
#include "infoview/info/info_tools.h"
#include "platform/gui/desktop.h"
#include "platform/http.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace kav {
namespace {

constexpr std::chrono::seconds kTimeout{30};
/// The desktop's answer on the program of a kind of file is waited for this long.
constexpr std::chrono::seconds kProgramCheckLimit{2};
constexpr char kOpenableKinds[][6] = {"txt", "htm", "html", "pdf", "doc", "xls", "png", "jpg", "jpeg", "gif", "bmp"};

QPointer<CDlgInfoAttachment>& LastWindow()
{
    static QPointer<CDlgInfoAttachment> window;
    return window;
}

QString ExtensionOf(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : "." + suffix;
}

} // namespace

bool IsOpenableAttachment(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return std::ranges::any_of(kOpenableKinds, [&](const char* kind) { return suffix == kind; });
}

void CheckOpenCommand(const QString& fileName, QObject* receiver, std::function<void(bool found)> done)
{
    const QString query = QStandardPaths::findExecutable("xdg-mime");
    if (!IsOpenableAttachment(fileName) || query.isEmpty()) {
        QMetaObject::invokeMethod(receiver, [done] { done(false); }, Qt::QueuedConnection);
        return;
    }
    const QString type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
    auto* process = new QProcess(receiver);
    // Whatever ends the query first answers, once.
    auto answered = std::make_shared<bool>(false);
    const auto answer = [process, done, answered](bool found) {
        if (std::exchange(*answered, true))
            return;
        process->deleteLater();
        done(found);
    };
    QObject::connect(process, &QProcess::finished, receiver, [process, answer](int code, QProcess::ExitStatus status) {
        answer(status == QProcess::NormalExit && code == 0 && !process->readAllStandardOutput().trimmed().isEmpty());
    });
    QObject::connect(process, &QProcess::errorOccurred, receiver, [answer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answer(false);
    });
    QTimer::singleShot(kProgramCheckLimit, process, [process, answer] {
        process->kill();
        answer(false);
    });
    process->start(query, {"query", "default", type});
}

CDlgInfoAttachment::CDlgInfoAttachment(const QString& fileName, InfoQuery query, QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_fileName(fileName), m_name(new QLabel(fileName, this)),
      m_check(new QLabel(this)), m_icon(new QLabel(this)), m_progress(new QProgressBar(this)),
      m_autoOpen(new QCheckBox("自动打开文件", this)), m_open(CreateButton("打开", 10431)),
      m_download(CreateOkButton("下载"))
{
    setWindowTitle("文件下载");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    SetAnimated(false);
    query.type = RequestType::InfoAttachment;
    query.owner = m_owner.Value();
    m_request = GetInfoFilePath(query);
    m_name->setStyleSheet("color: rgb(0, 0, 255); background: rgb(247, 247, 255); padding: 2px;");
    m_check->setStyleSheet("background: rgb(247, 247, 255); padding: 2px;");
    m_check->setWordWrap(true);
    // The result comes after the window has shown, and takes two lines in the narrow window.
    m_check->setMinimumHeight(2 * m_check->fontMetrics().lineSpacing() + 6);
    m_progress->setTextVisible(true);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    auto* quit = CreateCancelButton("退出");
    connect(m_open, &QPushButton::clicked, this, &CDlgInfoAttachment::OnOpen);
    auto* grid = new QGridLayout(this);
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
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kTimeout);
    connect(&m_timeout, &QTimer::timeout, this, &CDlgInfoAttachment::Exit);
}

CDlgInfoAttachment::~CDlgInfoAttachment()
{
    UnregisterAnswerWindow(this);
}

QString CDlgInfoAttachment::StatusText() const
{
    return m_progress->format();
}

QString CDlgInfoAttachment::CheckText() const
{
    return m_check->text();
}

void CDlgInfoAttachment::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    m_download->setEnabled(false);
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
        m_progress->setFormat("链接错误...");
        return;
    }
    RegisterAnswerWindow(this);
    m_progress->setFormat("链接成功...");
    m_download->setEnabled(true);
    // The quote connection that carries the request tells how it stands while the window waits.
    connect(&GetCommDataManager(), &CCommDataManager::EventOccurred, this,
            [this](ConnectionKind kind, const CommEvent& event) {
                if (kind == ConnectionKind::Quote)
                    OnCommData(event.code);
            });
    // The desktop answers later; the file is asked for at once only when a program of it can open the file.
    CheckOpenCommand(m_fileName, this, [this](bool found) {
        ShowProgramCheck(found);
        if (found)
            OnDownload();
    });
}

void CDlgInfoAttachment::OnCommData(CommEventCode code)
{
    switch (code) {
    case CommEventCode::Connecting:
        m_timeout.start();
        m_download->setEnabled(false);
        m_progress->setFormat("建立链接...");
        break;
    case CommEventCode::Failed:
        m_timeout.stop();
        m_download->setEnabled(false);
        m_progress->setFormat("链接错误...");
        break;
    case CommEventCode::Connected:
        m_progress->setFormat("链接成功...");
        m_download->setEnabled(!m_request.isEmpty());
        // Sent at once when the desktop has a program for the file; else the user presses "下载".
        if (m_hasProgram)
            OnDownload();
        break;
    case CommEventCode::Closed:
        m_timeout.stop();
        m_download->setEnabled(false);
        m_progress->setFormat("断开链接...");
        break;
    case CommEventCode::Opening:
    case CommEventCode::Data: break;
    }
}

void CDlgInfoAttachment::ShowProgramCheck(bool found)
{
    m_hasProgram = found;
    if (found) {
        m_check->setStyleSheet(m_check->styleSheet() + "color: rgb(0, 0, 255);");
        m_check->setText("已经检测到相应软件,您可以直接下载阅读此文件.");
        return;
    }
    m_check->setStyleSheet(m_check->styleSheet() + "color: rgb(255, 0, 0);");
    m_check->setText("未安装相应的软件,请到相关网站下载并安装.");
    // A reader for PDF files can be fetched from the broker's page, where the settings name one.
    const QString reader = GetProfileString("SETURL", "ReaderUrl").trimmed();
    if (m_fileName.right(4).toLower() == ".pdf" && IsWebUrl(QUrl(reader))) {
        m_check->setText(QString("<a href=\"%1\">%2</a>").arg(reader.toHtmlEscaped(), m_check->text()));
        m_check->setTextFormat(Qt::RichText);
        m_check->setCursor(Qt::PointingHandCursor);
        connect(m_check, &QLabel::linkActivated, this, [](const QString& link) { OpenUrl(link); });
    }
}

void CDlgInfoAttachment::OnDownload()
{
    if (m_request.isEmpty())
        return;
    const QByteArray request = std::exchange(m_request, {});
    m_download->setEnabled(false);
    m_timeout.start();
    SendPacket(request, send_flag::kAlsoLocal);
}

void CDlgInfoAttachment::OnAnswer(const Answer& answer)
{
    if (!IsMyAnswer(answer, m_owner.Value()))
        return;
    m_timeout.stop();
    if (answer.head.type != RequestType::InfoAttachment) {
        Exit();
        return;
    }
    // The announced length must lie within what came.
    const std::optional<InfoAnswer> parsed = ParseInfoAnswer(answer.bytes);
    if (!parsed) {
        m_progress->setFormat("接收数据(出错)...");
        UnregisterAnswerWindow(this);
        return;
    }
    // The transfer shows its bar without a text.
    m_progress->setFormat({});
    m_progress->setValue(100);
    UnregisterAnswerWindow(this);
    m_autoOpen->setEnabled(true);
    if (m_autoOpen->isChecked()) {
        SaveAndOpen(parsed->data);
        Exit();
        return;
    }
    m_kept = parsed->data;
    m_open->setEnabled(true);
}

void CDlgInfoAttachment::OnOpen()
{
    m_open->setEnabled(false);
    if (m_kept)
        SaveAndOpen(*std::exchange(m_kept, std::nullopt));
    Exit();
}

void CDlgInfoAttachment::SaveAndOpen(const QByteArray& data)
{
    // A program or script is never handed to the desktop, whatever the item calls it.
    if (!IsOpenableAttachment(m_fileName)) {
        m_progress->setFormat("此类文件不能打开");
        return;
    }
    m_stored = SaveTempFileAndOpen(data, ExtensionOf(m_fileName));
}

void CDlgInfoAttachment::OnCancel()
{
    Exit();
}

void CDlgInfoAttachment::Exit()
{
    m_timeout.stop();
    UnregisterAnswerWindow(this);
    emit Closed();
    DestroyWindow();
}

CDlgInfoAttachment* OpenInfoAttachment(const QString& fileName, const InfoTitleRecord& item, const StockCode& stock,
                                       const InfoProviderEntry& provider, QWidget* parent)
{
    if (CDlgInfoAttachment* before = LastWindow())
        before->DestroyWindow();
    auto* window = new CDlgInfoAttachment(fileName,
                                          {.type = RequestType::InfoAttachment,
                                           .requestId = NextRequestId(),
                                           .stock = stock,
                                           .provider = provider,
                                           .item = item},
                                          parent ? parent->window() : nullptr);
    LastWindow() = window;
    window->ShowWindow();
    return window;
}

} // namespace kav
