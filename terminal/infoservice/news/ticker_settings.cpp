/*
 * Edits the ticker settings in place: the controls write straight into the object that
 * GetDynNewsSettings returns, with no copy to go back to. Changes of colour, font and speed also
 * call RestartDynNewsTimers, while the click mode is only written. The page is filled from the
 * settings at construction, and the colours are read again whenever it is shown. Presses on the
 * swatches and releases of the slider reach the page through its event filter. The sheet holds
 * this one page and hides the apply button.
 */
#include "infoservice/news/ticker_settings.h"

#include "infoservice/news/dyn_news.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace kav {
namespace {

// Red goes into the lowest byte, then green, then blue: (255, 102, 0) becomes 0x0066FF. Alpha is
// dropped.
quint32 Stored(const QColor& colour)
{
    return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
}

// The inverse of Stored; bits above the lower 24 are ignored, and the colour is opaque.
QColor Shown(quint32 stored)
{
    return QColor(int(stored & 0xFF), int(stored >> 8 & 0xFF), int(stored >> 16 & 0xFF));
}

// Returns a reference into the shared settings, so callers can read and assign through it. The
// indexes follow the order of the labels and swatches on the page; any index other than 0 and 1
// means the window background.
quint32& ColourOf(int index)
{
    DynNewsSettings& settings = GetDynNewsSettings();
    return index == 0 ? settings.textColour : index == 1 ? settings.scrollBackground : settings.windowBackground;
}

} // namespace

CSetProperty::CSetProperty(QWidget* parent)
    : CWekPropertyPage("外观设置", parent), m_font(new QPushButton(this)), m_speed(new QSlider(Qt::Horizontal, this)),
      m_single(new QRadioButton("单击查看详细内容。", this)), m_double(new QRadioButton("双击查看详细内容。", this))
{
    auto* layout = new QVBoxLayout(this);
    auto* colours = new QGroupBox("配色放案", this);
    auto* grid = new QGridLayout(colours);
    const char* labels[] = {"滚动字体颜色", "滚动背景颜色", "窗口背景颜色"};
    for (int index = 0; index < 3; ++index) {
        m_swatches[std::size_t(index)] = new QLabel(colours);
        m_swatches[std::size_t(index)]->setFixedSize(48, 18);
        m_swatches[std::size_t(index)]->setFrameShape(QFrame::Box);
        m_swatches[std::size_t(index)]->setAutoFillBackground(true);
        // A QLabel has no click signal, so the page watches the swatch's mouse events itself.
        m_swatches[std::size_t(index)]->installEventFilter(this);
        grid->addWidget(new QLabel(labels[index], colours), index, 0);
        grid->addWidget(m_swatches[std::size_t(index)], index, 1);
    }
    grid->addWidget(m_font, 0, 2, 1, 2);
    connect(m_font, &QPushButton::clicked, this, [this] { OnFont(); });
    grid->addWidget(new QLabel("文字滚动速度", colours), 3, 0);
    grid->addWidget(new QLabel("慢", colours), 3, 1, Qt::AlignRight);
    m_speed->setParent(colours);
    m_speed->setRange(0, 100);
    grid->addWidget(m_speed, 3, 2);
    grid->addWidget(new QLabel("快", colours), 3, 3);
    // The speed is taken when the slider lets the mouse go, after a drag of the handle as after a click beside it;
    // the keys move the handle without changing the speed.
    m_speed->installEventFilter(this);
    layout->addWidget(colours);
    auto* open = new QGroupBox("查看详细内容方式", this);
    auto* radios = new QVBoxLayout(open);
    m_single->setParent(open);
    m_double->setParent(open);
    radios->addWidget(m_single);
    radios->addWidget(m_double);
    connect(m_single, &QRadioButton::clicked, this, &CSetProperty::OnSingleClick);
    connect(m_double, &QRadioButton::clicked, this, &CSetProperty::OnDoubleClick);
    layout->addWidget(open);
    layout->addStretch();
    // Needs the swatches to exist and the slider's range to be set: with QSlider's default range a
    // position of 100 would be cut to 99.
    OnInitDialog();
}

void CSetProperty::OnInitDialog()
{
    // A ticker that stood still opens at the middle speed, whatever the sheet ends with.
    DynNewsSettings& settings = GetDynNewsSettings();
    // PositionOfPeriod(0) would give 101, which the slider would cut to 100, its fastest end. A
    // period of 51 gives position 50 instead, and it is written into the settings, not just shown.
    if (settings.period == 0)
        settings.period = 51;
    m_speed->setValue(PositionOfPeriod(settings.period));
    (settings.clickMode != 0 ? m_single : m_double)->setChecked(true);
    ShowFont();
    OnCtlColor();
}

