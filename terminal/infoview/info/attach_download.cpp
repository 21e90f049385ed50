#include "infoview/info/attach_download.h"

#include "infoview/info/info_tools.h"
#include "platform/http.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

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

} // namespace

bool HasAttachLinkMarker(const QString& text)
{
    return text.contains(kAttachLinkMarker);
}

std::optional<AttachLink> ParseAttachLink(const QString& text)
{
    const qsizetype marker = text.indexOf(kAttachLinkMarker);
    if (marker < 0)
        return std::nullopt;
    const QStringList pieces = text.mid(marker).split('&', Qt::SkipEmptyParts);
    if (pieces.size() <= 2)
        return std::nullopt;
    bool number = false;
    const int kind = pieces[2].toInt(&number);
    const QString name = QUrl::fromPercentEncoding(pieces[1].toUtf8()).trimmed();
    if (name.isEmpty() || !number || kind < 0 || kind >= int(std::size(kAttachExtensions)))
        return std::nullopt;
    return AttachLink{.url = QUrl(text.left(std::max<qsizetype>(0, marker - 1))), .name = name, .kind = kind};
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
    connect(quit, &QPushButton::clicked, this, &QDialog::close);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("名称", this), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(m_progress, 1, 0, 1, 3);
    grid->addWidget(m_download, 2, 1);
    grid->addWidget(quit, 2, 2);
    setMinimumWidth(380);
}

bool CDlgDownloadAttachFile::DownloadLink(const QString& text)
{
    const std::optional<AttachLink> link = ParseAttachLink(text);
    if (!link)
        return false;
    m_name->setText(link->name + link->Extension().toLower());
    if (link->url.toString().size() <= 4) {
        QMessageBox::warning(this, "提示", "URL格式错误！");
        Done({});
        return false;
    }
    if (!IsWebUrl(link->url)) {
        QMessageBox::warning(this, "提示", "URL出错!");
        Done({});
        return false;
    }
    m_progress->setRange(0, 0);
    m_progress->setFormat("建立链接...");
    const QString extension = link->Extension();
    HttpGet(link->url, this,
            [this, extension](Result<QByteArray> content) {
                if (!content || content->isEmpty()) {
                    Done({});
                    return;
                }
                const QString path = SaveTempFileAndOpen(*content, extension);
                if (path.isEmpty())
                    QMessageBox::warning(this, "提示", "无法创建文件,文件是否打开?");
                Done(path);
            },
            {.timeout = kTimeout, .maxBytes = kMaxFileBytes});
    return true;
}

void CDlgDownloadAttachFile::Done(const QString& path)
{
    m_path = path;
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    emit Finished(path);
    close();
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
    window->DownloadLink(text);
    return window;
}

} // namespace kav
