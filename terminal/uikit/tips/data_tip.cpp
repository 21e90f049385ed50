/*
 * Runs the process's one tip window, a small titled box with a pin and a close button. The free
 * functions at the end find or create it and work out title and text, for dialog controls from a
 * settings file, then hand over to ShowTip. ShowTip records anchor, flags and reference, sizes the
 * box through SetText and either shows it at once or starts a timer that leads to ShowNow. While
 * the tip is visible it filters the application's events, which close it on keys, on mouse moves
 * away from it or when the program loses the foreground. Placement reads the anchor, flags,
 * reference and size, so these must be set before it runs.
 */
#include "uikit/tips/data_tip.h"

#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/gui/canvas.h"
#include "uikit/buttons/bitmap_button.h"
#include "uikit/dialogs/base_dialog.h"
#include "uikit/support/control_id.h"
#include "uikit/support/gdi_set.h"
#include "uikit/support/window_helpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QWindow>

#include <utility>

namespace kav {
namespace {

constexpr int kMinWidth = 130;
constexpr int kMinTitleHeight = 15;
constexpr int kButtonSize = 14;
constexpr int kTextMargin = 2;
constexpr int kTextPadding = 16;
constexpr int kPointDelayMs = 250;
constexpr int kCursorOffset = 14;
constexpr int kOverflowMargin = 10;
constexpr int kPushBackGap = 26;
constexpr int kPointZoneReach = 20;
constexpr int kMaxDialogTipLength = 255;
constexpr QPoint kFrameShift(-4, -2);
constexpr int kPinButtonId = 4097;
constexpr int kCloseButtonId = 4098;

/// A tip's text as the tip shows it: one kind of line break, no blank lines round it.
QString NormalisedText(const QString& text)
{
    // Pairs go first; otherwise "\r\n" would turn into two line breaks. ShowTip relies on the
    // result being the same as what SetText put in the box when it compares texts.
    return QString(text).replace("\r\n", "\n").replace('\r', '\n').trimmed();
}

int g_hoverDelayMs = 800;
int g_maxLines = 8;
// Becomes null by itself when the tip is deleted.
QPointer<CQXDataTip> g_tip;

/// The tip text of a dialog's control, empty while nobody has written one.
QString ReadDialogTip(const QString& dialogKey, int controlId, const QString& caption)
{
    const QString path = GetSettingFile("DialogTip.cfg");
    const QString key = QString::number(controlId);
    const QString text = ReadIniString(dialogKey, key, path).left(kMaxDialogTipLength);
    // A control without an entry gets its caption written as one, which gives whoever edits the
    // file a line to change. The comparison below treats an entry that still equals the caption as
    // unwritten, so it yields no tip.
    if (text.isEmpty())
        WriteIniString(dialogKey, key, caption, path);
    return text.compare(caption.trimmed(), Qt::CaseInsensitive) == 0 ? QString() : text;
}

const QWidget* MainWindow()
{
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<const QMainWindow*>(widget))
            return widget;
    }
    return nullptr;
}

QString DialogKeyOf(const QWidget* control)
{
    // The nearest enclosing dialog decides, even when the key it gives is empty.
    for (const QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        if (const auto* dialog = qobject_cast<const CWekBaseDialog*>(parent)) {
            QString key;
            dialog->OnOpenDataTip(&key);
            return key;
        }
    }
    return {};
}

} // namespace

