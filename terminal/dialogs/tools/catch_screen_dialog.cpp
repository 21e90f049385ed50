/*
 * Lets the user mark a rectangle on a still picture of the screen and saves that part, with a
 * title above and a note below, to the clipboard and a bitmap file. The mouse handlers keep the
 * state: m_selecting while a new rectangle is drawn, m_hold while an existing one is moved or
 * resized, m_buttonDown during both. paintEvent and UpdateTip only read it. A double click inside
 * the selection brings up the save controls, and OnSave cuts the result from m_screen, not from
 * the window, so frame, handles and tip never get into the picture.
 */
#include "dialogs/tools/catch_screen_dialog.h"

#include "platform/gbk.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "uikit/trees/folder_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTextEdit>

#include <utility>

namespace kav {
namespace {

constexpr QColor kShadeTop(255, 255, 231);
constexpr QColor kShadeBottom(246, 238, 196);
constexpr QColor kShadeFrame(128, 128, 128);
constexpr QColor kMarkEdge(70, 110, 170);
constexpr QColor kMarkFill(214, 230, 250);
constexpr QColor kHintText(147, 147, 147);

enum : int {
    kDialogId = 9,
    kTip = 10036,
    kTitle = 10037,
    kNote = 10038,
    kPrompt = 10186,
    kSave = 1006,
};

constexpr int kBandHeight = 25;
constexpr int kHandle = 6;
constexpr int kTipWidth = 170;
constexpr int kTipHeight = 170;
/// The tip's place at the right: it keeps 10 pixels of the screen free beside it.
constexpr int kTipFromRight = 180;
constexpr char kIdleTip[] = "\r\n\r\n\r\n·按下鼠标左键不放选择截取\r\n 范围\r\n·按ESC键退出";
constexpr char kDraggingTip[] = "\r\n\r\n\r\n·松开鼠标左键确定截取范围\r\n·按ESC键退出";
constexpr char kSelectedTip[] =
    "\r\n\r\n\r\n·用鼠标左键调整截取范围的\r\n 大小和位置\r\n·截取范围内双击鼠标左键保存\r\n "
    "图像，结束操作\r\n·点击鼠标右键重新选择";

// While no function is set here, OnSave opens the file dialog of ChooseBitmapFile instead.
CCatchScreenDlg::FileChooser& FileChooserHook()
{
    static CCatchScreenDlg::FileChooser chooser;
    return chooser;
}

// A cancelled dialog gives an empty path, which OnSave takes as "write no file".
QString ChooseBitmapFile(QWidget* owner)
{
    CWekFileDialogBase dialog(false, "*.bmp", {}, "*.bmp|*.bmp||", owner);
    return dialog.exec() == QDialog::Accepted ? dialog.GetPathName() : QString();
}

// Without a primary screen the image is null, and OnInitDialog falls back to a window of 800 by
// 600.
QImage GrabScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

// At least one row of 25 pixels, and one more each time the length fills the width: a length of 20
// gives one row over a width of 300, but 20 / 8 + 1 = 3 rows, 75 pixels, over a width of 8. The
// max avoids a division by zero.
int BandHeight(const QString& text, int width)
{
    return kBandHeight * (int(GbkLength(text)) / std::max(width, 1) + 1);
}

// Each square is centred on its point: a corner at (100,50) gets the pixels 97 to 102 across and
// 47 to 52 down.
std::array<QRect, 8> HandleRects(const QRect& r)
{
    const auto at = [](int x, int y) { return QRect(x - kHandle / 2, y - kHandle / 2, kHandle, kHandle); };
    const int cx = r.center().x();
    const int cy = r.center().y();
    return {at(r.left(), r.top()), at(r.right(), r.top()), at(r.left(), r.bottom()), at(r.right(), r.bottom()),
            at(cx, r.top()),       at(cx, r.bottom()),     at(r.left(), cy),         at(r.right(), cy)};
}

/// The tip's background: a pale yellow card, a shade darker at its foot, with a small lens in its top corner.
QPixmap TipBackground()
{
    QPixmap card(kTipWidth, kTipHeight);
    QPainter painter(&card);
    QLinearGradient shade(0, 0, 0, kTipHeight);
    shade.setColorAt(0, kShadeTop);
    shade.setColorAt(1, kShadeBottom);
    painter.fillRect(card.rect(), shade);
    painter.setPen(kShadeFrame);
    // An outline drawn by drawRect reaches one pixel beyond the rectangle's width and height, so
    // without the -1 the right and bottom edges would fall outside the card.
    painter.drawRect(card.rect().adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kMarkEdge, 2));
    painter.setBrush(kMarkFill);
    painter.drawEllipse(QRectF(10, 8, 18, 18));
    painter.drawLine(QPointF(26, 24), QPointF(34, 32));
    painter.setPen(QPen(kMarkEdge, 1));
    painter.drawLine(QPointF(40, 18), QPointF(kTipWidth - 12, 18));
    return card;
}

/// The capture's cursor: a thin black cross with a white edge, open at its centre so that the pixel under it shows.
QCursor CaptureCursor()
{
    constexpr int kSize = 32;
    constexpr int kMid = kSize / 2;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const auto cross = [&painter](const QColor& colour, int width) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(kMid, 2, kMid, kMid - 3);
        painter.drawLine(kMid, kMid + 3, kMid, kSize - 3);
        painter.drawLine(2, kMid, kMid - 3, kMid);
        painter.drawLine(kMid + 3, kMid, kSize - 3, kMid);
    };
    // White goes first and three pixels wide, so the black line over it keeps a white pixel on
    // either side. The arms stop three pixels short of the middle, which is also the hot spot.
    cross(Qt::white, 3);
    cross(Qt::black, 1);
    painter.setPen(Qt::black);
    painter.drawRect(kMid - 6, kMid - 6, 12, 12);
    return QCursor(pixmap, kMid, kMid);
}

} // namespace

