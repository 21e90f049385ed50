#include "infoview/html/prompt_dlg.h"

#include "formula/records/text_helpers.h"
#include "foundation/settings/data_paths.h"
#include "infoview/html/html_views.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "uikit/text/chat_text.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>

#include <cmath>

namespace kav {
namespace {

constexpr char kNoticeFile[] = "Notice.cfg";
constexpr int kSaveAsId = 10060;
constexpr QSize kDialogSize(336, 278); ///< 224 x 171 dialog units
constexpr int kResourcePageId = 131;

/// An HTML view that fetches nothing: a notice cannot reach files of this machine or run anything.
class SealedHtmlView : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

QWidget* MainWindowOf(const QWidget* dialog)
{
    return dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
}

} // namespace

CDlgPrompt::CDlgPrompt(QWidget* parent, const QString& text, QPointer<CDlgPrompt>* ownerSlot)
    : CWekBaseDialog(kDialogId, parent), m_ownerSlot(ownerSlot), m_box(new CChatRichEd(this)),
      m_save(CreateButton("另存为...", kSaveAsId)), m_close(CreateOkButton("关闭"))
{
    setWindowTitle("提示：");
    setModal(false);
    SetAnimated(false);
    if (m_ownerSlot)
        *m_ownerSlot = this;
    m_box->SetTimeStamps(false);
    m_box->setReadOnly(true);
    m_box->setLineWrapMode(QTextEdit::WidgetWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 5);
    layout->addWidget(m_box, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    buttons->setContentsMargins(0, 0, 5, 0);
    layout->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, &CDlgPrompt::OnSaveAs);
    resize(kDialogSize);
    SetPromptText(text);
}

CDlgPrompt::~CDlgPrompt()
{
    if (m_web)
        disconnect(m_web, nullptr, this, nullptr);
    if (m_ownerSlot && *m_ownerSlot == this)
        *m_ownerSlot = nullptr;
}

CDlgPrompt::PromptKind CDlgPrompt::KindOf(const QString& text)
{
    QString lower = text;
    while (!lower.isEmpty() && lower.front().isSpace())
        lower.remove(0, 1);
    lower = lower.toLower();
    if (lower.startsWith("http:") || lower.startsWith("www"))
        return PromptKind::WebAddress;
    if (lower.contains("html") && lower.contains('<') && lower.contains('>'))
        return PromptKind::Html;
    return PromptKind::Text;
}

QString CDlgPrompt::Text() const
{
    return m_box->toPlainText();
}

void CDlgPrompt::ShowOver(QWidget* owner, QPointer<CDlgPrompt>& slot, const QString& text)
{
    if (slot) {
        slot->SetPromptText(text);
    } else {
        slot = new CDlgPrompt(owner, text, &slot);
        slot->setWindowFlag(Qt::Window);
    }
    slot->ShowPrompt();
}

bool CDlgPrompt::ShowPrompt(bool show)
{
    if (!show) {
        hide();
        return true;
    }
    if (m_box->toPlainText().isEmpty() && m_message.isEmpty())
        return false;
    ShowWindow();
    return true;
}

void CDlgPrompt::SetPromptText(const QString& text)
{
    m_message = text;
    switch (KindOf(text)) {
    case PromptKind::WebAddress: {
        QStringList fields = SplitText(text.trimmed(), ";");
        const QString address = fields.value(0);
        ShowWeb(address, fields.size() >= 4 ? fields[3] : QString());
        if (fields.size() >= 3) {
            const QSize size(fields[1].trimmed().toInt(), fields[2].trimmed().toInt());
            if (size.width() > 0 && size.height() > 0) {
                move(0, 0);
                resize(size);
            }
        }
        break;
    }
    case PromptKind::Html: ShowHtml(text); break;
    case PromptKind::Text: ShowText(text); break;
    }
}

void CDlgPrompt::ShowControlsOf(PromptKind kind)
{
    // Each message shows the controls of its own kind, whatever the one before was.
    m_kind = kind;
    const bool text = kind == PromptKind::Text;
    // "另存为..." stays hidden whatever the kind: no message shows it, and a web or HTML message disables it.
    m_box->setVisible(text);
    m_save->setVisible(false);
    m_close->setVisible(text);
    m_box->setEnabled(text);
    m_save->setEnabled(text);
    m_close->setEnabled(text);
    if (m_web)
        m_web->setVisible(kind == PromptKind::WebAddress);
    if (m_html)
        m_html->setVisible(kind == PromptKind::Html);
}

void CDlgPrompt::ShowText(const QString& text)
{
    ShowControlsOf(PromptKind::Text);
    m_fixedTitle.clear();
    setWindowTitle("信息提示");
    m_box->Clear();
    m_box->setStyleSheet("background: white;");
    m_box->AppendLine(text, kBlack);
    m_box->moveCursor(QTextCursor::Start);
    const QStringList lines = SplitText(text, "\r\n");
    if (!lines.isEmpty()) {
        const QFontMetrics metrics(m_box->font());
        const int lineHeight = metrics.height();
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const QWidget* main = MainWindowOf(this);
        const QSize room = main ? main->size() : screen()->availableGeometry().size();
        // The formula leaves room for the lines in a small font. The box draws them in its own, and a frame and
        // margins come around them: the window is never narrower than the text unwrapped, nor shorter than all of
        // its lines, blank ones included, while the main window has room.
        const int frame = m_box->frameWidth();
        // The box may take a scroll bar while it is laid out, which narrows it and wraps a line: the width has room
        // for one, and the height a few pixels more than the text.
        constexpr int kSlack = 4;
        const int scrollBar = m_box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_box);
        QTextDocument* document = m_box->document();
        document->setTextWidth(-1);
        const int unwrapped = int(std::ceil(document->idealWidth())) + 2 * frame + scrollBar + kSlack;
        const int width = std::clamp(std::max(widest + 20, unwrapped), 200, std::max(200, room.width() - 40));
        document->setTextWidth(width - 2 * frame - scrollBar);
        const int buttons = m_close->sizeHint().height() + layout()->spacing() + layout()->contentsMargins().bottom();
        const int height = std::max((lineHeight + 7) * (int(lines.size()) + 1) + 40,
                                    int(std::ceil(document->size().height())) + 2 * frame + buttons + kSlack);
        resize(width, std::clamp(height, 100, std::max(100, room.height() - 40)));
        const QRect around = main ? main->frameGeometry() : screen()->availableGeometry();
        move(around.center() - rect().center());
    }
    m_close->setFocus();
}

