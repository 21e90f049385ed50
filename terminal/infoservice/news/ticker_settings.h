#pragma once

#include "infoservice/export.h"

#include "uikit/dialogs/property_sheet.h"

KAV_INFOSERVICE_BEGIN_EXPORTS
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

// The ticker's "高级设置": its colours, its font, how fast it scrolls and how an item is opened. The page changes the
// settings of every ticker at once; they are stored when the sheet closes with OK.

namespace kav {

/// The page "外观设置".
class CSetProperty : public CWekPropertyPage {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 133;

    explicit CSetProperty(QWidget* parent = nullptr);
    ~CSetProperty() override;

    /// The slider's position for a period, and the period of a position: 101 - p, 0 for 0.
    static int PositionOfPeriod(int period) { return 101 - period; }
    static int PeriodOfPosition(int position) { return position == 0 ? 0 : 101 - position; }

    QSlider* Speed() const { return m_speed; }
    QPushButton* FontButton() const { return m_font; }
    QRadioButton* SingleClick() const { return m_single; }
    QRadioButton* DoubleClick() const { return m_double; }
    /// The swatches of the text, scroll background and window background colours.
    QLabel* Swatch(int index) const { return m_swatches[std::size_t(index)]; }
    /// Sets the slider, the click mode and the font button from the settings; a ticker that stood still gets the
    /// middle speed. Runs at construction.
    void OnInitDialog();
    /// A press at a point of the page: inside a swatch it chooses that swatch's colour (the colour dialog, or a
    /// colour given by a test) and answers true; elsewhere it answers false and the press goes on.
    bool OnLButtonDown(QPoint point, std::optional<QColor> colour = {});
    /// A click on a swatch: the colour dialog, or a colour given by a test.
    void ChooseColour(int index, std::optional<QColor> colour = {});
    void OnFont(std::optional<QFont> font = {});
    void OnSingleClick();
    void OnDoubleClick();
    /// The slider let go.
    void OnSpeedReleased();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    /// Each swatch in its colour.
    void OnCtlColor();
    void ShowFont();

    std::array<QLabel*, 3> m_swatches{};
    QPushButton* m_font;
    QSlider* m_speed;
    QRadioButton* m_single;
    QRadioButton* m_double;
};

class CScollSetSheet : public CQXPropertySheetBase {
    Q_OBJECT

public:
    explicit CScollSetSheet(const QString& caption, QWidget* parent = nullptr);
    CSetProperty* Page() const { return m_page; }

protected:
    void OnInitDialog() override;

private:
    CSetProperty* m_page;
};

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
