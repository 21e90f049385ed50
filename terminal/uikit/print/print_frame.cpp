/*
 * Shows pages in a preview window and lets the user type margins and a title for them. An edit
 * runs StoreFields, which copies the fields into the shared PrintMargins and has the preview call
 * the paint function again, so paint code that reads those values draws with the new ones. Buttons
 * and menu items both end in RunCommand. Printing itself is left to the receiver of
 * PrintRequested, and PrintFrameClosed goes out once per window, from closeEvent or else from the
 * destructor.
 */
#include "uikit/print/print_frame.h"

#include "foundation/commands/command_id.h"
#include "uikit/print/print_margins.h"
#include "uikit/support/control_id.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace kav {
namespace {

constexpr int kTitleChars = 24;
constexpr int kTitleFieldId = 26101;

/// The number at the start of the text, as C's conversion reads it: blanks, a sign, digits; 0 without digits.
int LeadingNumber(const QString& text)
{
    // Characters outside Latin-1, such as full-width digits, are lost here and so never count as
    // digits.
    const QByteArray bytes = text.toLatin1();
    // Read wide, so that a number out of range stops at the end of the range rather than overflowing.
    const long long number = std::strtoll(bytes.constData(), nullptr, 10);
    // "12abc" gives 12, "abc" gives 0, and 99999999999 stops at 2147483647.
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

} // namespace

CWekPrintWnd::CWekPrintWnd(QPrinter* printer, std::function<void(QPrinter*)> paint, bool marginsEditable,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), m_preview(new QPrintPreviewWidget(printer, this)), m_left(new QLineEdit(this)),
      m_top(new QLineEdit(this)), m_right(new QLineEdit(this)), m_bottom(new QLineEdit(this)),
      m_title(new QLineEdit(this))
{
    // The window deletes itself after it closes, so an opener must not use its pointer once
    // PrintFrameClosed has come.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    // The title starts empty like its new field, while the margins keep their last values and fill
    // the left and top fields below.
    GetPrintMargins().title.clear();
    // The preview calls this for its first drawing and after each updatePreview. An empty function
    // is allowed and draws nothing.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [paint = std::move(paint)](QPrinter* target) {
        if (paint)
            paint(target);
    });

    // The menu "操作" has the bar's commands.
    auto* menuBar = new QMenuBar(this);
    QMenu* actions = menuBar->addMenu("操作");
    auto* bar = new QHBoxLayout;
    // Makes a push button and a menu item for one command. The command is captured by value
    // because the clicks come long after this constructor has returned.
    const auto button = [&](const QString& text, int command) {
        auto* control = SetControlId(new QPushButton(text, this), command);
        // Keeps the Enter key from pressing a button of its own accord.
        control->setAutoDefault(false);
        connect(control, &QPushButton::clicked, this, [this, command] { RunCommand(command); });
        bar->addWidget(control);
        QAction* item = actions->addAction(text, this, [this, command] { RunCommand(command); });
        item->setData(command);
    };
    button("打印", Command::PreviewPrint);
    button("下一页", Command::PreviewNextPage);
    button("前一页", Command::PreviewPreviousPage);
    button("放大", Command::PreviewZoomIn);
    button("缩小", Command::PreviewZoomOut);
    button("关闭", Command::PreviewClose);
    // The margin fields are as wide as five digits and a little room for the frame.
    const int digits = fontMetrics().horizontalAdvance("00000") + 12;
    auto* fields = new QHBoxLayout;
    // The right and bottom margins have their fields too, hidden.
    for (auto [label, field] : {std::pair{"左边距:", m_left}, std::pair{"上边距:", m_top},
                                std::pair{"右边距:", m_right}, std::pair{"下边距:", m_bottom}}) {
        auto* caption = new QLabel(label, this);
        fields->addWidget(caption);
        field->setFixedWidth(digits);
        fields->addWidget(field);
        if (field == m_right || field == m_bottom) {
            caption->hide();
            field->hide();
        }
    }
    fields->addWidget(new QLabel("我自己输入打印标题:", this));
    // Room for a title of twenty characters or so.
    m_title->setMinimumWidth(fontMetrics().averageCharWidth() * kTitleChars);
    fields->addWidget(m_title, 1);
    // The numbers of the bar's fields: title, left, top, right, bottom.
    int fieldId = kTitleFieldId;
    // The order of this list sets the numbers: the title gets 26101, left 26102, top 26103, right
    // 26104 and bottom 26105.
    for (QLineEdit* field : {m_title, m_left, m_top, m_right, m_bottom})
        SetControlId(field, fieldId++);
    m_left->setText(QString::number(GetPrintMargins().left));
    m_top->setText(QString::number(GetPrintMargins().top));
    for (QLineEdit* field : {m_left, m_top, m_title})
        field->setEnabled(marginsEditable);
    // textEdited comes only from typing, not from setText, so filling the fields above neither
    // stores anything nor redraws the pages.
    for (QLineEdit* field : {m_left, m_top, m_right, m_bottom, m_title})
        connect(field, &QLineEdit::textEdited, this, &CWekPrintWnd::StoreFields);

    // The fields go under the buttons when one row would not fit on the screen.
    auto* rows = new QBoxLayout(QBoxLayout::LeftToRight);
    rows->addLayout(bar);
    rows->addLayout(fields, 1);
    const QSize room = screen()->availableGeometry().size();
    // Both rows must be filled before this point, since their minimum width decides the direction.
    if (rows->minimumSize().width() > room.width())
        rows->setDirection(QBoxLayout::TopToBottom);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(rows);
    layout->addWidget(m_preview, 1);
    // About 120 characters wide, or wider if the fields need it, and 40 lines high, but never
    // larger than the free part of the screen.
    resize(QSize(std::max(fontMetrics().averageCharWidth() * 120, sizeHint().width()), fontMetrics().height() * 40)
               .boundedTo(room));
}