// The selection may be dragged in any direction and reach past the screen: it is normalized and
// clipped first, and if nothing is left the result is a null image, which OnSave tests for. A part
// of 300 by 200 with a short title and note gives a picture of 300 by 250.
QImage BuildCaptureImage(const QImage& screen, const QRect& selection, const QString& title, const QString& note,
                         const QFont& font)
{
    const QRect part = selection.normalized().intersected(screen.rect());
    if (part.isEmpty())
        return {};
    const int w = part.width();
    const int top = BandHeight(title, w);
    const int bottom = BandHeight(note, w);
    QImage image(w, top + part.height() + bottom, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(QPoint(0, top), screen.copy(part));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, w, top), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, title);
    painter.drawText(QRect(0, top + part.height(), w, bottom), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                     note);
    return image;
}

// Builds the whole file in memory as an uncompressed bitmap of 24 bits a pixel: 14 bytes of file
// header, 40 of info header, then the rows. For 100 by 50 pixels that is 54 + 300 * 50 = 15054
// bytes.
bool WriteBitmapFile(const QString& path, const QImage& image)
{
    if (image.isNull())
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // Rounds a row up to a multiple of four: 5 pixels take 15 bytes and are stored as 16, 4 pixels
    // take 12 and need no padding.
    const int rowBytes = (rgb.width() * 3 + 3) / 4 * 4;
    const quint32 bitsSize = quint32(rowBytes) * quint32(rgb.height());
    constexpr quint32 kBitsOffset = 54;
    QByteArray file;
    file.reserve(int(kBitsOffset + bitsSize));
    // Both helpers write the low byte first, as the format demands, whatever the byte order of the
    // machine.
    const auto u16 = [&file](quint16 v) { file.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&file](quint32 v) {
        for (int shift = 0; shift < 32; shift += 8)
            file.append(char(v >> shift & 0xFF));
    };
    file.append("BM");
    u32(kBitsOffset + bitsSize);
    u32(0);
    u32(kBitsOffset);
    u32(40);
    u32(quint32(rgb.width()));
    // A positive height tells readers that the bottom row comes first, so it has to agree with the
    // loop below.
    u32(quint32(rgb.height()));
    u16(1);
    u16(24);
    u32(0);
    u32(bitsSize);
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    // Rows bottom up, blue first, padded to four bytes.
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            file.append(char(line[x * 3 + 2])).append(char(line[x * 3 + 1])).append(char(line[x * 3]));
        file.append(QByteArray(rowBytes - rgb.width() * 3, '\0'));
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves an older file of that name intact.
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size() && out.commit();
}

// Hands back the previous chooser so that a caller can put it back afterwards.
CCatchScreenDlg::FileChooser CCatchScreenDlg::SetFileChooser(FileChooser chooser)
{
    return std::exchange(FileChooserHook(), std::move(chooser));
}