void CDlgPrompt::ShowWeb(const QString& address, const QString& title)
{
    if (!m_web) {
        m_web = new CQXHtmlManView(this);
        m_web->ShowAddressBar(false);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_web, 1);
        connect(m_web, &CQXHtmlManView::OnTitleChange, this, &CDlgPrompt::OnPageTitle);
    }
    ShowControlsOf(PromptKind::WebAddress);
    m_fixedTitle = title;
    setWindowTitle(title.isEmpty() ? "提示" : title);
    m_web->Navigate(address);
}

void CDlgPrompt::ShowHtml(const QString& html)
{
    // The document is kept as it came; a notice that cannot be kept is not shown.
    if (!SaveFile(GetSettingFile(kNoticeFile), ToGbk(html)))
        return;
    if (!m_html) {
        m_html = new SealedHtmlView(this);
        m_html->setOpenLinks(false);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_html, 1);
    }
    ShowControlsOf(PromptKind::Html);
    m_fixedTitle.clear();
    m_html->setHtml(html);
    const QString title = m_html->documentTitle();
    setWindowTitle(title.isEmpty() ? "提示" : title);
}

void CDlgPrompt::OnPageTitle(const QString& title)
{
    if (!m_fixedTitle.isEmpty() || title.isEmpty())
        return;
    const QString file = GetSettingFile(kNoticeFile);
    // Before a page has a title of its own the browser reports its address: the kept notice, or the program's own
    // resource page.
    const QString resourcePage = QString::asprintf(
        "res://%s.exe/%d", qPrintable(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()),
        kResourcePageId);
    for (const QString& address : {file, QString(kNoticeFile), resourcePage})
        if (title.compare(address, Qt::CaseInsensitive) == 0)
            return;
    setWindowTitle(title);
}

bool CDlgPrompt::SaveTextAs(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    return file.write(ToGbk(Text())) >= 0;
}

void CDlgPrompt::OnSaveAs()
{
    const QString path =
        QFileDialog::getSaveFileName(this, "保存数据", {}, "文本文件 (*.txt);;所有文件 (*.*)", nullptr);
    if (path.isEmpty())
        return;
    SaveTextAs(QFileInfo(path).suffix().isEmpty() ? path + ".txt" : path);
}

void CDlgPrompt::OnCancel()
{
    if (m_ownerSlot) {
        hide();
        return void(deleteLater());
    }
    CWekBaseDialog::OnCancel();
}

} // namespace kav