CQXDataTip::CQXDataTip(QWidget* parent)
    : QWidget(parent, Qt::ToolTip), m_textBox(new QPlainTextEdit(this)),
      m_pin(CreateButton(ButtonPicture::Unpinned, {})), m_close(CreateButton(ButtonPicture::Close, "关闭提示"))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_textBox->setReadOnly(true);
    m_textBox->setFrameShape(QFrame::NoFrame);
    m_textBox->setFocusPolicy(Qt::NoFocus);
    m_textBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textBox->document()->setDocumentMargin(kTextMargin);
    // Presses on the text drag the tip.
    m_textBox->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textBox->setTextInteractionFlags(Qt::NoTextInteraction);

    const GlobalGdiSet& gdi = GetGdiSet();
    // The style keeps the addresses of the colours, not copies, so the colours passed must outlive
    // their use by the tip. A title font has to be set before the first TitleHeight(), which
    // dereferences it.
    SetStyle({Font("Arial", 12).ToQFont(), Font("Arial", 12, true).ToQFont(), &gdi.tipBackground, &gdi.tipText,
              &gdi.tipBackground, &gdi.tipText});
    // The pin button has no tooltip yet, which makes this first call set its picture and tooltip.
    SetPinned(false);

    connect(m_pin, &CWekButton::clicked, this, [this] { OnButton(kPinButtonId); });
    connect(m_close, &CWekButton::clicked, this, [this] { OnButton(kCloseButtonId); });
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, [this] {
        // A hover tip appears only if the mouse still rests where it was asked for; a tip at a
        // point does not depend on the mouse.
        if (m_flags.testFlag(TipFlag::AtPoint) || QCursor::pos() == m_anchor)
            ShowNow();
    });
}

CQXDataTip::~CQXDataTip()
{
    DestroyButtons();
}

void CQXDataTip::DestroyButtons()
{
    delete std::exchange(m_pin, nullptr);
    delete std::exchange(m_close, nullptr);
}

