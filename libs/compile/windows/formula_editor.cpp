/*
 * Two dialogs change a formula on a private copy: one edits all of it, the other only its
 * parameter values. Both write the copy through StoreAndAnnounce, which tells the charts about the
 * change only once the store has accepted it. In the editor, OK runs Check, which takes the fields
 * into the copy and compiles it, and then stores; the first failure keeps the dialog open with its
 * reason shown. The parameter dialog neither parses nor compiles, since its boxes hold nothing but
 * numbers.
 */
#include "libs/compile/windows/formula_editor.h"

#include "formula/language/compiled_formula.h"
#include "formula/language/host_tables.h"
#include "formula/records/channels.h"
#include "libs/compile/store/formula_store.h"
#include "libs/compile/store/formula_text.h"
#include "libs/compile/windows/owner.h"
#include "platform/gui/menu_model.h"
#include "uikit/dialogs/message_box.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kav {
namespace {

// Limits ParameterBox on both sides of zero; a spin box clamps a value set beyond its range.
constexpr double kLargestParameter = 1e6;

// False means that the reason has been shown and the caller must stay open, so that nothing typed
// is lost.
bool StoreAndAnnounce(QWidget* dialog, const CExpression& formula)
{
    const Status saved = SaveUserFormula(formula);
    if (saved)
        AnnounceFormulaChange(dialog, formula);
    else
        ShowMessageBox(dialog, "保存失败: " + saved.Reason());
    return saved.Ok();
}

/// The functions with their help lines, each cut to a width at which the columns of the menu fit the screen.
MenuItems FunctionMenu(QPlainTextEdit* text)
{
    // At a font height of 16 pixels, an entry is cut at 480 pixels.
    constexpr int kWidestEntry = 30; // in font heights
    const QFontMetrics metrics = text->fontMetrics();
    MenuItems items;
    for (const auto& [name, function] : GetHostTables().functions) {
        // Each action keeps its own copy of the name, because the menu runs it after this loop is
        // over.
        if (name.size() > 1)
            items.push_back(
                {.text = metrics.elidedText(function->usage, Qt::ElideRight, kWidestEntry * metrics.height()),
                 .run = [text, name = name] { text->insertPlainText(name); }});
    }
    return items;
}

/// A parameter's value, shown without trailing zeros: "5", "2.5".
class ParameterBox : public QDoubleSpinBox {
public:
    ParameterBox()
    {
        setRange(-kLargestParameter, kLargestParameter);
        setDecimals(4);
    }

protected:
    // Ten significant digits cover the whole range with its four decimals: 999999.1234 shows in
    // full, and neither 1000000 nor 0.0001 turns into an exponent.
    QString textFromValue(double value) const override { return QString::number(value, 'g', 10); }
};

} // namespace

void AnnounceFormulaChange(QWidget* window, const CExpression& formula)
{
    SendUpdateData(FindReceiver<UpdateDataReceiver>(window),
                   {.formulaName = formula.name, .formulaKind = formula.kind});
}

// The fields are filled from m_formula, not from the argument, which is empty after the move. This
// needs m_formula to stay declared before the widgets in the class, as members are initialized in
// that order.
FormulaEditor::FormulaEditor(CExpression formula, QWidget* owner)
    : CWekBaseDialog(0, owner), m_formula(std::move(formula)), m_name(new QLineEdit(m_formula.name)),
      m_description(new QLineEdit(m_formula.description)),
      m_parameters(new QLineEdit(FormatParameters(m_formula.parameters))), m_mainChart(new QCheckBox("画在主图上")),
      m_common(new QCheckBox("常用指标")), m_text(new QPlainTextEdit(m_formula.text)),
      m_notes(new QPlainTextEdit(m_formula.notes)), m_message(new QLabel)
{
    setWindowTitle("公式编辑器 - " + FormulaKindName(m_formula.kind));
    m_name->setObjectName("name");
    // A formula that came with a name keeps it. Check reads this state again to tell a new formula
    // from an existing one.
    m_name->setReadOnly(!m_formula.name.isEmpty());
    m_parameters->setPlaceholderText("N=5, M=10");
    m_mainChart->setChecked(m_formula.TestFlag(CExpression::MainChart));
    m_common->setChecked(m_formula.TestFlag(CExpression::Common));
    m_text->setObjectName("text");
    m_text->setMinimumSize(QSize(36, 12) * fontMetrics().height());
    m_notes->setMaximumHeight(4 * fontMetrics().height());
    m_message->setObjectName("message");
    m_message->setWordWrap(true);
    // Keeps a character such as < in a message from being read as markup.
    m_message->setTextFormat(Qt::PlainText);

    QPushButton* functions = CreateButton("插入函数", 0);
    connect(functions, &QPushButton::clicked, this, [this, functions] {
        m_text->setFocus();
        ShowMenu(FunctionMenu(m_text), this, functions->mapToGlobal(functions->rect().bottomLeft()));
    });
    QPushButton* test = CreateButton("测试公式", 0);
    connect(test, &QPushButton::clicked, this, &FormulaEditor::Check);
    auto* options = new QHBoxLayout;
    options->addWidget(m_mainChart);
    options->addWidget(m_common, 1);
    options->addWidget(functions);
    options->addWidget(test);

    // The fields were created without a parent; the layout hands them to the dialog, which deletes
    // them with itself.
    auto* form = new QFormLayout(this);
    form->addRow("名称", m_name);
    form->addRow("说明", m_description);
    form->addRow("参数", m_parameters);
    form->addRow("", options);
    form->addRow("公式", m_text);
    form->addRow("用法", m_notes);
    form->addRow("", m_message);
    form->addRow(CreateOkCancelRow());
}

