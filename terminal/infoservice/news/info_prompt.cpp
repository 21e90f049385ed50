#include "infoservice/news/info_prompt.h"

#include "comm/connection/comm_data_manager.h"
#include "drawbase/settings/public_data.h"
#include "foundation/info/info_rights_table.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/bytes.h"
#include "platform/ini.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace kav {
namespace {

constexpr QColor kPromptTop(214, 232, 252);
constexpr QColor kPromptBottom(255, 255, 255);
constexpr QColor kPromptTitle(176, 206, 242);
constexpr QColor kPromptFrame(60, 100, 160);

constexpr char kListFile[] = "PrompList.dat";
constexpr char kListSection[] = "PROMP";
constexpr char kSystemInfo[] = "_系统信息_";
constexpr int kDragHeight = 20;
constexpr int kTemplateId = 139;

DialogSlot<CDlgAutoInfoPrompt> g_current;
quint32 g_lastPromptNumber = 0;
std::function<void(const QString&)> g_opener;
std::function<void(const QString&)> g_targetOpener;

/// A name that goes into "InfoTree.ini" as a key and into a path: nothing that could end the key or the line, start
/// a section or leave the folder.
bool IsSafeItemName(const QString& name)
{
    static const QString kRefused = "\r\n=;[/\\";
    return !name.isEmpty() && IsSafeName(name) &&
           std::none_of(name.begin(), name.end(), [](QChar c) { return kRefused.contains(c); });
}

QFont BodyFont()
{
    QFont font("宋体");
    font.setPixelSize(14);
    return font;
}

} // namespace

std::optional<InfoPromptRecord> InfoPromptRecord::Parse(QByteArrayView answer)
{
    if (answer.size() < kSize)
        return std::nullopt;
    const ByteReader in(answer.first(kSize));
    InfoPromptRecord record{.bytes = answer.first(kSize).toByteArray()};
    record.number = in.At(16).U32();
    record.path = in.At(20).Text(75);
    record.text = in.At(95).Text(64);
    record.columnKey = in.At(283).U32();
    record.addressee = in.At(315).U32();
    return record;
}

QString InfoPromptRecord::ItemName() const
{
    const QString name = QFileInfo(QString(path).replace('\\', '/')).completeBaseName();
    return IsSafeItemName(name) ? name : QString();
}

PromptText SplitPromptText(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype open = trimmed.indexOf('[');
    const qsizetype close = trimmed.indexOf(']');
    PromptText split;
    if (open >= 0 && close > open)
        split.heading = trimmed.mid(open + 1, close - open - 1);
    split.body = close >= 0 ? trimmed.mid(close + 1) : trimmed;
    return split;
}

QString GetAttachmentTempFolder(const QString& name, int number)
{
    if (number <= 0 || name.isEmpty() || !IsSafeName(name))
        return {};
    const QString folder = ProgramPath(QString("Temp/%1/%2/").arg(name).arg(number));
    QDir().mkpath(folder);
    return folder;
}

QString PromptListFolder()
{
    const CCommConnection* quotes = GetCommDataManager().GetConnection(ConnectionKind::Quote);
    return quotes ? GetAttachmentTempFolder(quotes->options.account.userId, 2) : QString();
}

bool SavePromptRecord(const QString& folder, const QByteArray& record)
{
    if (folder.isEmpty())
        return false;
    const IniFile list(folder + kListFile);
    const bool created = !QFileInfo::exists(list.Path());
    bool saved = false;
    const Status edited = list.Edit([&](IniDocument& file) {
        if (created) {
            file.Set(kListSection, "LISTCOUNT", QString::number(kPromptListSize));
            file.Set(kListSection, "LIST", "0");
        }
        // The ring's size and place are the file's own: the slot named is written, and the next one after it, or 0
        // at the ring's end.
        const int count = file.String(kListSection, "LISTCOUNT").toInt();
        const int slot = file.String(kListSection, "LIST").toInt();
        file.Set(kListSection, QString::number(slot), EncodeBinaryText(record));
        file.Set(kListSection, "LIST", QString::number(slot + 1 >= count ? 0 : slot + 1));
        saved = true;
    });
    return edited && saved;
}

std::vector<QByteArray> ReadPromptList(const QString& folder)
{
    std::vector<QByteArray> records;
    if (folder.isEmpty())
        return records;
    const IniFile list(folder + kListFile);
    int next = 0;
    CPublicData::ReadProfileInt(kListSection, "LIST", &next, list.Path());
    // The slots below the next one to be written, from the one before it down to 0: once the ring has wrapped, the
    // slots above it are not listed. Only slots that the file holds are read, so a damaged "LIST" costs no more.
    std::vector<int> filled;
    for (const QString& key : list.Keys(kListSection)) {
        bool number = false;
        const int slot = key.toInt(&number);
        if (number && slot >= 0 && slot < next && key == QString::number(slot))
            filled.push_back(slot);
    }
    std::ranges::sort(filled, std::greater<>());
    for (const int slot : filled) {
        const QByteArray record = DecodeProfileString(list.String(kListSection, QString::number(slot)).left(4095));
        if (record.size() >= InfoPromptRecord::kSize)
            records.push_back(record.left(InfoPromptRecord::kSize));
    }
    return records;
}