CWekButton* CQXDataTip::CreateButton(const char* picture, const QString& toolTip)
{
    auto* button = new CWekButton(this);
    button->SetBorderStyle(CWekButton::Border::Flat);
    button->SetBitmaps(picture);
    button->SetTooltipText(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    button->resize(kButtonSize, kButtonSize);
    return button;
}

void CQXDataTip::SetHoverDelay(int milliseconds)
{
    if (milliseconds > 0)
        g_hoverDelayMs = milliseconds;
}

void CQXDataTip::SetMaxLines(int lines)
{
    if (lines > 0)
        g_maxLines = lines;
}

void CQXDataTip::SetStyle(const DataTipStyle& style)
{
    for (const auto color :
         {&DataTipStyle::textBack, &DataTipStyle::text, &DataTipStyle::titleBack, &DataTipStyle::title}) {
        // A member left empty keeps the style in force, so a caller can change a single colour.
        if (style.*color)
            m_style.*color = style.*color;
    }
    if (style.textFont)
        m_textBox->setFont(*style.textFont);
    if (style.titleFont)
        m_style.titleFont = style.titleFont;
    // The buttons sit in the title bar and must match its background.
    m_pin->SetBkColorRef(m_style.titleBack);
    m_close->SetBkColorRef(m_style.titleBack);
    update();
}

QString CQXDataTip::GetText() const
{
    return m_textBox->toPlainText();
}

void CQXDataTip::ShowTip(QPoint screenPoint, const QString& title, const QString& text, const QWidget* reference,
                         TipFlags flags)
{
    const bool atOnce = flags.testFlag(TipFlag::AtOnce);
    const bool atPoint = flags.testFlag(TipFlag::AtPoint);
    // The old pin state has to be read before m_flags is overwritten, since SetPinned records it
    // there. A tip shown at once is pinned from the start.
    const bool pinned = IsPinned() || atOnce || flags.testFlag(TipFlag::Pinned);
    m_flags = flags;
    SetPinned(pinned);
    const bool staysInPlace = isVisible() && IsPinned();

    // A point with x below 1 counts as no point, and the mouse position is used instead.
    const QPoint anchor = atPoint && screenPoint.x() >= 1 ? screenPoint : QCursor::pos();
    // A hover tip asked for again where the mouse rests goes on as it is. A tip placed at a point comes again there
    // with another text, or once it has gone, as a second report at the middle of one page does.
    const bool shownAsAsked =
        title == m_title && NormalisedText(text) == GetText() && (isVisible() || m_showTimer.isActive());
    // m_anchor is empty before the first request, so that one always passes. For a hover tip the
    // same anchor is enough to stop here, whatever the title or text.
    if (anchor == m_anchor && !atOnce && (!atPoint || shownAsAsked))
        return;
    m_anchor = anchor;
    m_title = title;
    m_reference = reference ? reference->window()->frameGeometry() : GetWorkArea(anchor);
    // SetText reads m_anchor for the width limit and therefore comes after it is assigned.
    SetText(text);

    if (atOnce) {
        ShowNow();
    } else if (!staysInPlace) {
        if (isVisible() && !atPoint)
            Layout();
        m_showTimer.start(atPoint ? kPointDelayMs : g_hoverDelayMs);
    }
}

void CQXDataTip::SetText(const QString& text)
{
    const QString plain = NormalisedText(text);
    const QFontMetrics metrics = m_textBox->fontMetrics();
    const int wanted = metrics.size(Qt::TextExpandTabs, plain).width() + kTextPadding;
    // At least 130 and at most half the work area: a text 60 wide wants 76 and gets 130, while one
    // of 2000 on a work area of 1920 gets 960 and wraps.
    int width = std::min(std::max(wanted, kMinWidth), GetWorkArea(*m_anchor).width() / 2);

    const QRect wrapped =
        metrics.boundingRect(QRect(0, 0, width - kTextPadding / 2, 0), Qt::TextWordWrap | Qt::TextExpandTabs, plain);
    // Rounded to the nearest whole line: a height of 45 at a spacing of 15 gives (45 + 7) / 15 =
    // 3. An empty text still takes one line.
    const int lines = std::max(1, (wrapped.height() + metrics.lineSpacing() / 2) / metrics.lineSpacing());
    const bool scrolls = lines > g_maxLines;
    m_textBox->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The bar's width is added after measuring, so it does not take room from the text and change
    // the wrapping.
    if (scrolls)
        width += m_textBox->verticalScrollBar()->sizeHint().width();

    SetPaletteColor(m_textBox, QPalette::Base, GetTextBkColor());
    SetPaletteColor(m_textBox, QPalette::Text, GetTextColor());
    m_textBox->setPlainText(plain);
    // Three lines at a spacing of 15 make 3 * 16 + 4 = 52. The 2 pixels added to each side of the
    // size below hold the frame, 1 on either edge.
    const int textHeight = std::min(lines, g_maxLines) * (metrics.lineSpacing() + 1) + 2 * kTextMargin;
    resize(width + 2, TitleHeight() + textHeight + 2);
    update();
}

void CQXDataTip::Layout()
{
    move(Placement());
}

QPoint CQXDataTip::Placement()
{
    QRect box(*m_anchor + kFrameShift, size());
    // Left over from the previous placement, it would widen MouseZone() for a tip that was not
    // pushed back.
    m_overflow = {0, 0};
    if (m_flags.testFlag(TipFlag::AtPoint)) {
        const auto shift = [this](int extent, TipFlag atEnd, TipFlag centred) {
            // For a tip 200 wide, AlignRight shifts by -200, so that the tip ends near the point,
            // and AlignCenter by -100. The end flag wins if both are set.
            return m_flags.testFlag(atEnd) ? -extent : m_flags.testFlag(centred) ? -extent / 2 : 0;
        };
        box.translate(shift(width(), TipFlag::AlignRight, TipFlag::AlignCenter),
                      shift(height(), TipFlag::AlignBottom, TipFlag::AlignVCenter));
        // A tip at a point is kept 2 pixels inside the main window's client area.
        if (const QWidget* mainWindow = MainWindow()) {
            const QRect work(mainWindow->mapToGlobal(QPoint(0, 0)), mainWindow->size());
            if (box.left() < work.left())
                box.moveLeft(work.left() + 2);
            else if (box.right() > work.right())
                box.moveRight(work.right() - 2);
            if (box.top() < work.top())
                box.moveTop(work.top() + 2);
            else if (box.bottom() > work.bottom())
                box.moveBottom(work.bottom() - 2);
        }
    } else {
        // Together with kFrameShift the tip's corner lies 10 right of and 12 below the mouse.
        box.translate(kCursorOffset, kCursorOffset);
        if (box.right() > m_reference.right()) {
            box.moveRight(m_reference.right() - kPushBackGap);
            // A tip pushed back from the edge gets a mouse zone that reaches 10 pixels further on
            // this side.
            m_overflow.setWidth(kOverflowMargin);
        }
        if (box.bottom() > m_reference.bottom()) {
            box.moveBottom(m_reference.bottom() - kPushBackGap);
            m_overflow.setHeight(kOverflowMargin);
        }
    }
    const QRect limit = GetWorkArea(*m_anchor).adjusted(2, 2, -2, -2);
    // The left and top limits are applied last, so a tip larger than the work area keeps its title
    // and the start of its text on screen.
    return {std::max(limit.left(), std::min(box.left(), limit.right() + 1 - width())),
            std::max(limit.top(), std::min(box.top(), limit.bottom() + 1 - height()))};
}

void CQXDataTip::ShowNow()
{
    // The tip that is up goes first, and its pin with it.
    if (isVisible())
        Hide();
    m_showTimer.stop();
    Layout();
    // A modal dialog blocks the input of every window that is not its own.
    winId();
    const QWidget* modal = QApplication::activeModalWidget();
    // windowHandle() is null until winId() has created the native window. Without a modal dialog
    // the former transient parent is cleared.
    windowHandle()->setTransientParent(modal ? modal->windowHandle() : nullptr);
    show();
    raise();
}

void CQXDataTip::Hide()
{
    // A pending timer would otherwise bring up a tip after it was closed.
    m_showTimer.stop();
    hide();
    SetPinned(false);
}

void CQXDataTip::OnButton(int id)
{
    if (id == kPinButtonId)
        SetPinned(!IsPinned());
    else if (id == kCloseButtonId)
        Hide();
    else
        return;
    update();
}

bool CQXDataTip::OnOpenDataTip(const QWidget* reference, const QString& title, const QString& text)
{
    // The false tells the caller that there was nothing to show; a tip already up is left alone.
    if (text.isEmpty())
        return false;
    ShowTip({}, title, text, reference, {});
    return true;
}

void CQXDataTip::SetPinned(bool pinned)
{
    // The property remembers the state the button shows, so picture and tooltip are replaced only
    // on a change. The flag below is written regardless, because ShowTip has just overwritten
    // m_flags.
    if (m_pin->toolTip().isEmpty() || m_pin->property("pinned").toBool() != pinned) {
        m_pin->setProperty("pinned", pinned);
        m_pin->SetBitmaps(pinned ? ButtonPicture::Pinned : ButtonPicture::Unpinned);
        m_pin->SetTooltipText(pinned ? "取消总是显示锁定" : "打开总是显示锁定");
    }
    m_flags.setFlag(TipFlag::Pinned, pinned);
}

QRect CQXDataTip::MouseZone() const
{
    // The mouse starts 10 left of and 12 above a hover tip, so 15 pixels on those sides keep it
    // inside the zone and leave a little play.
    if (!m_flags.testFlag(TipFlag::AtPoint))
        return geometry().adjusted(-kCursorOffset - 1, -kCursorOffset - 1, m_overflow.width(), m_overflow.height());
    // A bottom-aligned tip lies above its point, and the zone reaches 20 pixels down towards it; a
    // top-aligned one gets the same reach upwards.
    if (m_flags.testFlag(TipFlag::AlignBottom))
        return geometry().adjusted(0, 0, 0, kPointZoneReach);
    return geometry().adjusted(0, m_flags.testFlag(TipFlag::AlignTop) ? -kPointZoneReach : 0, 0, 0);
}

int CQXDataTip::TitleHeight() const
{
    // Never below 15, so that the 14 pixel buttons fit whatever the title font.
    return std::max(kMinTitleHeight, Font(*m_style.titleFont).Height());
}

bool CQXDataTip::eventFilter(QObject*, QEvent* event)
{
    // AtOnce is tested besides the pin because ShowNow unpins when it replaces a visible tip; such
    // a tip must still not vanish when the mouse moves.
    const bool followsMouse = !IsPinned() && !m_flags.testFlag(TipFlag::AtOnce);
    // The cast holds for mouse events only, so this may be called in the mouse cases alone.
    const auto position = [event] { return static_cast<QMouseEvent*>(event)->globalPosition().toPoint(); };
    switch (event->type()) {
    case QEvent::KeyPress:
        // Other keys close even a pinned tip.
        if (const int key = static_cast<QKeyEvent*>(event)->key(); key != Qt::Key_F1 && key != Qt::Key_Shift)
            Hide();
        break;
    case QEvent::MouseMove:
        if (followsMouse && !MouseZone().contains(position()))
            Hide();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // A click is held to the tip itself, without the extra reach that a move is granted.
        if (followsMouse && !geometry().contains(position()))
            Hide();
        break;
    case QEvent::ApplicationDeactivate:
        // The tip floats above other programs too.
        Hide();
        break;
    default: break;
    }
    // The filter only watches; the event still goes on to its receiver.
    return false;
}

void CQXDataTip::showEvent(QShowEvent*)
{
    // Installed just while the tip is visible, so a hidden tip costs nothing on the application's
    // events.
    qApp->installEventFilter(this);
}

void CQXDataTip::hideEvent(QHideEvent*)
{
    qApp->removeEventFilter(this);
}

void CQXDataTip::paintEvent(QPaintEvent*)
{
    Canvas dc(this);
    // Fills the whole window; the text box is a child and covers the part below the title.
    dc.FillSolidRect(Rect::From(rect()), GetTitleBkColor());
    dc.FrameRect(Rect::From(rect()), GetGdiSet().windowFrame);
    dc.SelectFont(*m_style.titleFont);
    dc.SetTextColor(GetTitleTextColor());
    dc.DrawText(m_title, {kButtonSize, 1, width() - kButtonSize, 1 + TitleHeight()}, kTextCenter);
}

void CQXDataTip::resizeEvent(QResizeEvent*)
{
    // Centres the buttons in the title: at a title height of 18 they start at 1 + 4 / 2 = 3.
    const int buttonTop = 1 + (TitleHeight() - kButtonSize) / 2;
    m_pin->move(1, buttonTop);
    m_close->move(width() - 1 - kButtonSize, buttonTop);
    m_textBox->setGeometry(rect().adjusted(1, 1 + TitleHeight(), -1, -1));
}

void CQXDataTip::mousePressEvent(QMouseEvent* event)
{
    // The grabbed point within the tip; a drag subtracts it so that this point stays under the
    // mouse.
    m_dragStart = event->position().toPoint();
}

void CQXDataTip::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragStart);
}