// The screen is grabbed as an argument, before any part of this window exists, so the dialog
// cannot appear in its own picture.
CCatchScreenDlg::CCatchScreenDlg(QWidget* parent) : CCatchScreenDlg(GrabScreen(), parent) {}

CCatchScreenDlg::CCatchScreenDlg(const QImage& screen, QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_screen(screen)
{
    SetAnimated(false);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Without tracking, Qt reports moves only while a button is down, and the cursor would not
    // change over the handles.
    setMouseTracking(true);
    setCursor(CaptureCursor());
    BuildControls();
}

void CCatchScreenDlg::BuildControls()
{
    m_tip = SetControlId(new QTextEdit(this), kTip);
    m_tip->setReadOnly(true);
    m_tip->setTextInteractionFlags(Qt::NoTextInteraction);
    m_tip->setFixedSize(kTipWidth, kTipHeight);
    m_tip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tip->setFrameShape(QFrame::NoFrame);
    QPalette palette = m_tip->palette();
    palette.setBrush(QPalette::Base, QBrush(TipBackground()));
    palette.setColor(QPalette::Text, Qt::black);
    m_tip->setPalette(palette);
    m_tip->viewport()->setAutoFillBackground(true);
    QFont small = m_tip->font();
    small.setPointSize(9);
    m_tip->setFont(small);
    // In a QTextEdit the mouse events go to the viewport, so the filter and the tracking belong
    // there and not on m_tip itself.
    m_tip->viewport()->installEventFilter(this);
    m_tip->viewport()->setMouseTracking(true);
    m_title = SetControlId(new QLineEdit(this), kTitle);
    m_note = SetControlId(new QLineEdit(this), kNote);
    m_prompt = SetControlId(new QLabel("请输入图片标题和来源,按确定保存", this), kPrompt);
    m_prompt->setStyleSheet("QLabel { background: white; color: black; }");
    m_save = CreateButton("确定", kSave);
    connect(m_save, &QPushButton::clicked, this, &CCatchScreenDlg::OnSave);
    for (QWidget* control : std::initializer_list<QWidget*>{m_title, m_note, m_prompt, m_save})
        control->hide();
}

void CCatchScreenDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    // The window takes the picture's size in logical units: an image of 3840 by 2160 with a pixel
    // ratio of 2 gives 1920 by 1080.
    setGeometry(QRect(QPoint(0, 0), m_screen.isNull() ? QSize(800, 600) : m_screen.deviceIndependentSize().toSize()));
    // eventFilter recognises the left corner by x == 10, so the two places must change together.
    m_tip->move(10, 10);
    UpdateTip();
}

QWidget& CCatchScreenDlg::Tip() const
{
    return *m_tip;
}

QString CCatchScreenDlg::TipText() const
{
    return m_tip->toPlainText();
}

// Picks the text from two flags: neither set is idle, a selection at rest offers adjusting and
// saving, and a drag that has not moved yet has no text. The tip is hidden as long as the left
// button is down.
void CCatchScreenDlg::UpdateTip()
{
    const char* text = kIdleTip;
    if (m_hasSelection && !m_selecting)
        text = kSelectedTip;
    else if (m_selecting)
        text = m_hasSelection ? kDraggingTip : "";
    // toPlainText gives bare line feeds, so without the replacement the comparison would always
    // differ and the text be set anew on each call.
    const QString shown = QString(text).replace("\r\n", "\n");
    if (m_tip->toPlainText() != shown)
        m_tip->setPlainText(shown);
    m_tip->setVisible(!m_buttonDown);
}

// The handles are tested before the inside, since they overlap it and would otherwise start a
// move. On a small selection where handles overlap each other, the corners win because they come
// first.
CCatchScreenDlg::Hold CCatchScreenDlg::HitTest(QPoint pos) const
{
    if (!m_hasSelection)
        return Hold::None;
    // Must stay in the order in which HandleRects returns its squares.
    static constexpr Hold kHandles[] = {Hold::TopLeft, Hold::TopRight, Hold::BottomLeft, Hold::BottomRight,
                                        Hold::Top,     Hold::Bottom,   Hold::Left,       Hold::Right};
    const std::array<QRect, 8> handles = HandleRects(m_selection);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // The grip is two pixels larger on each side than the square drawn: 97 to 102 on the
        // screen answers from 95 to 104.
        if (handles[i].adjusted(-2, -2, 2, 2).contains(pos))
            return kHandles[i];
    }
    return m_selection.contains(pos) ? Hold::Move : Hold::None;
}