void SetInfoPromptOpener(std::function<void(const QString&)> opener)
{
    g_opener = std::move(opener);
}

void SetInfoPromptTargetOpener(std::function<void(const QString&)> opener)
{
    g_targetOpener = std::move(opener);
}

CDlgAutoInfoPrompt::CDlgAutoInfoPrompt(QWidget* parent) : CWekBaseDialog(kTemplateId, parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setMouseTracking(true);
    Create();
}

void CDlgAutoInfoPrompt::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    setWindowTitle("信息速递");
    m_titleMode = false;
    m_record.reset();
    // The window takes the size of its background.
    setFixedSize(kSize);
}

CDlgAutoInfoPrompt* CDlgAutoInfoPrompt::GetAutoInfoPrompt(QWidget* parent, bool create)
{
    if (!create)
        return g_current.Get();
    // The slot closes the current pop-up, which deletes itself.
    CDlgAutoInfoPrompt* prompt = g_current.Reset(new CDlgAutoInfoPrompt(parent));
    prompt->Place(nullptr);
    return prompt;
}

void CDlgAutoInfoPrompt::ReceivePush(QWidget* parent, QByteArrayView answer)
{
    GetAutoInfoPrompt(parent, true)->OnPush(answer);
}

quint32 CDlgAutoInfoPrompt::LastPromptNumber()
{
    return g_lastPromptNumber;
}

void CDlgAutoInfoPrompt::SetLastPromptNumber(quint32 number)
{
    g_lastPromptNumber = number;
}

void CDlgAutoInfoPrompt::Place(QWidget* anchor)
{
    QWidget* around = anchor ? anchor : (parentWidget() ? parentWidget()->window() : nullptr);
    const QRect area = around ? around->frameGeometry() : screen()->availableGeometry();
    move(area.right() + 1 - width() - 4, area.bottom() + 1 - height() - 26);
    // It unfolds and takes the focus, as a dialog does.
    if (!isVisible())
        ShowWindow();
}

void CDlgAutoInfoPrompt::OnPush(QByteArrayView answer)
{
    m_record.reset();
    std::optional<InfoPromptRecord> record = InfoPromptRecord::Parse(answer);
    const InfoRightsTable& rights = GetInfoRightsTable();
    // A prompt for another terminal, or about a column that the user's grade does not cover, shows nothing.
    if (!record || !rights.IsAddressee(std::int32_t(record->addressee)) ||
        (record->columnKey != 0 && rights.IsWindowUnflagged(record->columnKey)))
        return DestroyWindow();
    m_record = std::move(record);
    if (!m_titleMode && m_record->text.trimmed().compare(m_lastText, Qt::CaseInsensitive) != 0)
        SavePromptRecord(PromptListFolder(), m_record->bytes);
    m_lastText = m_record->text.trimmed();
    g_lastPromptNumber = m_record->number;
    update();
}

void CDlgAutoInfoPrompt::ShowTitleText(const QString& text, const QString& target, QWidget* anchor)
{
    m_titleMode = true;
    m_titleText = text;
    m_target = target;
    Place(anchor);
    update();
}

PromptText CDlgAutoInfoPrompt::Shown() const
{
    if (m_titleMode)
        return {"信息速递", m_titleText};
    return m_record ? SplitPromptText(m_record->text) : PromptText{};
}

void CDlgAutoInfoPrompt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, kPromptTop);
    background.setColorAt(1, kPromptBottom);
    painter.fillRect(rect(), background);
    painter.fillRect(QRect(0, 0, width(), 30), kPromptTitle);
    painter.setPen(kPromptFrame);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect close = CloseArea();
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(close.topLeft() + QPoint(4, 4), close.bottomRight() - QPoint(4, 4));
    painter.drawLine(QPoint(close.left() + 4, close.bottom() - 4), QPoint(close.right() - 4, close.top() + 4));
    const PromptText shown = Shown();
    painter.setFont(BodyFont());
    painter.setPen(Qt::black);
    // A prompt without a heading of its own shows none.
    painter.drawText(QRect(QPoint(10, 8), QPoint(PinArea().left() - 5, 28)), Qt::AlignLeft | Qt::TextSingleLine,
                     shown.heading);
    painter.setPen(Qt::black);
    painter.drawText(TextArea(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown.body);
}

void CDlgAutoInfoPrompt::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(TextArea().contains(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CDlgAutoInfoPrompt::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return CWekBaseDialog::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    if (CloseArea().contains(at))
        return DestroyWindow();
    if (PinArea().contains(at))
        return update();
    if (TextArea().contains(at)) {
        if (m_titleMode) {
            if (g_targetOpener)
                g_targetOpener(m_target);
        } else
            OpenItem();
        return DestroyWindow();
    }
    if (at.y() < kDragHeight && windowHandle())
        windowHandle()->startSystemMove();
}

void CDlgAutoInfoPrompt::OpenItem()
{
    const QString name = m_record ? m_record->ItemName() : QString();
    if (name.isEmpty())
        return;
    // The item is found as a system entry: its stock path and its item path, "%s" standing for the stock.
    IniFile(GetSettingFile("InfoTree.ini")).Set(kSystemInfo, name, name + "\\" + name + ";" + name + "\\%s");
    if (g_opener)
        g_opener(name);
}

} // namespace kav