// Check has to come first, since it is what fills m_formula from the fields.
void FormulaEditor::OnOK()
{
    if (Check() && StoreAndAnnounce(this, m_formula))
        CWekBaseDialog::OnOK();
}

// The name and the parameters are tested first, then the other fields are taken over and the whole
// is compiled. A failed compile thus leaves m_formula changed, but OnOK does not store it.
bool FormulaEditor::Check()
{
    m_formula.name = m_name->text().trimmed();
    if (m_formula.name.isEmpty())
        return Complain("请输入公式名称", m_name);
    // Only a new name is looked up, as an existing formula would find itself. The same name under
    // another kind is no clash.
    if (!m_name->isReadOnly() && GetHostTables().FindFormula(m_formula.kind, m_formula.name))
        return Complain("已经有同名的公式", m_name);
    const auto parameters = ParseParameters(m_parameters->text());
    if (!parameters)
        return Complain("参数应写成 N=5, M=10 的形式", m_parameters);

    m_formula.parameters = *parameters;
    m_formula.description = m_description->text();
    m_formula.text = m_text->toPlainText();
    m_formula.notes = m_notes->toPlainText();
    // The flags that the editor does not show stay as they were.
    m_formula.ClearFlag(CExpression::MainChart | CExpression::SubChart | CExpression::Common);
    // Just one of the two chart flags is set, which is why both are cleared above; a formula moved
    // to the main chart would otherwise carry both.
    m_formula.SetFlag(m_mainChart->isChecked() ? CExpression::MainChart : CExpression::SubChart);
    m_formula.SetFlag(m_common->isChecked() ? CExpression::Common : 0);

    const CompileResult result = m_formula.Compile();
    if (result.formula) {
        m_message->setText("测试通过");
        return true;
    }
    const FormulaFault fault = DescribeFormulaFault(m_formula, result);
    // The text at fault is selected; without a place the cursor stays where the user left it.
    if (fault.start >= 0) {
        QTextCursor cursor = m_text->textCursor();
        // The anchor goes to the end and the cursor back to the start: with start 5 and end 9,
        // characters 5 to 8 are selected and the cursor stands before the first.
        cursor.setPosition(fault.end);
        cursor.setPosition(fault.start, QTextCursor::KeepAnchor);
        m_text->setTextCursor(cursor);
    }
    return Complain(fault.message, m_text);
}

bool FormulaEditor::Complain(const QString& text, QWidget* field)
{
    m_message->setText(text);
    field->setFocus();
    return false;
}

ParameterDialog::ParameterDialog(CExpression formula, QWidget* owner)
    : CWekBaseDialog(0, owner), m_formula(std::move(formula))
{
    setWindowTitle("调整参数 - " + m_formula.name);
    auto* form = new QFormLayout(this);
    if (m_formula.parameters.empty())
        form->addRow(new QLabel("这个公式没有参数。"));
    // The boxes are made in the order of the parameters, because OnOK pairs the two by index
    // alone.
    for (const CNumericValue& parameter : m_formula.parameters) {
        // A whole number may become a fraction, as a band's width of 2 becomes 2.5.
        auto* value = m_values.emplace_back(new ParameterBox);
        value->setValue(parameter.value);
        form->addRow(parameter.name, value);
    }
    form->addRow(CreateOkCancelRow());
}

void ParameterDialog::OnOK()
{
    for (size_t i = 0; i < m_values.size(); ++i)
        m_formula.parameters[i].value = m_values[i]->value();
    // Without parameters there is nothing to store, and OK just closes the dialog.
    if (m_values.empty() || StoreAndAnnounce(this, m_formula))
        CWekBaseDialog::OnOK();
}

} // namespace kav
