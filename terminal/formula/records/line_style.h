#pragma once

#include "formula/export.h"

#include "formula/records/formula_kind.h"

#include <QString>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// The colour and pen of one line.
struct LineStyle {
    qint16 id = -1;           ///< of the colour item that it was copied from
    quint32 color = 0xFFFFFF; ///< 0x00BBGGRR
    int penStyle = 0;
    int penWidth = 0;
    QString name{};

    void Assign(qint16 newId, quint32 newColor, int newPenStyle, int newPenWidth, const QString& newName)
    {
        *this = {.id = newId, .color = newColor, .penStyle = newPenStyle, .penWidth = newPenWidth, .name = newName};
    }

    /// Without a source the name stays and the rest becomes the stand-in for a missing colour item.
    void CopyFrom(const LineStyle* other)
    {
        *this = other ? *other : LineStyle{.color = 0xFFFF00, .penStyle = 1, .penWidth = 1, .name = name};
    }

    friend bool operator==(const LineStyle&, const LineStyle&) = default;
};

/// Which formula a figure or report shows, and how its title reads.
struct LineProperty {
    /// The low byte of the flags is the `FormulaKind`.
    enum Flag : quint16 {
        HideName = 0x0100,
        HideParams = 0x0200,
        TitleShown = 0x0400,
        ShowTitle = 0x0800, ///< in place of the name
        FormulaMissing = 0x1000,
    };

    QString name{};
    QString title{};
    QString paramText{};
    quint16 flags = 0;
    LineStyle style{};

    FormulaKind Kind() const { return FormulaKind(flags & 0xFF); }
    bool TestFlag(quint16 bits) const { return (flags & bits) != 0; }
    void SetFlag(quint16 bits) { flags |= bits; }
    void ClearFlag(quint16 bits) { flags &= quint16(~bits); }
    void AssignFlags(quint16 word) { flags = word; }
    bool IsNameEmpty() const { return name.isEmpty(); }
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