CQXDataTip* GetDataTip()
{
    if (!g_tip) {
        g_tip = new CQXDataTip;
        // The tip is a widget without a parent, so this routine deletes it while the QApplication
        // is shut down.
        qAddPostRoutine([] { delete g_tip; });
    }
    return g_tip;
}

void SetDataTipStyle(const DataTipStyle& style)
{
    GetDataTip()->SetStyle(style);
}

CQXDataTip* ShowDataTip(int x, int y, const QString& title, const QString& text, TipFlags flags)
{
    return ShowDataTipAt({x, y}, title, text, flags, MainWindow());
}

CQXDataTip* ShowDataTipAt(QPoint screenPoint, const QString& title, const QString& text, TipFlags flags,
                          const QWidget* control)
{
    CQXDataTip* tip = GetDataTip();
    if (!flags.testFlag(TipFlag::DialogTip)) {
        tip->ShowTip(screenPoint, title, text, control, flags);
        return tip;
    }

    const QString caption = title.isEmpty() && control ? control->property("text").toString() : title;
    QString body = text;
    if (body.isEmpty() && control) {
        const QString dialogKey = DialogKeyOf(control);
        // Without an enclosing dialog's key or a control id there is no entry to look up. Null is
        // returned on this path alone; a non-null result does not mean that a tip was shown, as
        // the body may still be empty.
        if (dialogKey.isEmpty() || GetControlId(control) == 0)
            return nullptr;
        body = ReadDialogTip(dialogKey, GetControlId(control), caption);
    }
    if (!body.isEmpty())
        tip->ShowTip(screenPoint, caption, body, MainWindow(), flags);
    return tip;
}

void CloseDataTip()
{
    // Tests g_tip instead of calling GetDataTip(), which would create a tip just to hide it.
    if (g_tip)
        g_tip->Hide();
}

void ShowHelpTip(const QString& key, const QString& title)
{
    // No AtPoint flag is passed, so the empty point is ignored and the tip comes up at the mouse.
    ShowDataTipAt({}, title, ReadHelpText(GetSettingFile("HelpID.cfg"), '[' + key + ']'), TipFlag::AtOnce,
                  MainWindow());
}

void HideDataTip(QWidget* /*window*/)
{
    // There is a single tip for all windows, so the argument makes no difference.
    CloseDataTip();
}

} // namespace kav
