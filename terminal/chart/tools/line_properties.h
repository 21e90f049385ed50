#pragma once

#include "chart/export.h"

#include "chart/tools/line_tool_base.h"
#include "uikit/dialogs/property_sheet.h"

#include <QComboBox>
#include <QWidget>

#include <array>

KAV_CHART_BEGIN_EXPORTS
class QCheckBox;
class QLineEdit;
class QListWidget;

namespace kav {

class CQXView;

/// One entry of a CLineStyleCombo: a width, a stored colour or a pen style, an optional name, and a word of the
/// combo's user.
struct LineStyleComboItem {
    std::uint32_t value = 0;
    QString name{}; ///< up to 31 characters
    const void* data = nullptr;
};

/// A list of widths, colours or pen styles, each shown by a sample.
class CLineStyleCombo : public QComboBox {
    Q_OBJECT

public:
    enum class Mode { Width, Color, PenStyle };

    explicit CLineStyleCombo(Mode mode, QWidget* parent = nullptr);

    /// `value` is a width, a stored colour or a pen style.
    void AddItem(std::uint32_t value, const QString& name = {});
    /// Adds a copy of the entry.
    void AddItem(const LineStyleComboItem& item);
    /// The first item of the value becomes the selection; without one nothing is selected and the answer is -1.
    int SelectByValue(std::uint32_t value);
    /// The same for the user's word of an item.
    int SelectByData(const void* data);
    std::optional<std::uint32_t> GetSelectedValue() const;

private:
    Mode m_mode;
};

/// "线条风格": the pen of a drawing, and whether its lines run on to the left and to the right.
class CLineStylePage : public CWekPropertyPage {
    Q_OBJECT

public:
    explicit CLineStylePage(const LineToolProperties& properties, QWidget* parent = nullptr);

    /// False, and the sheet stays open, while a list has nothing selected.
    bool Apply(LineToolProperties& properties) const;

    CLineStyleCombo& Widths() const { return *m_widths; }
    CLineStyleCombo& Colors() const { return *m_colors; }
    CLineStyleCombo& Styles() const { return *m_styles; }
    QCheckBox& LeftOpen() const { return *m_left; }
    QCheckBox& RightOpen() const { return *m_right; }
    QLineEdit& Text() const { return *m_text; }

private:
    CLineStyleCombo* m_widths;
    CLineStyleCombo* m_colors;
    CLineStyleCombo* m_styles;
    QCheckBox* m_left;
    QCheckBox* m_right;
    QLineEdit* m_text;
};

/// "直线状态": the ratios at which a drawing draws its lines; a ratio is used while its box is checked.
class CLineStatPage : public CWekPropertyPage {
    Q_OBJECT

public:
    explicit CLineStatPage(const LineToolRatios& ratios, QWidget* parent = nullptr);

    /// An empty, unchecked or negative entry gives 0.
    LineToolRatios GetRatios() const;

    QCheckBox& Check(int index) const { return *m_checks.at(index); }
    QLineEdit& Edit(int index) const { return *m_edits.at(index); }

private:
    std::array<QCheckBox*, 12> m_checks{};
    std::array<QLineEdit*, 12> m_edits{};
};

/// "属性": the pages that suit the drawing. OK and Apply give the drawing what they hold.
class CLinePropertySheet : public CQXPropertySheetBase {
    Q_OBJECT

public:
    explicit CLinePropertySheet(CLineToolBase& tool, QWidget* parent = nullptr);

    CLineStylePage& StylePage() const { return *m_style; }
    /// Null for a drawing without ratios.
    CLineStatPage* StatPage() const { return m_stat; }

    bool Apply() override;

private:
    CLineToolBase& m_tool;
    CLineStylePage* m_style;
    CLineStatPage* m_stat = nullptr;
};

/// Shows the sheet of a drawing; true when the user confirmed it.
bool ShowLineProperties(CLineToolBase& tool, QWidget* parent);

/// "画线列表": the drawings of one figure, to open, delete or delete them all.
class CDrawLineListDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    CDrawLineListDlg(CQXMinuteFigure& figure, CQXView* view, QWidget* parent = nullptr);

    QListWidget& List() const { return *m_list; }
    void OpenSelected();
    void DeleteSelected();
    void DeleteAll();

protected:
    /// A press anywhere on the dialog's face moves the dialog.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Fill();
    CLineTool* SelectedTool() const;

    CQXMinuteFigure& m_figure;
    CQXView* m_view;
    QListWidget* m_list;
};

/// Opens the list for a figure that has drawings; false for any other object.
bool ShowLineToolList(CQXBase* figure, CQXView* view);

} // namespace kav
KAV_CHART_END_EXPORTS
