#include "libs/compile/functions/functions.h"

#include "formula/values/formula_line.h"
#include "platform/numbers.h"

namespace kav {
namespace {

/// What can stand as a line's first attribute (how it is drawn), its second (0x00BBGGRR) or its third (the pen).
constexpr std::pair<const char*, double> kAttributeNames[] = {
    {"CURVE", 0},
    {"COLORSTICK", 0x2},
    {"VOLSTICK", 0x4},
    {"NODRAW", 0x100000},
    {"COLORAUTO", -1},
    {"COLORRED", 0x3C3CFF},
    {"COLORGREEN", 0x00E600},
    {"COLORBLUE", 0xFF8040},
    {"COLORYELLOW", 0x00FFFF},
    {"COLORCYAN", 0xFFFF00},
    {"COLORMAGENTA", 0xFF00FF},
    {"COLORWHITE", 0xFFFFFF},
    {"COLORGRAY", 0x808080},
    {"SOLIDLINE", 0},
    {"DASHLINE", 1},
    {"DOTLINE", 2},
};

/// Argument 0 is the condition and argument 1 the price; `itemAt(bar)` says what to draw where both are there.
EvalSeries DrawWhere(const FunctionCall& call, auto itemAt)
{
    FormulaSeries series(call.source.BarCount());
    for (int bar = 0; bar < series.Count(); ++bar) {
        const double price = call.arguments[1].At(bar);
        if (!IsTrue(call.arguments[0].At(bar)) || !IsValidValue(price))
            continue;
        if (const std::optional<FormulaDrawItem> item = itemAt(bar)) {
            series[bar] = price;
            series.Attach(bar, *item);
        }
    }
    EvalSeries result(std::move(series));
    result.AddStyle(FormulaLine::DrawItems);
    return result;
}

EvalSeries DrawAlike(const FunctionCall& call, const FormulaDrawItem& item)
{
    return DrawWhere(call, [&](int) { return item; });
}

EvalSeries DrawIcon(const FunctionCall& call)
{
    return DrawAlike(call, {.kind = DrawItemKind::Image, .params = {Saturate<quint8>(call.Int(2))}});
}

EvalSeries DrawText(const FunctionCall& call)
{
    return DrawAlike(call, {.kind = DrawItemKind::Text, .name = call.arguments[2].JoinTexts()});
}

EvalSeries DrawPolyline(const FunctionCall& call)
{
    return DrawAlike(call, {.kind = DrawItemKind::Polyline});
}

EvalSeries DrawStick(const FunctionCall& call)
{
    return DrawWhere(call, [&](int bar) -> std::optional<FormulaDrawItem> {
        const double end = call.arguments[2].At(bar);
        if (!IsValidValue(end))
            return std::nullopt;
        const auto hollow = quint8(IsTrue(call.arguments[4].At(bar)));
        return FormulaDrawItem{DrawItemKind::Stick, {Saturate<quint8>(call.Int(3)), hollow}, end};
    });
}

} // namespace

void RegisterDrawing(HostTables& tables)
{
    for (const auto& [name, value] : kAttributeNames)
        tables.AddName(name, value);
    tables.AddFunction({"DRAWICON", "DRAWICON(X,P,N): 条件X成立时在价位P画第N号图标(1-15)", 3, DrawIcon});
    tables.AddFunction({"DRAWTEXT", "DRAWTEXT(X,P,'文字'): 条件X成立时在价位P写文字", 3, DrawText});
    tables.AddFunction({"POLYLINE", "POLYLINE(X,P): 把条件X成立处的价位P连成折线", 2, DrawPolyline});
    tables.AddFunction(
        {"STICKLINE", "STICKLINE(X,P1,P2,W,E): 条件X成立时从P1到P2画宽度为W的柱线, E不为0时空心", 5, DrawStick});
}

} // namespace kav
