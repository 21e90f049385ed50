/*
 * Shows one tip at a time from a GBK text file and remembers in the profile how far the reading
 * has come. TipFile loads the whole file once and hands out a line per call, saving the new
 * position each time; CTipDlg puts the parts of that line into three labels. A changed file stamp
 * sends the reading back to the start. The start-up switch lives in the same profile section and
 * is written only on OK.
 */
#include "app/windows/tip_dialog.h"

#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/gbk.h"

#include <algorithm>

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace kav {
namespace {

constexpr char kSection[] = "Tip";
// Holds the opposite of the check box: 0 shows the tip at start-up, 1 keeps it away.
constexpr char kSuppressedKey[] = "StartUp";
constexpr char kPositionKey[] = "FilePos";
constexpr char kStampKey[] = "TimeStamp";

constexpr int kDialogId = 113;
constexpr int kNextButtonId = 2002;
constexpr int kMoreButtonId = 1266;
constexpr int kHeaderPointSize = 12;
constexpr QSize kCardSize(440, 170);
constexpr int kPictureSize = 48;

bool IsShownAtStartup()
{
    return GetProfileInt(kSection, kSuppressedKey) == 0;
}

QLabel* CreateTextLabel()
{
    auto* label = new QLabel;
    // Without this QLabel would guess the format, and a tip that looks like HTML would be rendered
    // instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

/// When the file was made, as the C library writes a time ("Wed Jan  2 02:03:55 1980"); where the file system keeps
/// no such time, when it was last written.
QString FileTimeStamp(const QString& path)
{
    const QFileInfo file(path);
    const QDateTime made = file.birthTime().isValid() ? file.birthTime() : file.lastModified();
    const QLocale c = QLocale::c();
    // The C locale keeps the names English whatever the user's language. The day is padded to two
    // places with a blank, so the 2nd gives " 2".
    return c.toString(made, "ddd MMM ") + QString("%1").arg(made.date().day(), 2) + c.toString(made, " hh:mm:ss yyyy");
}

} // namespace

// When the file can't be read, the profile is left untouched and ReadNext answers with a message
// instead of a tip.
TipFile::TipFile()
{
    const QString path = GetSettingFile("tips.txt");
    const Result<QByteArray> content = ReadFile(path);
    if (!content)
        return;
    m_open = true;
    m_content = *content;
    // An offset in bytes of the undecoded file, not in characters. ReadNext checks its range,
    // since the file may have become shorter.
    m_position = GetProfileInt(kSection, kPositionKey);

    const QString stamp = FileTimeStamp(path);
    // The stamp is only compared for equality, so an older file put in place also starts from the
    // first tip.
    if (stamp != GetProfileString(kSection, kStampKey)) {
        WriteProfileString(kSection, kStampKey, stamp);
        m_position = 0;
    }
}

Tip TipFile::ReadNext()
{
    if (!m_open)
        return {.text = "文件不存在！", .header = "Oops!"};
    if (m_content.isEmpty())
        return {.header = {}}; // no tip
    // With "ab\r\ncd", 6 bytes long, the first call reads "ab" and leaves 4, the second reads "cd"
    // and leaves 6, and the third starts again at 0.
    if (m_position < 0 || m_position >= m_content.size())
        m_position = 0;
    // The search can run on the raw bytes because a line feed is never part of a two-byte GBK
    // character.
    const qsizetype lineEnd = m_content.indexOf('\n', m_position);
    const qsizetype next = lineEnd < 0 ? m_content.size() : lineEnd + 1;
    const QString line = FromGbk(m_content.mid(m_position, next - m_position)).remove('\r').remove('\n');
    m_position = next;
    // Saved with every tip, so the next dialog goes on after it however this one is closed.
    WriteProfileInt(kSection, kPositionKey, int(m_position));

    // "A\tB\t C" gives text "A", header "B" and footer "C". "A\t\tC" keeps the default header,
    // while "A\t" sets an empty one.
    Tip tip{.text = line.section('\t', 0, 0)};
    if (!line.contains('\t'))
        return tip;
    const QString rest = line.section('\t', 1);
    if (!rest.contains('\t')) {
        tip.header = rest; // the whole rest, even when empty
        return tip;
    }
    // Between two tabs a header that is not empty; after them the footer, less the blanks and tabs in front of it.
    if (const QString header = rest.section('\t', 0, 0); !header.isEmpty())
        tip.header = header;
    QString footer = rest.section('\t', 1);
    // A footer of nothing but blanks and tabs is removed whole, as the search then stops at the
    // end.
    footer.remove(0, std::ranges::find_if(footer, [](QChar c) { return c != ' ' && c != '\t'; }) - footer.begin());
    tip.footer = footer;
    return tip;
}

CTipDlg::CTipDlg(QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_header(CreateTextLabel()), m_text(CreateTextLabel()),
      m_footer(CreateTextLabel()), m_showAtStartup(new QCheckBox("启动时显示"))
{
    setWindowTitle("每日提示");
    m_showAtStartup->setChecked(IsShownAtStartup());
    QFont header("宋体", kHeaderPointSize);
    header.setBold(true);
    m_header->setFont(header);

    // The picture stands at the top of a band of the buttons' shadow colour, as wide as it and as high as the card.
    auto* picture = new QLabel;
    picture->setPixmap(QIcon(":/kav/kavlo.svg").pixmap(kPictureSize));
    picture->setAlignment(Qt::AlignTop);
    picture->setFixedWidth(kPictureSize);
    picture->setStyleSheet(QString("background:%1").arg(palette().color(QPalette::Dark).name()));

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_header);
    texts->addWidget(m_text, 1);
    texts->addWidget(m_footer);

    auto* card = new QFrame;
    card->setFrameShape(QFrame::StyledPanel);
    card->setBackgroundRole(QPalette::Base);
    card->setAutoFillBackground(true);
    card->setMinimumSize(kCardSize);
    auto* cardLayout = new QHBoxLayout(card);
    // No margin on the left, top and bottom, so that the picture's band reaches the card's edges.
    cardLayout->setContentsMargins(0, 0, fontMetrics().height(), 0);
    cardLayout->setSpacing(fontMetrics().height());
    cardLayout->addWidget(picture);
    cardLayout->addLayout(texts, 1);

    QPushButton* next = CreateButton("下一个", kNextButtonId);
    next->setEnabled(m_tips.IsOpen());
    connect(next, &QPushButton::clicked, this, &CTipDlg::ShowNextTip);
    // The tips carry no help context, so there is never more to show.
    QPushButton* more = CreateButton("更多...", kMoreButtonId);
    more->setEnabled(false);
    QPushButton* ok = CreateOkButton();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_showAtStartup, 1);
    buttons->addWidget(next);
    buttons->addWidget(more);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(card, 1);
    layout->addLayout(buttons);
    ok->setFocus();
    // Opening the dialog already uses up one tip and moves the saved position on.
    ShowNextTip();
}

void CTipDlg::ShowNextTip()
{
    const Tip tip = m_tips.ReadNext();
    m_header->setText(tip.header);
    m_text->setText(tip.text);
    m_footer->setText(tip.footer);
}

void CTipDlg::OnOK()
{
    // Stored before the base's OnOK ends the dialog; ticked is written as 0.
    WriteProfileInt(kSection, kSuppressedKey, m_showAtStartup->isChecked() ? 0 : 1);
    CWekBaseDialog::OnOK();
}

void ShowTipOfTheDay(QWidget* owner)
{
    CTipDlg(owner).DoModal();
}

void ShowTipAtStartup(QWidget* owner)
{
    if (IsShownAtStartup())
        ShowTipOfTheDay(owner);
}

} // namespace kav