// A left press on the selection starts a move or resize, and without a selection it starts a new
// one. A press outside an existing selection alters nothing in it; the right button has to drop it
// first.
void CCatchScreenDlg::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        DropSelection();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_buttonDown = true;
    m_cursor = pos;
    m_hold = HitTest(pos);
    if (m_hold != Hold::None) {
        // The rectangle at the press is kept, and every move works from it with the full distance,
        // so nothing adds up from event to event.
        m_heldFrom = m_selection;
        m_start = pos;
    } else if (!m_hasSelection) {
        m_selecting = true;
        m_start = pos;
    }
    UpdateTip();
    update();
}

void CCatchScreenDlg::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    m_cursor = pos;
    if (m_selecting) {
        // Dragging from (100,100) to (150,140) selects 101 to 150 and 101 to 140, that is 50 by 40
        // pixels. Only this line sets a new selection, so a click without a move leaves none.
        m_selection = QRect(m_start + QPoint(1, 1), pos).normalized();
        m_hasSelection = true;
        UpdateTip();
    } else if (m_buttonDown && m_hold != Hold::None) {
        const QPoint d = pos - m_start;
        QRect r = m_heldFrom;
        switch (m_hold) {
        case Hold::Move: r.translate(d); break;
        case Hold::Left: r.setLeft(r.left() + d.x()); break;
        case Hold::Right: r.setRight(r.right() + d.x()); break;
        case Hold::Top: r.setTop(r.top() + d.y()); break;
        case Hold::Bottom: r.setBottom(r.bottom() + d.y()); break;
        case Hold::TopLeft: r.setTopLeft(r.topLeft() + d); break;
        case Hold::TopRight: r.setTopRight(r.topRight() + d); break;
        case Hold::BottomLeft: r.setBottomLeft(r.bottomLeft() + d); break;
        case Hold::BottomRight: r.setBottomRight(r.bottomRight() + d); break;
        case Hold::None: break;
        }
        // An edge pulled past the opposite one turns the rectangle over; normalized() keeps left
        // before right and top before bottom for drawing and hit tests.
        m_selection = r.normalized();
    }
    static constexpr std::pair<Hold, Qt::CursorShape> kCursors[] = {
        {Hold::TopLeft, Qt::SizeFDiagCursor},  {Hold::BottomRight, Qt::SizeFDiagCursor},
        {Hold::TopRight, Qt::SizeBDiagCursor}, {Hold::BottomLeft, Qt::SizeBDiagCursor},
        {Hold::Top, Qt::SizeVerCursor},        {Hold::Bottom, Qt::SizeVerCursor},
        {Hold::Left, Qt::SizeHorCursor},       {Hold::Right, Qt::SizeHorCursor},
        {Hold::Move, Qt::PointingHandCursor}};
    // During a drag the shape follows the held part, even if the pointer runs off it.
    const Hold over = m_buttonDown ? m_hold : HitTest(pos);
    Qt::CursorShape shape = Qt::CrossCursor;
    for (const auto& [hold, cursor] : kCursors) {
        if (hold == over)
            shape = cursor;
    }
    setCursor(shape);
    // With the button up, nothing that is painted depends on the cursor's position.
    if (m_buttonDown)
        update();
}

void CCatchScreenDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_buttonDown = false;
    m_selecting = false;
    m_hold = Hold::None;
    UpdateTip();
    update();
}

// Qt delivers the second press of a double click here and not to mousePressEvent, so no new hold
// begins.
void CCatchScreenDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_hasSelection && m_selection.contains(event->position().toPoint()))
        ShowSaveControls();
}

bool CCatchScreenDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The tip gets out of the way: it jumps between the top corners of the screen.
    if (watched == m_tip->viewport() && event->type() == QEvent::MouseMove) {
        const int right = width() - kTipFromRight;
        m_tip->move(m_tip->x() == 10 ? QPoint(right, 10) : QPoint(10, 10));
        return true;
    }
    return CWekBaseDialog::eventFilter(watched, event);
}

