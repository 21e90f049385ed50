/*
 * Supplies the drawing functions of formulas and the names of line attributes. A drawing function
 * answers a series that holds a price at the bars where something is drawn, attaches a
 * FormulaDrawItem to those bars and adds the DrawItems style to the result. Shapes that depend on
 * one bar's condition and price go through DrawWhere, which asks a callback for the item. Segments
 * and candles walk the bars themselves, because a segment spans two bars and a candle has no
 * separate condition.
 */
#include "libs/compile/functions/functions.h"

#include "formula/values/formula_line.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kav {
namespace {

/// What can stand as a line's first attribute (how it is drawn), its second (0x00BBGGRR) or its third (the pen).
constexpr std::pair<const char*, double> kAttributeNames[] = {
    {"CURVE", 0},
    {"STICK", 0x1},
    {"COLORSTICK", 0x2},
    {"VOLSTICK", 0x4},
    {"LINESTICK", 0x8},
    {"CROSSDOT", 0x10},
    {"CIRCLEDOT", 0x20},
    {"POINTDOT", 0x40},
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
    // Only bars that draw are written below, so this series is not made with ForOverwrite, whose
    // users here fill every bar.
    FormulaSeries series(call.source.BarCount());
    for (int bar = 0; bar < series.Count(); ++bar) {
        const double price = call.arguments[1].At(bar);
        // A condition of no-data counts as false, like 0.
        if (!IsTrue(call.arguments[0].At(bar)) || !IsValidValue(price))
            continue;
        // The callback may still decline a bar; price and item are then both left out, so neither
        // appears without the other.
        if (const std::optional<FormulaDrawItem> item = itemAt(bar)) {
            series[bar] = price;
            series.Attach(bar, *item);
        }
    }
    EvalSeries result(std::move(series));
    // Added even when no bar draws, so the kind of result does not depend on the data.
    result.AddStyle(FormulaLine::DrawItems);
    return result;
}

EvalSeries DrawAlike(const FunctionCall& call, const FormulaDrawItem& item)
{
    // Every bar gets a copy of the one item, so its parameters cannot vary from bar to bar.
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
    // The item carries nothing but its kind: the points are the prices in the series.
    return DrawAlike(call, {.kind = DrawItemKind::Polyline});
}

EvalSeries DrawStick(const FunctionCall& call)
{
    return DrawWhere(call, [&](int bar) -> std::optional<FormulaDrawItem> {
        // The far end is read anew at each bar, and a bar without one draws no stick.
        const double end = call.arguments[2].At(bar);
        if (!IsValidValue(end))
            return std::nullopt;
        // Any valid number other than 0 gives 1; no-data gives 0, a filled stick.
        const auto hollow = quint8(IsTrue(call.arguments[4].At(bar)));
        return FormulaDrawItem{DrawItemKind::Stick, {Saturate<quint8>(call.Int(3)), hollow}, end};
    });
}

/// A segment needs the bar where it ends, which comes later; so it is made in a pass of its own.
EvalSeries DrawSegment(const FunctionCall& call)
{
    const Bars starts(call, 0);
    const Bars from(call, 1);
    const Bars ends(call, 2);
    const Bars to(call, 3);
    const auto extension = Saturate<quint8>(call.Int(4));
    FormulaSeries series(call.source.BarCount());
    // The bar of the segment still waiting for its end, or -1 for none.
    int start = -1;
    for (int bar = 0; bar < series.Count(); ++bar) {
        // The end is tested before the start, so a bar where both conditions hold closes one
        // segment and opens the next, and no segment ends on the bar where it began.
        if (start >= 0 && bar > start && IsTrue(ends[bar]) && IsValidValue(to[bar])) {
            // The distance is stored in two bytes, low byte first: 300 bars are 0x012C, kept as
            // 0x2C and 0x01. The cap of 0xFFFF keeps a longer distance from wrapping round to a
            // short one.
            const int step = std::min(bar - start, 0xFFFF);
            // The segment belongs to its starting bar: the starting price is the series value, and
            // the end price travels in the item.
            series[start] = from[start];
            series.Attach(start, {DrawItemKind::Segment, {quint8(step), quint8(step >> 8), extension}, to[bar]});
            start = -1;
        }
        // A later start replaces one that has not ended: starts at bars 2 and 5 with an end at bar
        // 8 give a single segment from 5 to 8. A start with no end after it draws nothing.
        if (IsTrue(starts[bar]) && IsValidValue(from[bar]))
            start = bar;
    }
    EvalSeries result(std::move(series));
    result.AddStyle(FormulaLine::DrawItems);
    return result;
}

EvalSeries DrawSloped(const FunctionCall& call)
{
    // Two bytes hold the length, so it is limited to them; a negative length becomes 0.
    const int length = std::clamp(call.Int(3), 0, 0xFFFF);
    const auto direction = Saturate<quint8>(call.Int(4));
    return DrawWhere(call, [&](int bar) -> std::optional<FormulaDrawItem> {
        // The slope may change with each bar, while length and direction are fixed for the call.
        const double slope = call.arguments[2].At(bar);
        if (!IsValidValue(slope))
            return std::nullopt;
        // The length is split low byte first, as in DrawSegment.
        return FormulaDrawItem{DrawItemKind::SlopedSegment, {quint8(length), quint8(length >> 8), direction}, slope};
    });
}

EvalSeries DrawRay(const FunctionCall& call)
{
    return DrawWhere(call, [&](int bar) -> std::optional<FormulaDrawItem> {
        const double slope = call.arguments[2].At(bar);
        if (!IsValidValue(slope))
            return std::nullopt;
        return FormulaDrawItem{.kind = DrawItemKind::Ray, .value = slope};
    });
}

EvalSeries DrawCircle(const FunctionCall& call)
{
    // Only exactly 1 sets this flag, whereas the hollow flag of DrawStick takes any number but 0.
    return DrawAlike(call, {.kind = DrawItemKind::CircledLine, .params = {quint8(call.Int(2) == 1)}});
}

EvalSeries DrawSignal(const FunctionCall& call)
{
    // The signal number goes into the third parameter; the first two are the same for every
    // signal.
    return DrawAlike(call, {.kind = DrawItemKind::Signal, .params = {1, 0, Saturate<quint8>(call.Int(2))}});
}

/// Arguments: high, open, low, close. The close is the line's value; the other three go with it.
EvalSeries DrawCandle(const FunctionCall& call)
{
    const Bars high(call, 0);
    const Bars open(call, 1);
    const Bars low(call, 2);
    const Bars close(call, 3);
    FormulaSeries series(call.source.BarCount());
    for (int bar = 0; bar < series.Count(); ++bar) {
        const double prices[] = {open[bar], high[bar], low[bar], close[bar]};
        // One missing price leaves out the whole candle.
        if (!std::ranges::all_of(prices, IsValidValue))
            continue;
        series[bar] = close[bar];
        // The entries are open, high, low, which is not the order of the arguments; code that
        // reads them depends on this order.
        series.Attach(bar, {.kind = DrawItemKind::Candle, .entries = {open[bar], high[bar], low[bar]}});
    }
    EvalSeries result(std::move(series));
    result.AddStyle(FormulaLine::DrawItems);
    return result;
}

} // namespace

