/*
 * Keeps a constant table with the texts, starting size and first drag handle of the drawing kinds,
 * and makes drawings through a replaceable factory. A command number is looked up in the table
 * first, and only a kind found there reaches the factory. The factory is one shared object that
 * starts empty, so it must be set before a drawing can be made.
 */
#include "chart/objects/line_tool.h"

#include <algorithm>
#include <utility>

namespace kav {
namespace {

constexpr QSize kLineSize{100, 100};
constexpr QSize kTextSize{100, 20};
constexpr QSize kArrowSize{12, 18};
constexpr int kSecondPoint = 2;
/// A drawing that keeps its size while it is placed is carried whole: a rectangle by a negative handle, a text or an
/// arrow by any handle, and the figure holds them by the bottom-right one of a drawing object's eight.
constexpr int kWholeDrawing = -1;
constexpr int kBottomRight = 5;

constexpr LineToolInfo kLineTools[] = {
    {LineToolKind::SpeedResistance, "阻速线", "阻速线", kLineSize, kSecondPoint},
    {LineToolKind::Gann, "上下甘线", "上下甘线", kLineSize, kSecondPoint},
    {LineToolKind::Segment, "线段", "线段", kLineSize, kSecondPoint},
    {LineToolKind::StraightLine, "直线", "直线", kLineSize, kSecondPoint},
    {LineToolKind::Parallel, "平行线", "平行线", kLineSize, kSecondPoint},
    {LineToolKind::GoldenSection, "黄金分割线", "黄金分割线", kLineSize, kSecondPoint},
    {LineToolKind::Wave, "波段线", "波段线", kLineSize, kSecondPoint},
    {LineToolKind::Percentage, "百分比线", "百分比线", kLineSize, kSecondPoint},
    {LineToolKind::Regression, "线性回归", "线性回归", kLineSize, kSecondPoint},
    {LineToolKind::RegressionBand, "线性回归带", "线性回归带", kLineSize, kSecondPoint},
    {LineToolKind::RegressionChannel, "回归通道", "回归通道", kLineSize, kSecondPoint},
    {LineToolKind::Cycle, "周期线", "周期线", kLineSize, kSecondPoint},
    {LineToolKind::Fibonacci, "费波拉契线", "费波拉契线", kLineSize, kSecondPoint},
    {LineToolKind::Rectangle, "矩形", "矩形", kLineSize, kWholeDrawing},
    {LineToolKind::Arc, "圆弧", "圆弧", kLineSize, kSecondPoint},
    {LineToolKind::HalfArc, "半圆弧", "圆弧", kLineSize, kSecondPoint},
    {LineToolKind::Text, "文本", "文本", kTextSize, kBottomRight},
    {LineToolKind::UpArrow, "上箭头", "向上箭头", kArrowSize, kBottomRight},
    {LineToolKind::DownArrow, "下箭头", "向下箭头", kArrowSize, kBottomRight},
};

LineToolFactory& Factory()
{
    // A local static is built on the first call, so the factory can be set while another source
    // file's globals are being built, whatever their order.
    static LineToolFactory factory;
    return factory;
}

} // namespace

const LineToolInfo* FindLineToolInfo(int command)
{
    // The enum has int as its fixed underlying type, so the cast is defined for unlisted numbers
    // too; they match no row and give null.
    const auto found = std::ranges::find(kLineTools, static_cast<LineToolKind>(command), &LineToolInfo::kind);
    return found == std::end(kLineTools) ? nullptr : found;
}

LineToolFactory SetLineToolFactory(LineToolFactory factory)
{
    return std::exchange(Factory(), std::move(factory));
}

bool HasLineToolFactory()
{
    return bool(Factory());
}

std::unique_ptr<CLineTool> MakeLineTool(int command, const Rect& rect, CQXMinuteFigure& figure)
{
    const LineToolInfo* info = FindLineToolInfo(command);
    // Calling an empty std::function throws, so the factory is tested before it is called.
    return info && Factory() ? Factory()(info->kind, rect, figure) : nullptr;
}

} // namespace kav