// Title and prompt go above the selection, note and button below it, with 20 pixels between the
// last two. A narrow selection still gets fields 200 pixels wide.
void CCatchScreenDlg::ShowSaveControls()
{
    const QRect& r = m_selection;
    m_prompt->adjustSize();
    m_prompt->move(r.left(), r.top() - 30 - m_prompt->height());
    m_title->setFixedWidth(std::max(r.width(), 200));
    m_note->setFixedWidth(std::max(r.width(), 200));
    m_title->move(r.left(), r.top() - 10 - m_title->sizeHint().height());
    m_note->move(r.left(), r.bottom() + 10);
    m_save->move(r.left(), r.bottom() + 30 + m_note->sizeHint().height());
    for (QWidget* control : std::initializer_list<QWidget*>{m_title, m_note, m_prompt, m_save}) {
        control->show();
        control->raise();
    }
    m_title->setFocus();
}

// Hiding the fields keeps their text, so a title already typed is there again for the next
// selection.
void CCatchScreenDlg::DropSelection()
{
    m_selection = QRect(-1, -1, -1, -1);
    m_hasSelection = false;
    m_selecting = false;
    for (QWidget* control : std::initializer_list<QWidget*>{m_title, m_note, m_prompt, m_save})
        control->hide();
    UpdateTip();
    update();
}

void CCatchScreenDlg::OnCancel()
{
    // The first Escape drops the selection, the next one ends the capture.
    if (m_hasSelection) {
        DropSelection();
        return;
    }
    CWekBaseDialog::OnCancel();
}

void CCatchScreenDlg::OnSave()
{
    const QImage image = BuildCaptureImage(m_screen, m_selection, m_title->text(), m_note->text(), font());
    // The clipboard is filled before the file is chosen, so cancelling the choice still leaves the
    // picture there. The dialog ends with Ok in either case.
    if (!image.isNull())
        QApplication::clipboard()->setImage(image);
    const QString path = FileChooserHook() ? FileChooserHook()(this) : ChooseBitmapFile(this);
    // A file that cannot be made is left unsaid: the picture is still on the clipboard, and only a saved file gets
    // its "保存完毕！".
    if (!image.isNull() && !path.isEmpty() && WriteBitmapFile(path, image))
        ShowMessageBox(this, "保存完毕！", "提示");
    EndDialog(DialogResult::Ok);
}

void CCatchScreenDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), m_screen);
    if (!m_hasSelection)
        return;
    // Dots of black on white stand out over any picture.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(m_selection);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(m_selection);
    for (const QRect& handle : HandleRects(m_selection))
        painter.fillRect(handle, Qt::black);
    // The information box is shown only while the left button is down, the time in which the tip
    // is hidden.
    if (!m_buttonDown)
        return;
    // The information box: corner, size and cursor, beside the cursor and kept on the screen.
    QFont font("宋体");
    font.setPointSize(9);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QStringList lines = {" 顶点位置 ", QString::asprintf(" (%d,%d)", m_selection.left(), m_selection.top()),
                               " 矩形大小 ", QString::asprintf(" (%d,%d)", m_selection.width(), m_selection.height()),
                               " 光标坐标 ", QString::asprintf(" (%d,%d)", m_cursor.x(), m_cursor.y())};
    int boxWidth = 0;
    for (const QString& line : lines)
        boxWidth = std::max(boxWidth, metrics.horizontalAdvance(line));
    boxWidth += 6;
    const int lineHeight = metrics.height();
    const int boxHeight = lineHeight * int(lines.size()) + 4;
    // The box starts above and to the right of the cursor and flips at the edges. On a window 1920
    // wide, a box of 100 by 100 at cursor (1900,10) would end at 2003 and start at -94, so its
    // right edge goes to 1896 and its top to 30.
    QRect box(m_cursor.x() + 4, m_cursor.y() - 4 - boxHeight, boxWidth, boxHeight);
    if (box.right() >= width())
        box.moveRight(m_cursor.x() - 4);
    if (box.top() < 0)
        box.moveTop(m_cursor.y() + 20);
    painter.fillRect(box, Qt::white);
    painter.setPen(kHintText);
    for (int i = 0; i < int(lines.size()); ++i)
        painter.drawText(QRect(box.left() + 2, box.top() + 2 + i * lineHeight, boxWidth, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}

} // namespace kav