bool CSetProperty::OnLButtonDown(QPoint point, std::optional<QColor> colour)
{
    for (int index = 0; index < 3; ++index) {
        const QLabel* swatch = m_swatches[std::size_t(index)];
        // The swatches sit inside the group box, so their corners are mapped to page coordinates
        // before the comparison with the point.
        if (QRect(swatch->mapTo(this, QPoint(0, 0)), swatch->size()).contains(point)) {
            ChooseColour(index, colour);
            return true;
        }
    }
    return false;
}

void CSetProperty::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !OnLButtonDown(event->position().toPoint()))
        CWekPropertyPage::mousePressEvent(event);
}

CSetProperty::~CSetProperty()
{
    // The swatches and the slider are children, deleted by the QWidget base after this body has
    // run; without the removal they would still have the page as their filter by then.
    for (QLabel* swatch : m_swatches)
        swatch->removeEventFilter(this);
    m_speed->removeEventFilter(this);
}

void CSetProperty::showEvent(QShowEvent* event)
{
    CWekPropertyPage::showEvent(event);
    OnCtlColor();
}

void CSetProperty::OnCtlColor()
{
    for (int index = 0; index < 3; ++index) {
        // Starts from the swatch's own palette, so only the Window role changes; that is the role
        // that setAutoFillBackground paints with.
        QPalette palette = m_swatches[std::size_t(index)]->palette();
        palette.setColor(QPalette::Window, Shown(ColourOf(index)));
        m_swatches[std::size_t(index)]->setPalette(palette);
    }
}

void CSetProperty::ShowFont()
{
    const QFont font = MakeDynNewsFont(GetDynNewsSettings().logFont);
    m_font->setText(QString("%1,%2").arg(font.family()).arg(std::abs(font.pixelSize())));
}

bool CSetProperty::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_speed && event->type() == QEvent::MouseButtonRelease) {
        // Once the slider has taken the release itself.
        QMetaObject::invokeMethod(this, &CSetProperty::OnSpeedReleased, Qt::QueuedConnection);
        // False lets the slider handle the release, so the queued call reads its final value.
        return false;
    }
    // A press arrives in the swatch's coordinates and is mapped to the page for OnLButtonDown. Its
    // true answer consumes the event, which keeps it from travelling up to mousePressEvent and
    // opening the colour dialog a second time.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (QLabel* swatch : m_swatches)
            if (watched == swatch)
                return OnLButtonDown(swatch->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()));
    }
    return CWekPropertyPage::eventFilter(watched, event);
}

// A cancelled dialog returns an invalid colour, which leaves the setting and the swatches as they
// were.
void CSetProperty::ChooseColour(int index, std::optional<QColor> colour)
{
    if (!colour) {
        if (const QColor chosen = QColorDialog::getColor(Shown(ColourOf(index)), this); chosen.isValid())
            colour = chosen;
    }
    if (colour) {
        ColourOf(index) = Stored(*colour);
        OnCtlColor();
    }
    // The tickers start again after the dialog, whether a colour was chosen or not.
    RestartDynNewsTimers(true);
}

void CSetProperty::OnFont(std::optional<QFont> font)
{
    DynNewsSettings& settings = GetDynNewsSettings();
    if (!font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, MakeDynNewsFont(settings.logFont), this);
        // Unlike a cancelled colour dialog, a cancelled font dialog leaves without restarting the
        // timers.
        if (!ok)
            return;
        font = chosen;
    }
    // The font is stored in its log form and made again from it, so the tickers get the same font
    // that the stored setting yields.
    settings.logFont = MakeDynNewsLogFont(*font);
    SetDynNewsFont(MakeDynNewsFont(settings.logFont));
    RestartDynNewsTimers(true);
    ShowFont();
}

void CSetProperty::OnSingleClick()
{
    // OnInitDialog reads any value other than 0 as the single click.
    GetDynNewsSettings().clickMode = 1;
}

void CSetProperty::OnDoubleClick()
{
    GetDynNewsSettings().clickMode = 0;
}

void CSetProperty::OnSpeedReleased()
{
    // The further right the slider, the shorter the period: position 100 gives 1, 50 gives 51 and
    // 1 gives 100. Position 0 breaks the row and gives a period of 0, for which the restart is
    // called with false.
    GetDynNewsSettings().period = PeriodOfPosition(m_speed->value());
    RestartDynNewsTimers(GetDynNewsSettings().period != 0);
}

CScollSetSheet::CScollSetSheet(const QString& caption, QWidget* parent)
    : CQXPropertySheetBase(caption, parent), m_page(new CSetProperty)
{
    AddPage(m_page);
}

// The button is found by its exact caption, accelerator included; if the sheet's caption changes,
// this comparison must change with it.
void CScollSetSheet::OnInitDialog()
{
    CQXPropertySheetBase::OnInitDialog();
    // The page acts at once; there is nothing to apply.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text() == "应用(&A)")
            button->hide();
}

} // namespace kav