void RegisterDrawing(HostTables& tables)
{
    // The names become plain numbers, so CURVE and SOLIDLINE are both 0 and the attribute's
    // position decides what a number means.
    for (const auto& [name, value] : kAttributeNames)
        tables.AddName(name, value);
    tables.AddFunction({"DRAWICON", "DRAWICON(X,P,N): 条件X成立时在价位P画第N号图标(1-15)", 3, DrawIcon});
    tables.AddFunction({"DRAWTEXT", "DRAWTEXT(X,P,'文字'): 条件X成立时在价位P写文字", 3, DrawText});
    tables.AddFunction({"POLYLINE", "POLYLINE(X,P): 把条件X成立处的价位P连成折线", 2, DrawPolyline});
    tables.AddFunction(
        {"STICKLINE", "STICKLINE(X,P1,P2,W,E): 条件X成立时从P1到P2画宽度为W的柱线, E不为0时空心", 5, DrawStick});
    tables.AddFunction({"DRAWLINE",
                        "DRAWLINE(X1,P1,X2,P2,E): 从条件X1成立处的价位P1到其后条件X2成立处的价位P2画线段; "
                        "E为1时向左延长, 2向右, 3两端都延长",
                        5, DrawSegment});
    tables.AddFunction({"DRAWSL",
                        "DRAWSL(X,P,K,N,E): 条件X成立时从价位P画斜率为K(每像素)、长N周期的线段; "
                        "E为0时向右, 1向左, 2左右都画",
                        5, DrawSloped});
    tables.AddFunction(
        {"DRAWRAY", "DRAWRAY(X,P,K): 从条件X第一次成立处的价位P画斜率为K(每像素)的射线, 直到图形右边", 3, DrawRay});
    tables.AddFunction(
        {"DRAWCIRCLE", "DRAWCIRCLE(X,P,N): 条件X成立时在价位P画圆圈, 并连到前一周期; N为1时用上涨颜色", 3, DrawCircle});
    tables.AddFunction(
        {"DRAWSIGNAL", "DRAWSIGNAL(X,P,N): 条件X成立时在价位P标买卖信号, N为1是买入(B), 2是卖出(S)", 3, DrawSignal});
    tables.AddFunction({"DRAWKLINE", "DRAWKLINE(H,O,L,C): 以H、O、L、C为最高、开盘、最低、收盘价画K线", 4, DrawCandle});
}

} // namespace kav