CWekPrintWnd::~CWekPrintWnd()
{
    // Reached without a close event when, for example, the parent deletes the window; the opener
    // still has to hear that it is gone.
    if (!m_closed)
        emit PrintFrameClosed();
}

void CWekPrintWnd::StoreFields()
{
    // Each edit stores all five fields, not just the changed one, and then redraws, so the pages
    // always match what is typed.
    PrintMargins& margins = GetPrintMargins();
    // Text that is no number counts as 0.
    margins.left = LeadingNumber(m_left->text());
    margins.top = LeadingNumber(m_top->text());
    margins.right = LeadingNumber(m_right->text());
    margins.bottom = LeadingNumber(m_bottom->text());
    margins.title = m_title->text();
    m_preview->updatePreview();
}

void CWekPrintWnd::RunCommand(int command)
{
    switch (command) {
    case Command::PreviewPrint:
        // The print command first; the preview closes after it.
        emit PrintRequested();
        close();
        break;
    // The preview ignores page numbers outside its range, so stepping past the first or last page
    // does nothing.
    case Command::PreviewNextPage: m_preview->setCurrentPage(m_preview->currentPage() + 1); break;
    case Command::PreviewPreviousPage: m_preview->setCurrentPage(m_preview->currentPage() - 1); break;
    case Command::PreviewZoomIn: m_preview->zoomIn(); break;
    case Command::PreviewZoomOut: m_preview->zoomOut(); break;
    case Command::PreviewClose: close(); break;
    default: break;
    }
}

void CWekPrintWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CWekPrintWnd::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && !m_closed) {
        // Set before the signal goes out, so that neither a second close nor the destructor can
        // announce the end again.
        m_closed = true;
        emit PrintFrameClosed();
        // Without this, the system could bring some other window to the front when the preview
        // goes.
        if (QWidget* owner = parentWidget())
            owner->activateWindow();
    }
}

} // namespace kav
