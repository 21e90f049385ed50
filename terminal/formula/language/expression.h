#pragma once

#include "formula/export.h"

#include "formula/language/compiled_formula.h"
#include "formula/records/formula_kind.h"

#include <array>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

class ArchiveReader;
class ArchiveWriter;

/// A parameter of a formula.
struct CNumericValue {
    QString name{};
    double value = 0;
    double second = 0; ///< these three are the parameter dialogs' to use
    double third = 0;
    double fourth = 0;
    QString text{};

    /// From a formula record's three numbers, which come in the reverse order: the value is the last. The fourth
    /// and the text stay.
    void SetValues(float s0, float s1, float s2)
    {
        value = s2;
        second = s1;
        third = s0;
    }
    double GetValue() const { return value; }
    double GetSecond() const { return second; }
    double GetThird() const { return third; }
    double GetFourth() const { return fourth; }
    const QString& GetText() const { return text; }
    /// The four numbers of another parameter; the name and the text stay.
    void CopyFrom(const CNumericValue& other)
    {
        value = other.GetValue();
        second = other.GetSecond();
        third = other.GetThird();
        fourth = other.GetFourth();
    }
    /// The stored form after the name: value, second, third, text, fourth.
    void Serialize(ArchiveWriter& out) const;
    void Serialize(ArchiveReader& in);
};

/// A formula as the formula files hand it over, before it becomes a `CExpression`.
struct FormulaRecord {
    struct Parameter {
        QString name{};
        std::array<float, 3> numbers{}; ///< as `CNumericValue::SetValues` takes them
    };
    int kind = 0; ///< 0 screening condition, 1 trading system, 3 main-chart and 4 sub-chart indicator, 5 colour rule
    QString text{};
    QString description{};
    QString notes{};
    QString wizardText{};
    std::vector<Parameter> parameters{};
};

struct CompileResult {
    std::shared_ptr<const CompiledFormula> formula{}; ///< null after an error, and for an empty text
    std::vector<FormulaError> errors{};

    /// The error list of one compilation: a referenced formula compiled on the way reports into the same list.
    void ClearErrors() { errors.clear(); }
    void AddError(FormulaError error) { errors.push_back(std::move(error)); }
    /// 0 when the formula compiled, or when its text is empty.
    int ErrorCount() const { return int(errors.size()); }
    bool IsCompiled() const { return formula != nullptr; }
};

/// One formula as the user wrote it.
struct CExpression {
    enum Flag : quint32 {
        Common = 0x01,
        MainChart = 0x08,
        SubChart = 0x10,
        HidesCandles = 0x80,
        NotStored = 0x8000,
        ShowAllLines = 0x10000000,
    };
    enum SearchField { InName = 0x200, InDescription = 0x400, InNotes = 0x800, InWizard = 0x1000, InText = 0x2000 };

    QString name{};
    FormulaKind kind = FormulaKind::None;
    QString text{};
    std::vector<CNumericValue> parameters{};
    QString description{};
    QString notes{};
    QString wizardText{};
    quint32 flags = SubChart;
    /// The formula group it belongs to; empty for none. A page that wants a formula of its own module asks for the
    /// group as well as the name (`HostTables::FindFormulaInGroup`).
    QString group{};
    // Stored, and not interpreted here.
    QString extraText1{};
    QString extraText2{};
    qint16 extraWord1 = 0;
    qint16 extraWord2 = 64;

    const QString& GetName() const { return name; }
    const QString& GetDescribe() const { return description; }
    const QString& GetNotes() const { return notes; }
    const QString& GetWizardText() const { return wizardText; }
    const QString& GetText() const { return text; }
    void SetName(const QString& newName) { name = newName; }
    quint32 GetFlags() const { return flags; }
    /// The parameters in the order they were added.
    const std::vector<CNumericValue>& GetParamTable() const { return parameters; }
    int GetParamCount() const { return int(GetParamTable().size()); }
    QString GetKeyedName() const { return FormulaKey(kind, name); }
    bool TestFlag(quint32 bits) const { return (flags & bits) != 0; }
    void SetFlag(quint32 bits) { flags |= bits; }
    void ClearFlag(quint32 bits) { flags &= ~bits; }

    /// Replaces a parameter of the same name; ignores one without a name.
    void AddParameter(CNumericValue parameter);
    /// The values as whole numbers: "12,26,9".
    QString GetParamValuesText() const;
    /// The parameter values in parentheses' form ("12,26,9") when the formula compiles with an output line, else
    /// empty. Formula lists show it after the name.
    QString GetFirstLineParamText() const;
    /// Takes over another formula with a name: its texts, kind, flags and a copy of its parameters. The name stays
    /// when this formula has one. A formula without a name changes nothing.
    void Assign(const CExpression& other);
    /// Fills the formula from a record of the formula files; the name stays.
    void ImportRecord(const FormulaRecord& record);
    /// `search` must be in capitals.
    bool FindText(const QString& search, int fields, QString* summary = nullptr) const;

    /// Reads the host tables, so it belongs on the main thread. The result holds the parameter values and referenced
    /// formulas of this moment and can go to any thread.
    CompileResult Compile() const;

    /// Loads the stored form over this formula, which is left uncompiled. False when the archive is cut short.
    bool Serialize(ArchiveReader& in);
    /// A formula loaded from the stored form; none when the archive is cut short.
    static std::optional<CExpression> Read(ArchiveReader& in);
    /// A text that would end without a ";" gets one, here and in the store, so that its last line keeps its attributes.
    void Serialize(ArchiveWriter& out);
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
