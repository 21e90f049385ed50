/*
 * Drives the chart's line-drawing tools on a panel of 300 sample day bars: placing them with the
 * mouse, picking and dragging their handles, moving them by keys, editing their properties, and
 * writing and reading drawing files. Most tests share a fixture whose Draw picks a tool, drags it
 * on the page and hands back the tool the chart then holds active. Dialogs run modally inside the
 * call that opens them, so a ModalAnswerer and its handler are set up before that call. Properties
 * accepted in a sheet go into an ini section that the next drawing of the kind starts from, and
 * tests also write that section directly. The plain tests need no page; they check the style
 * combo, fan radii, regression fit, trading minutes and marker images by value.
 */
#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/painter/marks.h"
#include "chart/tools/line_properties.h"
#include "chart/tools/line_tools.h"
#include "chart/tools/ratio_tools.h"
#include "chart/tools/regression_tools.h"
#include "chart/tools/shape_tools.h"
#include "comm/records/big_orders.h"
#include "drawbase/settings/public_data.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/data_paths.h"
#include "platform/archive.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/numbers.h"
#include "platform/scoped_hook.h"
#include "tests/chart/support/chart_fixture.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>

#include <limits>
#include <typeindex>

namespace kav {
namespace {

// The members depend on their order: the tool factory hook comes first, then the sample markets
// and formulas, then the panel opened on them, then the chart found in that panel. Moving one of
// them changes what the later initializers find.
class LinePropertiesTest : public ChartTest {
protected:
    // Declared first, so the factory is installed before the panel opens and the hook is the last
    // of these members to be destroyed.
    const ScopedHook<LineToolFactory> m_tools{SetLineToolFactory, CreateLineTool};

    // Runs after the member initializers, so the panel is already open when the bars are merged.
    // RefreshDataSet follows the merge here and wherever else a test replaces the bars, before the
    // chart's data set is used.
    LinePropertiesTest()
    {
        panel.GetMainData().MergeRaw(SampleDayBars(300), false);
        panel.RefreshDataSet();
    }
    // The destructor body runs before any member is destroyed, so the panels are released while
    // the markets, the formulas and the tool factory still exist.
    ~LinePropertiesTest() override { page.ReleasePanels(); }

    // Selects the tool, drags in page coordinates, and returns the chart's active tool by
    // reference. The cast throws std::bad_cast for a tool that is no CLineToolBase. The reference
    // must not be used once the drawing is deleted. Equal points for from and to place a tool with
    // a single click.
    CLineToolBase& Draw(LineToolKind kind, QPoint from = {200, 100}, QPoint to = {400, 200})
    {
        page.SelectDrawTool(int(kind));
        page.Drag(from, to);
        return dynamic_cast<CLineToolBase&>(*chart.GetActiveLineTool());
    }
    // A value written here takes effect on the next drawing of its kind, so tests set a key first
    // and call Draw afterwards.
    static IniFile Settings() { return IniFile(GetSettingFile("SollenStar.ini")); }

    // Must stand before panel, whose initializer dereferences the stock record looked up for
    // kPufa.
    SampleMarkets markets;
    SampleFormulas formulas;
    CCutTechAnalysis& panel = page.Open<CCutTechAnalysis>(
        page.GetPageRect(), &page, *GetStockRecord(SampleMarkets::kPufa), CCutTechAnalysis::Options());
    // Bound once to the figure inside the open panel; the reference stays in use even when a test
    // replaces the panel's bars.
    CDrawTechKLine& chart = *panel.FindFigureByName("KLINE");
};

TEST_F(LinePropertiesTest, TheSheetChangesTheDrawingAndTheNextOneOfItsKind)
{
    CLineToolBase& segment = Draw(LineToolKind::Segment);
    const QImage before = page.Shot();
    test::ModalAnswerer user;
    // Registered now, run later: the handler is called while OnFigureCommand below has the sheet
    // open, and the checks after that call see the accepted result.
    user.Do<CLinePropertySheet>([](CLinePropertySheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "属性");
        EXPECT_FALSE(sheet.StatPage());
        EXPECT_TRUE(sheet.StylePage().LeftOpen().isEnabled());
        sheet.StylePage().Widths().SelectByValue(3);
        // SelectByValue returns the row it found, here the second. Colour values keep red in the
        // low byte, so 0xFF0000 is blue and 0x0000FF is red.
        EXPECT_EQ(sheet.StylePage().Colors().SelectByValue(0xFF0000), 1);
        sheet.StylePage().LeftOpen().setChecked(true);
        sheet.accept();
    });
    EXPECT_EQ(chart.OnFigureCommand(&page, FigureCommand::Properties, false), 1);
    EXPECT_EQ(segment.GetPen(), (Pen{Color(0xFF0000U), 3}));
    EXPECT_TRUE(segment.TestStyle(LineToolStyle::LeftOpen));
    EXPECT_FALSE(segment.TestStyle(LineToolStyle::RightOpen));
    // The wider blue pen and the open left end must reach the screen, not just the tool's
    // properties.
    EXPECT_TRUE(page.Shot() != before);

    // Taken after the sheet was accepted. Both reads below use one snapshot and so see the same
    // state of the section.
    const std::shared_ptr<const IniDocument> ini = Settings().Snapshot();
    EXPECT_EQ(ini->Int("trendline", "PenWidth"), 3);
    EXPECT_EQ(ini->Value("trendline", "LeftOpen"), "1");
    // This segment never had a sheet of its own, so its pen and open end can come only from what
    // the first sheet stored.
    const CLineToolBase& next = Draw(LineToolKind::Segment, {150, 250}, {300, 300});
    EXPECT_EQ(next.GetPen(), segment.GetPen());
    EXPECT_TRUE(next.TestStyle(LineToolStyle::LeftOpen));
}

TEST_F(LinePropertiesTest, TheKeyStepStaysWithinFourToThirtyAndTheSectionDecidesTheOpenEnds)
{
    CLineToolBase& segment = Draw(LineToolKind::Segment);
    // Measures the current key step in pixels: presses Down and returns how far the top edge
    // moved. Rows count downwards, so the result is positive.
    const auto stepDown = [&] {
        const int top = segment.GetRect().top;
        EXPECT_TRUE(segment.OnKeyboard({VirtualKey::Down}, &page));
        return segment.GetRect().top - top;
    };
    // A new drawing already steps by 4, the lower bound, so one '-' has to leave the step
    // unchanged.
    EXPECT_TRUE(segment.OnKeyboard({.text = "-"}, &page));
    EXPECT_EQ(stepDown(), 4) << "'-' at 4 keeps 4";
    // Even presses send '=' and odd ones '+'; both raise the step. From 4, forty presses of just
    // one pixel each would end at 44, so the 30 below shows the upper bound at work.
    for (int press = 0; press < 40; ++press)
        EXPECT_TRUE(segment.OnKeyboard({.text = press % 2 ? "+" : "="}, &page));
    EXPECT_EQ(stepDown(), 30) << "'+' at 30 keeps 30";
    // False tells the caller that the tool did not use the key, which leaves it free for other
    // handling.
    EXPECT_FALSE(segment.OnKeyboard({VirtualKey::F5}, &page));

    // The straight line of the first kind runs on at both ends of its own accord; the section decides.
    for (const auto& [value, open] : {std::pair<const char*, bool>{"1", true}, {"0", false}, {"yes", false}}) {
        // A fresh segment is drawn for each value, because the section is applied when a drawing
        // is made. Just "1" opens the end; "yes" counts as closed.
        ASSERT_TRUE(Settings().Set("trendline", "LeftOpen", value));
        EXPECT_EQ(Draw(LineToolKind::Segment).TestStyle(LineToolStyle::LeftOpen), open) << value;
    }
}

TEST_F(LinePropertiesTest, ADrawingIsHitOnItsSegmentOnly)
{
    // HitTestHandle answers with a handle's number, -1 for the body of the drawing, or 0 for a
    // miss. The segment is level, so a vertical offset from it is its exact distance: 2 pixels
    // still hit, 3 do not.
    CLineToolBase& segment = Draw(LineToolKind::Segment, {200, 100}, {400, 100});
    // Read back rather than taken from the drag, since the ends settle on bars and may differ from
    // the mouse positions.
    const Rect rect = segment.GetRect();
    const int y = rect.top;
    const int x = (rect.left + rect.right) / 2;
    EXPECT_EQ(segment.HitTestHandle({rect.left, y}, &page, HitMode::Press), 1);
    EXPECT_EQ(segment.HitTestHandle({x, y + 2}, &page, HitMode::Press), -1);
    EXPECT_EQ(segment.HitTestHandle({x, y + 3}, &page, HitMode::Press), 0);
    EXPECT_EQ(segment.HitTestHandle({rect.right + 5, y}, &page, HitMode::Press), 0) << "beyond its end";

    // Both ends outside the plot: nothing is drawn or hit, even across the plot.
    const Rect plot = chart.GetFigurePlotRect();
    CLineToolBase& across = Draw(LineToolKind::Segment, {300, 150}, {400, 150});
    // Puts both ends 40 pixels outside the plot, left and right, at the same height, so the
    // stretch between them crosses the whole plot.
    across.MoveRect({plot.left - 40, 150, plot.right + 40, 150}, &page);
    EXPECT_EQ(across.HitTestHandle({(plot.left + plot.right) / 2, 150}, &page, HitMode::Press), 0);
    // With an open end the line is no longer limited to the stretch between its two points, and
    // the very point that missed before is now on its body.
    across.AddStyle(LineToolStyle::LeftOpen);
    EXPECT_EQ(across.HitTestHandle({(plot.left + plot.right) / 2, 150}, &page, HitMode::Press), -1);
}

TEST_F(LinePropertiesTest, ADoubleClickOnADrawingOpensItsSheetAndNotTheDay)
{
    Draw(LineToolKind::Segment, {200, 100}, {400, 200});
    // Discards whatever the drawing sent to the page, so that the empty list at the end speaks for
    // the double click alone.
    page.commands.clear();
    test::ModalAnswerer user(DialogResult::Cancel);
    // Halfway between the drag's two points, hence on the segment's body and away from its
    // handles.
    page.DoubleClick({300, 150});
    EXPECT_EQ(user.Texts(), QStringList{"属性"});
    EXPECT_TRUE(page.commands.empty());
}

TEST_F(LinePropertiesTest, AColourOutsideTheListKeepsTheSheetOpenUntilOneIsChosen)
{
    CLineToolBase& segment = Draw(LineToolKind::Segment);
    // Gives the tool a colour that the sheet's list does not offer; the sheet then opens with no
    // colour selected.
    segment.SetProperties({.pen = Pen{Color(0x123456U)}});
    test::ModalAnswerer user;
    user.Do<CLinePropertySheet>([](CLinePropertySheet& sheet) {
        EXPECT_EQ(sheet.StylePage().Colors().currentIndex(), -1);
        // The first accept is refused because no colour is chosen, and the sheet stays visible.
        // After a listed colour is selected, the second accept closes it.
        sheet.accept();
        EXPECT_TRUE(sheet.isVisible());
        sheet.StylePage().Colors().SelectByValue(0x00FFFF);
        sheet.accept();
    });
    // Handle 0 stands for no particular handle; the call opens the tool's sheet and returns once
    // it is closed, so the pen can be checked straight away.
    segment.OnDragHook(0, &page);
    EXPECT_EQ(segment.GetPen().color, Color(0x00FFFFU));
}

TEST_F(LinePropertiesTest, TheTextFieldWakesOnlyForADrawingThatCarriesAText)
{
    // Properties without a text leave the field disabled, and Apply must not turn the missing text
    // into an empty one: the optional stays unset.
    CLineStylePage plain(LineToolProperties{});
    EXPECT_FALSE(plain.Text().isEnabled());
    LineToolProperties untouched{};
    ASSERT_TRUE(plain.Apply(untouched));
    EXPECT_FALSE(untouched.text.has_value());

    LineToolProperties titled{.text = QString("压力位")};
    CLineStylePage page(titled);
    EXPECT_TRUE(page.Text().isEnabled());
    EXPECT_EQ(page.Text().text(), "压力位");
    page.Text().setText("支撑位");
    // Apply writes into the properties it is given, so the same object serves as the source of the
    // page and as the receiver of the edited text.
    ASSERT_TRUE(page.Apply(titled));
    EXPECT_EQ(titled.text, "支撑位");
}

TEST_F(LinePropertiesTest, TheLevelPageKeepsOnlyCheckedPositiveRatios)
{
    CLineToolBase& golden = Draw(LineToolKind::GoldenSection);
    test::ModalAnswerer user;
    user.Do<CLinePropertySheet>([](CLinePropertySheet& sheet) {
        // The second page exists for tools with ratios; a segment's sheet has none. It is checked
        // before it is dereferenced.
        ASSERT_TRUE(sheet.StatPage());
        CLineStatPage& levels = *sheet.StatPage();
        EXPECT_FALSE(sheet.StylePage().LeftOpen().isEnabled());
        EXPECT_TRUE(levels.Check(0).isChecked());
        // Three cases in one sheet: row 0 gets a valid ratio and keeps it, row 1 gets a negative
        // one, which is stored as 0, and row 2 is unchecked, which is stored as 0 too.
        levels.Edit(0).setText("0.25");
        levels.Edit(1).setText("-3");
        // Unchecking acts at once: the row's edit is disabled and emptied before the sheet is
        // accepted.
        levels.Check(2).setChecked(false);
        EXPECT_FALSE(levels.Edit(2).isEnabled());
        EXPECT_TRUE(levels.Edit(2).text().isEmpty());
        sheet.accept();
    });
    golden.OnDragHook(0, &page);
    const LineToolRatios ratios = golden.GetProperties().ratios.value();
    EXPECT_EQ(ratios[0], 0.25);
    EXPECT_EQ(ratios[1], 0);
    EXPECT_EQ(ratios[2], 0);
    // The ratios go to the ini as one list, each with six decimals and followed by a semicolon, so
    // 0.25 becomes "0.250000;".
    EXPECT_TRUE(Settings().Snapshot()->Value("GoldenLine", "Percent")->startsWith("0.250000;"));
    // A stored 0 means an unused row, so a page built from the saved ratios shows row 1 unchecked
    // and empty, not as a zero.
    const CLineStatPage again(ratios);
    EXPECT_FALSE(again.Edit(1).isEnabled());
    EXPECT_TRUE(again.Edit(1).text().isEmpty());

    // Each entry counts by its leading number; a short list leaves the rest 0.
    ASSERT_TRUE(Settings().Set("GoldenLine", "Percent", "0.5;38.2%;x"));
    // "0.5;38.2%;x" reads as 0.5, 38.2 and 0, and the missing fourth entry as 0. The percent sign
    // is dropped without dividing, so 38.2 does not become 0.382.
    const LineToolRatios read = Draw(LineToolKind::GoldenSection).GetProperties().ratios.value();
    EXPECT_EQ((std::vector<double>(read.begin(), read.begin() + 4)), (std::vector<double>{0.5, 38.2, 0, 0}));
}

TEST_F(LinePropertiesTest, TheListDeletesOneOrAllDrawingsOfTheFigure)
{
    Draw(LineToolKind::Segment);
    Draw(LineToolKind::UpArrow, {500, 150}, {500, 150});
    Draw(LineToolKind::Rectangle, {250, 250}, {350, 300});
    test::ModalAnswerer user;
    user.Do<CDrawLineListDlg>([this](CDrawLineListDlg& list) {
        ASSERT_EQ(list.List().count(), 3);
        EXPECT_EQ(list.List().item(0)->text(), "线段");
        // Row 2 is the rectangle, as the list follows the order of drawing.
        list.List().setCurrentRow(2);
        list.DeleteSelected();
        EXPECT_EQ(list.List().count(), 2);
        // The chart has already lost the drawing while the dialog is still open. Deletions are not
        // held back until the dialog is accepted, so the reject below undoes nothing.
        EXPECT_EQ(chart.GetLineTools().size(), 2U);
        list.DeleteAll();
        EXPECT_EQ(list.List().count(), 0);
        EXPECT_TRUE(chart.GetLineTools().empty());
        // Deleting from an empty list has to be harmless.
        list.DeleteAll();
        list.reject();
    });
    EXPECT_TRUE(ShowLineToolList(&chart, &page));
    // The panel is not a figure that holds drawings, so the function returns false for it. The
    // handler above served the first call.
    EXPECT_FALSE(ShowLineToolList(&panel, &page));

    // The figure asks its page for the list, and names itself.
    Draw(LineToolKind::Segment);
    EXPECT_EQ(chart.OnFigureCommand(&page, FigureCommand::List, true), 1);
    EXPECT_EQ(page.commands.back(), Command::ListDrawings);
}

TEST(LineStyleCombo, ItemsAreFoundByValueOrByTheirUsersWord)
{
    CLineStyleCombo combo(CLineStyleCombo::Mode::Color);
    // Both variables hold 0 on purpose. A search that compared contents would stop at row 0, so
    // finding row 1 by &second proves that the addresses are compared.
    const int first = 0;
    const int second = 0;
    combo.AddItem({.value = 0x0000FF, .name = "红色", .data = &first});
    combo.AddItem({.value = 0x00FF00, .name = QString(40, u'绿'), .data = &second});
    EXPECT_EQ(combo.itemText(1).size(), 31) << "a name keeps 31 characters";
    EXPECT_EQ(combo.SelectByData(&second), 1);
    EXPECT_EQ(combo.GetSelectedValue(), 0x00FF00U);
    EXPECT_EQ(combo.SelectByValue(0x0000FF), 0);
    // Both items carry a pointer, so null matches neither. The failed search drops the earlier
    // selection instead of keeping it, and a caller cannot assume that the old row is still
    // current.
    EXPECT_EQ(combo.SelectByData(nullptr), -1);
    EXPECT_EQ(combo.currentIndex(), -1) << "no match clears the selection";
    EXPECT_EQ(combo.SelectByValue(0x123456), -1);
}

TEST(LineStyleCombo, RowsShowTheirSampleAndFrameTheChosenOne)
{
    CLineStyleCombo combo(CLineStyleCombo::Mode::Color);
    combo.AddItem(0x0000FF, "红色");
    combo.AddItem(0x00FF00);
    // The rows are painted by the popup view's delegate, so the test can draw them into an image
    // without opening the popup.
    QAbstractItemDelegate* rows = combo.view()->itemDelegate();
    const auto draw = [&](int row, bool selected) {
        QImage image(120, 20, QImage::Format_RGB32);
        // Black stands for untouched pixels; the white ones expected below show that the row
        // paints its own background.
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.font = combo.font();
        option.state = selected ? QStyle::State_Selected : QStyle::State_None;
        rows->paint(&painter, option, combo.model()->index(row, 0));
        return image;
    };
    const QImage named = draw(0, true);
    // The stored value has blue in its high byte: 0xFA7D00 splits into red 00, green 7D and blue
    // FA, the order in which QColor takes them.
    EXPECT_EQ(named.pixelColor(0, 0), QColor(0x00, 0x7D, 0xFA)) << "the chosen row's frame, stored 0xFA7D00";
    // The row is 20 pixels high, so the sample square covers columns 0 to 19. Column 8 lies inside
    // it, and column 60 is past it on the white ground.
    EXPECT_EQ(named.pixelColor(8, 10), QColor(255, 0, 0)) << "a named row's sample is a square of the row's height";
    EXPECT_EQ(named.pixelColor(60, 3), QColor(Qt::white));
    const QImage plain = draw(1, false);
    EXPECT_EQ(plain.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(plain.pixelColor(60, 10), QColor(0, 255, 0)) << "without a name the sample takes the row";
}

TEST_F(LinePropertiesTest, EveryToolIsPickedNearItsHandleMovedByKeysAndDeleted)
{
    // Walks the kinds by number, so each value between the two ends must be a kind that the
    // factory can make and the page can draw.
    for (int kind = int(LineToolKind::SpeedResistance); kind <= int(LineToolKind::DownArrow); ++kind) {
        // Empties the chart for each kind, so that the search by position can find no other
        // drawing.
        chart.OnFigureCommand(&page, FigureCommand::DeleteAll, true);
        CLineToolBase& tool = Draw(LineToolKind(kind));
        const QPoint handle = tool.GetHandlePoint(1).value();
        // Deselected first: the search has to find the drawing by its place, not because it is
        // selected.
        chart.SelectLineTool(nullptr);
        EXPECT_EQ(chart.FindLineToolAt(handle + QPoint(2, -2), &page), &tool) << kind;

        // A key moves by 4 pixels, and sideways by a bar at least; a regression lies where its bars' closes are.
        chart.SelectLineTool(&tool);
        // For the fitted kinds the closes decide the height, so an Up key would prove nothing;
        // they are moved sideways instead. The step is at least 4 pixels and grows to a whole bar
        // where bars are wider.
        const bool fitted = kind >= int(LineToolKind::Regression) && kind <= int(LineToolKind::RegressionChannel);
        EXPECT_TRUE(page.Type(fitted ? Qt::Key_Right : Qt::Key_Up)) << kind;
        if (fitted)
            EXPECT_GE(tool.GetHandlePoint(1)->x() - handle.x(), 4) << kind;
        else
            EXPECT_NEAR(tool.GetHandlePoint(1)->y(), handle.y() - 4, 1) << kind;
        // The key deletes the selected drawing. From here on the tool reference is no longer
        // valid, and the loop uses nothing but the kind.
        EXPECT_TRUE(page.Type(Qt::Key_Delete)) << kind;
        EXPECT_TRUE(chart.GetLineTools().empty()) << kind;
    }
}

TEST_F(LinePropertiesTest, DrawingsStayOnTheirBarsThroughZoomAndScroll)
{
    CLineToolBase& segment = Draw(LineToolKind::Segment);
    // With no drawing selected, the arrow keys typed below go to the chart and do not move the
    // segment.
    chart.SelectLineTool(nullptr);
    const DataRect anchor = segment.GetAnchor();
    // Compares the handle's pixel with the place where the chart puts the original anchor under
    // its present zoom and scroll. One pixel is left for rounding.
    const auto onItsBar = [&] {
        const QPoint expected = chart.IndexValueToPoint(anchor.first);
        EXPECT_NEAR(segment.GetHandlePoint(1)->x(), expected.x(), 1);
        EXPECT_NEAR(segment.GetHandlePoint(1)->y(), expected.y(), 1);
    };
    page.Type(Qt::Key_Up);
    // Repaints before the check, so the handle and the chart's mapping are compared for the new
    // layout.
    page.Shot();
    onItsBar();
    page.Type(Qt::Key_Down);
    page.Type(Qt::Key_Down);
    page.Shot();
    onItsBar();
    chart.SetFirstVisible(&page, chart.GetFirstVisible() - 20);
    page.Shot();
    onItsBar();
    // The anchor is data, an index and a value. Zooming and scrolling change the pixels derived
    // from it but must leave the anchor itself exactly equal.
    EXPECT_EQ(segment.GetAnchor().first.index, anchor.first.index);
    EXPECT_EQ(segment.GetAnchor().second.value, anchor.second.value);
}

TEST_F(LinePropertiesTest, ChineseTextSurvivesSavingAndLoading)
{
    auto& text = dynamic_cast<CTextTool&>(Draw(LineToolKind::Text, {300, 150}, {300, 150}));
    text.SetText("突破前高，注意量能");
    // SaveDrawings writes when its last argument is true and reads when it is false. The drawings
    // are deleted in between because loading adds to those present, and the old ones would hide a
    // failed load.
    ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), true));
    chart.OnFigureCommand(&page, FigureCommand::DeleteAll, true);
    ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), false));
    ASSERT_EQ(chart.GetLineTools().size(), 1U);
    EXPECT_EQ(dynamic_cast<const CTextTool&>(*chart.GetLineTools().front()).GetText(), "突破前高，注意量能");
}

TEST_F(LinePropertiesTest, TypingOnATextOpensAnEditEighteenSpacesWide)
{
    auto& text = dynamic_cast<CTextTool&>(Draw(LineToolKind::Text, {300, 150}, {300, 150}));
    ASSERT_TRUE(text.OnKeyboard({.text = "a"}, &page));
    const auto* edit = page.findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    // The edit is as wide as 18 spaces or as the text's own box, whichever is more. With a space
    // of 4 pixels it would be at least 72 wide.
    const int space = SchemeFont(FontId::FigureText).TextWidth(" ");
    EXPECT_EQ(edit->width(), std::max(18 * space, text.GetRect().Width()));
    EXPECT_TRUE(edit->text().isEmpty()) << "neither the placeholder nor the key";
}

TEST_F(LinePropertiesTest, ALongTextIsCutToItsFieldOnACharacterBoundary)
{
    auto& text = dynamic_cast<CTextTool&>(Draw(LineToolKind::Text, {300, 150}, {300, 150}));
    // The leading "a" makes the byte count odd. One byte plus 127 characters of two bytes gives
    // 255, and a closing zero fills the 256-byte field. A cut by bytes alone could split a
    // character.
    text.SetText("a" + QString(200, u'股'));
    const QString kept = "a" + QString(127, u'股');
    EXPECT_EQ(text.GetText(), kept);
    ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), true));

    const QString file = "SaveDrawInfo/" + panel.GetStockInfo()->GetCode() + ".drawset";
    QByteArray bytes = home.Read(file);
    // Finds the field by its first bytes: "a" followed by the two-byte form of the first Chinese
    // character.
    const qsizetype at = bytes.indexOf("a\xB9\xC9");
    ASSERT_GE(at, 0);
    // The text field is the last thing in the file and always takes 256 bytes, so its closing zero
    // is also the file's last byte.
    ASSERT_EQ(bytes.size(), at + 256);
    EXPECT_EQ(bytes.back(), '\0');
    // Overwrites the closing zero, so the field has no end mark of its own. Loading must stop at
    // the field's edge: the result is the kept text and at most one character more.
    bytes.back() = 'b';
    home.Write(file, bytes);
    chart.OnFigureCommand(&page, FigureCommand::DeleteAll, true);
    ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), false));
    ASSERT_EQ(chart.GetLineTools().size(), 1U);
    const QString loaded = dynamic_cast<const CTextTool&>(*chart.GetLineTools().front()).GetText();
    EXPECT_TRUE(loaded.startsWith(kept)) << loaded.toStdString();
    EXPECT_LE(loaded.size(), kept.size() + 1);
}

TEST_F(LinePropertiesTest, AStoredAnchorThatIsNoNumberRefusesTheFile)
{
    // Copied out as a plain number, because the tool itself is deleted further down.
    const double value = Draw(LineToolKind::Segment).GetAnchor().second.value;
    ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), true));
    const QString file = "SaveDrawInfo/" + panel.GetStockInfo()->GetCode() + ".drawset";
    QByteArray bytes = home.Read(file);
    // The anchor is stored as the raw eight bytes of a double, so it can be found by searching for
    // the value's memory image.
    const qsizetype at = bytes.indexOf(QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
    ASSERT_GE(at, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The replacement has the same length, so the rest of the record keeps its place and only the
    // number itself is wrong.
    bytes.replace(at, sizeof nan, QByteArray(reinterpret_cast<const char*>(&nan), sizeof nan));
    home.Write(file, bytes);

    chart.OnFigureCommand(&page, FigureCommand::DeleteAll, true);
    // The load fails as a whole: no half-read drawing reaches the chart, and the file on disk
    // stays byte for byte as it was.
    EXPECT_FALSE(chart.SaveDrawings(panel.GetStockInfo(), false));
    EXPECT_TRUE(chart.GetLineTools().empty());
    EXPECT_EQ(home.Read(file), bytes);
}

TEST_F(LinePropertiesTest, AFileWithAValueRangeWhereTheBarDateGoesStillShowsItsDrawing)
{
    const QPoint handle = Draw(LineToolKind::Segment).GetHandlePoint(1).value();
    chart.SelectLineTool(nullptr);
    ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), true));
    const QString file = "SaveDrawInfo/" + panel.GetStockInfo()->GetCode() + ".drawset";
    ByteWriter range;
    // Two 32-bit numbers, 8 bytes, replace the last 8 of the file. Taken as a date and a bar
    // index, 9000 would lie far beyond the 300 bars, so the loader must not shift the drawing by
    // them.
    range.I32(12'000).I32(9'000);
    home.Write(file, home.Read(file).chopped(8) + range.Data());

    chart.OnFigureCommand(&page, FigureCommand::DeleteAll, true);
    ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), false));
    ASSERT_EQ(chart.GetLineTools().size(), 1U);
    // Found at the pixel noted before saving, so the drawing came back where it stood.
    EXPECT_TRUE(chart.FindLineToolAt(handle, &page));
}

TEST_F(LinePropertiesTest, TheRecordEndsWithTheValueRangeAndOlderFilesKeepTheirBar)
{
    const DataRect anchor = Draw(LineToolKind::Segment).GetAnchor();
    chart.SelectLineTool(nullptr);
    ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), true));
    const QString file = "SaveDrawInfo/" + panel.GetStockInfo()->GetCode() + ".drawset";
    const QByteArray saved = home.Read(file);
    ByteWriter range;
    // The maximum comes first, then the minimum, each cut to a whole number; together they make up
    // the record's last 8 bytes.
    range.I32(TruncateToInt(chart.GetAxisMaximum())).I32(TruncateToInt(chart.GetAxisMinimum()));
    EXPECT_EQ(saved.right(8), range.Data());

    // An earlier version kept the date and index of the bar at the drawing's right end there. Such a drawing, saved
    // when its bar was five places further on, comes back to that bar.
    const int right = int(std::max(anchor.first.index, anchor.second.index));
    const std::span<const KLineRecord> bars = chart.GetDataSet().records;
    ByteWriter pin;
    // Says that the bar dated like number right + 5 once had the index right. If right were 150,
    // the date of bar 155 would be stored with 150, and the loader would move both anchors by 5.
    // The drawing must therefore end at least five bars before the last one.
    pin.U32(bars[right + 5].date).I32(right);
    home.Write(file, saved.chopped(8) + pin.Data());
    chart.OnFigureCommand(&page, FigureCommand::DeleteAll, true);
    ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), false));
    ASSERT_EQ(chart.GetLineTools().size(), 1U);
    auto& loaded = dynamic_cast<CLineToolBase&>(*chart.GetLineTools().front());
    page.Shot();
    EXPECT_DOUBLE_EQ(loaded.GetAnchor().first.index, anchor.first.index + 5);
    EXPECT_DOUBLE_EQ(loaded.GetAnchor().second.value, anchor.second.value);
}

// The history under a saved line is deleted and downloaded again, shorter and from a later start: the line stays on
// the dates of its bars. A pin file that belongs to another drawing file leaves the indexes as they are.
TEST_F(LinePropertiesTest, ASavedLineStaysOnItsDatesWhenItsHistoryIsReplaced)
{
    const DataRect anchor = Draw(LineToolKind::Segment, {400, 100}, {600, 200}).GetAnchor();
    chart.SelectLineTool(nullptr);
    // A copy of its own, because the chart's records are replaced when the main data is reset,
    // while the test needs the old bars for merging and for comparing dates.
    const std::vector<KLineRecord> bars(chart.GetDataSet().records.begin(), chart.GetDataSet().records.end());
    const auto dateAt = [&](double index) { return bars[size_t(std::lround(index))].date; };
    ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), true));
    // The dates are kept in a second file next to the drawing file, with the same code as its
    // name.
    const QString pins = "SaveDrawInfo/" + panel.GetStockInfo()->GetCode() + ".drawdates";
    ASSERT_FALSE(home.Read(pins).isEmpty());

    constexpr int kDropped = 120;
    // The line has to start beyond the dropped bars; otherwise its bars would not exist in the
    // shorter history.
    ASSERT_GT(anchor.first.index, kDropped);
    // Reopens the stock on a history without its first 120 bars. The new bars are merged and
    // refreshed before the drawings are read, since the dates can be looked up only in the data
    // set then present.
    const auto reopen = [&] {
        chart.OnFigureCommand(&page, FigureCommand::DeleteAll, true);
        panel.GetMainData().Reset();
        panel.GetMainData().MergeRaw(std::span(bars).subspan(kDropped), false);
        panel.RefreshDataSet();
        EXPECT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), false));
        page.Shot();
        return dynamic_cast<CLineToolBase&>(*chart.GetLineTools().at(0)).GetAnchor();
    };
    const DataRect moved = reopen();
    // With 180 of 300 bars left, the same dates have lower indexes: a line that started on bar 150
    // now starts on bar 30. Values are not touched by the shift.
    EXPECT_DOUBLE_EQ(moved.first.index, anchor.first.index - kDropped);
    EXPECT_DOUBLE_EQ(moved.second.index, anchor.second.index - kDropped);
    EXPECT_EQ(chart.GetDataSet().records[size_t(std::lround(moved.first.index))].date, dateAt(anchor.first.index));
    EXPECT_DOUBLE_EQ(moved.second.value, anchor.second.value);
    // Saved again on the new bars and read on them, it stays where it is.
    ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), true));
    chart.OnFigureCommand(&page, FigureCommand::DeleteAll, true);
    ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), false));
    page.Shot();
    EXPECT_DOUBLE_EQ(dynamic_cast<CLineToolBase&>(*chart.GetLineTools().at(0)).GetAnchor().first.index,
                     moved.first.index);

    // Changing one byte at offset 4 is enough for the pin file to count as belonging to another
    // drawing file.
    home.Write(pins, home.Read(pins).replace(4, 1, "x"));
    panel.GetMainData().Reset();
    panel.GetMainData().MergeRaw(bars, false);
    panel.RefreshDataSet();
    EXPECT_DOUBLE_EQ(reopen().first.index, moved.first.index) << "a pin file of another drawing file is not used";
}

TEST_F(LinePropertiesTest, ArcsArePickedByTheirEquations)
{
    const auto hits = [&](CLineToolBase& tool, QPoint pos) { return tool.HitTestHandle(pos, &page, HitMode::Press); };
    CLineToolBase& arc = Draw(LineToolKind::Arc, {200, 100}, {300, 200});
    const Rect r = arc.GetRect();
    const int rx = r.right - r.left;
    const int ry = r.bottom - r.top;
    // The radii must be long enough for the points below to fall clearly on the curve or clearly
    // off it.
    ASSERT_GT(rx, 20);
    ASSERT_GT(ry, 20);
    // The ellipse is centred on (second x, first y), through both points.
    const auto onEllipse = [&](double angle, double grow) {
        return QPoint(r.right + int(std::lround((rx + grow) * std::cos(angle))),
                      r.top + int(std::lround((ry + grow) * std::sin(angle))));
    };
    EXPECT_EQ(hits(arc, onEllipse(2.3, 0)), -1);
    EXPECT_EQ(hits(arc, onEllipse(2.3, 1)), -1);
    EXPECT_EQ(hits(arc, onEllipse(2.3, 25)), 0);
    EXPECT_EQ(hits(arc, (r.TopLeft() + r.BottomRight()) / 2), -1) << "the chord";

    // The fan is picked on its chord and about its semicircles around the first point.
    CLineToolBase& fan = Draw(LineToolKind::HalfArc, {200, 300}, {320, 380});
    const Rect f = fan.GetRect();
    const double chord = std::hypot(f.Width(), f.Height());
    // (-0.6, 0.8) has length 1, so the point lies exactly radius away from the first corner, up to
    // rounding. For a chord of 120 by 80 this direction is almost at a right angle to it, so a hit
    // comes from the semicircle and not from the chord.
    const auto atRadius = [&](double radius) {
        return f.TopLeft() + QPoint(-int(std::lround(radius * 0.6)), int(std::lround(radius * 0.8)));
    };
    EXPECT_EQ(hits(fan, atRadius(chord * 0.5)), -1);
    // Four pixels further out lies between two semicircles, and neither is near enough to be
    // picked.
    EXPECT_EQ(hits(fan, atRadius(chord * 0.5 + 4)), 0);
}

TEST_F(LinePropertiesTest, ARectangleIsCarriedWholeWhilePlaced)
{
    // The drag does not span the rectangle. It keeps a size of 100 by 100, and its top left corner
    // follows the mouse to the release point, here (300, 150).
    const CLineToolBase& rect = Draw(LineToolKind::Rectangle, {200, 100}, {300, 150});
    const Rect placed = rect.GetRect().Normalized();
    // The anchors stand on bars, so its sides may move by a bar's step.
    const int step = int(std::ceil(chart.GetBarStep()));
    EXPECT_NEAR(placed.left, 300, step);
    EXPECT_NEAR(placed.Width(), 100, step);
    EXPECT_NEAR(placed.top, 150, 2);
    EXPECT_NEAR(placed.Height(), 100, 2);
}

TEST(ArcFan, RadiiAreWholePixelsOfTheLeadingPositiveRatios)
{
    // The chord's pixels are cut to a whole number before the shares are taken, and so is each radius.
    EXPECT_EQ(GetFanRadii({0.5, 0.25, 0.333}, 101.9), (std::vector<int>{50, 25, 33}));
    // As many entries as there are positive ones, and four more: a ratio far down the table is not drawn.
    EXPECT_TRUE(GetFanRadii({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5}, 100).empty());
    // Two positive entries and four more let the first six count. The ratio at index 4 is among
    // them, the one at index 11 is not. In the case above, with one positive entry, only the first
    // five are looked at.
    EXPECT_EQ(GetFanRadii({0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0, 0.5}, 100), (std::vector<int>{50}));
    EXPECT_EQ(GetFanRadii({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1.1, 1.2}, 10).size(), 12U);
}

TEST_F(LinePropertiesTest, ABandStoresTheLineOnceAndAnAnchorThatSpansTheBand)
{
    // Rebuilds the stored form of one anchor point, the index and then the value as doubles, so it
    // can be searched for in the written bytes.
    const auto bytesOf = [](const DataPoint& point) {
        ByteWriter out;
        out.F64(point.index).F64(point.value);
        return out.Data();
    };
    for (const LineToolKind kind : {LineToolKind::Regression, LineToolKind::RegressionBand}) {
        const CLineToolBase& tool = Draw(kind);
        ArchiveWriter out;
        tool.Serialize(out);
        // A plain regression's own anchor equals its fitted line, so these 32 bytes occur twice in
        // the record. A band's anchor differs from the line it stores, so its anchor occurs once.
        const QByteArray line = bytesOf(tool.GetAnchor().first) + bytesOf(tool.GetAnchor().second);
        EXPECT_EQ(out.Data().count(line), kind == LineToolKind::Regression ? 2 : 1) << int(kind);
    }
}

TEST_F(LinePropertiesTest, EachKindIsMadeByItsOwnClassWithItsHandles)
{
    using enum LineToolKind;
    // The sums in the table split a count into its parts, such as a golden section's 2 anchors and
    // 6 ratio levels. A change to a default ratio table changes these numbers.
    struct Row {
        LineToolKind kind;
        std::type_index type;
        int handles; // with the default ratios
    };
    const Row rows[] = {
        {SpeedResistance, typeid(CSpeedLineTool), 4 * 2 + 5},
        {Gann, typeid(CGannBoxTool), 4 * 4 + 5},
        {Segment, typeid(CSegmentTool), 2},
        {StraightLine, typeid(CStraightLineTool), 2},
        {Parallel, typeid(CParallelLineTool), 3},
        {GoldenSection, typeid(CGoldenLineTool), 2 + 6},
        {Wave, typeid(CBandLineTool), 3 + 3},
        {Percentage, typeid(CPercentLineTool), 3 + 9},
        {Regression, typeid(CRegressionLineTool), 2},
        {RegressionBand, typeid(CRegressionBandTool), 2},
        {RegressionChannel, typeid(CRegressionChannelTool), 2},
        {Cycle, typeid(CPeriodLineTool), 12},
        {Fibonacci, typeid(CFibonacciTool), 12},
        {Rectangle, typeid(CRectTool), 8},
        {Arc, typeid(CArcTool), 2},
        {HalfArc, typeid(CArcFanTool), 3 + 5},
        {Text, typeid(CTextTool), 8},
        {UpArrow, typeid(CArrowTool), 8},
        {DownArrow, typeid(CArrowTool), 8},
    };
    for (const Row& row : rows) {
        const std::unique_ptr<CLineTool> tool = CreateLineTool(row.kind, {}, chart);
        ASSERT_TRUE(tool) << int(row.kind);
        // Applied to a reference, typeid gives the class of the object itself and not the base
        // class the pointer names.
        const CLineTool& made = *tool;
        EXPECT_EQ(std::type_index(typeid(made)), row.type) << int(row.kind);
        EXPECT_EQ(tool->GetHandleCount(), row.handles) << int(row.kind);
    }
    // A number that names no kind gives null instead of some default tool, so callers have to
    // check the result.
    EXPECT_FALSE(CreateLineTool(LineToolKind(30101), {}, chart));
}

TEST(TradingMinutes, TimesOfDayFallOnTheMinutesOfBothSessions)
{
    // Times are written as HHMMSS. Seconds are dropped, so 93059 is still minute 0. The morning
    // ends on 120 and the afternoon starts on 120 again, which makes 13:01 minute 121 and 15:00
    // minute 240. Before the open, during the break and after the close the index is -1.
    const std::pair<int, int> rows[] = {
        {93000, 0},    {93059, 0},    {100000, 30}, {113000, 120}, {130000, 120}, {130100, 121},
        {145900, 239}, {150000, 240}, {92900, -1},  {120000, -1},  {150100, -1},  {114500, -1},
    };
    for (const auto& [time, index] : rows)
        EXPECT_EQ(TradingMinuteIndex(time), index) << time;
    // The record's own method reports the same index but an empty optional in place of -1.
    EXPECT_EQ(BigOrderMinute{.time = 130000}.MinuteIndex(), 120);
    EXPECT_FALSE(BigOrderMinute{.time = 120000}.MinuteIndex());
}

TEST(PointMarkers, EachKindHasItsImageAndASecondSetByTheFlag)
{
    // Kinds 0 to 2 give 91 plus the kind, and the bit 0x100 adds 3: kind 1 with 0x1ff gives 95,
    // the other bits being ignored. A kind outside that range gives 91 even with the bit set.
    const std::tuple<int, std::uint32_t, int> rows[] = {
        {0, 0, 91}, {1, 0, 92}, {2, 0, 93}, {0, 0x100, 94}, {1, 0x1ff, 95}, {2, 0x100, 96}, {3, 0x100, 91}, {-1, 0, 91},
    };
    for (const auto& [kind, flags, image] : rows)
        EXPECT_EQ(MarkerImageIndex(kind, flags), image) << kind << ' ' << flags;
}

TEST_F(LinePropertiesTest, AFlatArcDrawsNoCurveWhileTheFanKeepsItsChord)
{
    const auto hits = [&](CLineToolBase& tool, QPoint pos) { return tool.HitTestHandle(pos, &page, HitMode::Press); };
    CLineToolBase& arc = Draw(LineToolKind::Arc, {200, 150}, {300, 150});
    const Rect r = arc.GetRect();
    // The arc has no height only if both ends lie on one row, so this must hold for the misses
    // below to mean anything.
    ASSERT_EQ(r.top, r.bottom);
    // The mirror of the first point, where a flat curve would end.
    EXPECT_EQ(hits(arc, {2 * r.right - r.left, r.top}), 0);
    EXPECT_EQ(hits(arc, {(r.left + r.right) / 2, r.top}), -1) << "the chord";

    CLineToolBase& fan = Draw(LineToolKind::HalfArc, {200, 300}, {300, 300});
    const Rect f = fan.GetRect();
    EXPECT_EQ(hits(fan, {(f.left + f.right) / 2, f.top}), -1);
}

TEST_F(LinePropertiesTest, AnArrowDraggedByAnyHandleKeepsItsSize)
{
    CLineToolBase& arrow = Draw(LineToolKind::UpArrow, {300, 150}, {300, 150});
    for (int handle = 1; handle <= arrow.GetHandleCount(); ++handle) {
        // Asked again on each pass, because the previous drag has moved the arrow.
        const QPoint from = arrow.GetHandlePoint(handle).value();
        ASSERT_NE(arrow.HitTestHandle(from, &page, HitMode::Press), 0) << handle;
        arrow.MoveHandleTo(handle, from + QPoint(20, 10), &page);
        // The arrow is always 12 by 18 pixels; a handle that would stretch another shape carries
        // this one along.
        EXPECT_EQ(arrow.GetRect().Width(), 12) << handle;
        EXPECT_EQ(arrow.GetRect().Height(), 18) << handle;
    }
    // Inside the arrow it is grabbed whole, before any of its handles.
    EXPECT_EQ(arrow.HitTestHandle(arrow.GetRect().TopLeft(), &page, HitMode::Press), -1);
}

TEST_F(LinePropertiesTest, RatioHandlesFollowTheirOwnRatios)
{
    // Percentage lines: handle 4 + k drags ratio k between the anchors, and nowhere outside them.
    CLineToolBase& percent = Draw(LineToolKind::Percentage, {200, 100}, {400, 300});
    const int y1 = percent.GetRect().top;
    const int y2 = percent.GetRect().bottom;
    // Drags the first ratio to the middle row. With anchors at 100 and 300 that is row 200 and a
    // ratio of 0.5. The expected value below repeats the whole-number division, so an odd height
    // does not upset it.
    percent.MoveHandleTo(4, {300, (y1 + y2) / 2}, &page);
    const LineToolRatios ratios = percent.GetProperties().ratios.value();
    EXPECT_NEAR(ratios[0], double(y1 - (y1 + y2) / 2) / (y1 - y2), 1e-9);
    EXPECT_DOUBLE_EQ(ratios[1], 0.25);
    // Five pixels below the lower anchor the ratio would exceed 1; the move is ignored and the old
    // ratio stays.
    percent.MoveHandleTo(4, {300, y2 + 5}, &page);
    EXPECT_EQ(percent.GetProperties().ratios.value()[0], ratios[0]);
    // Handle 3 is part of the numbering but has no place on the screen, so callers must check the
    // optional before using it.
    EXPECT_FALSE(percent.GetHandlePoint(3));

    // The golden section on one bar moves its second anchor a bar to the right and still draws.
    CLineToolBase& golden = Draw(LineToolKind::GoldenSection, {300, 100}, {300, 200});
    ASSERT_EQ(golden.GetAnchor().first.index, golden.GetAnchor().second.index);
    // Painting is what moves the second anchor, so the equal indexes have to be checked before
    // this shot and the changed one after it.
    page.Shot("golden_on_one_bar");
    EXPECT_EQ(golden.GetAnchor().second.index, golden.GetAnchor().first.index + 1);
    EXPECT_TRUE(golden.GetHandlePoint(1));
}

TEST_F(LinePropertiesTest, AParallelStaysOnItsSideOfASlopedLineAndTakesTheSideOfALevelOne)
{
    // Tells on which side of the line a point lies, by the sign of the cross product of the line's
    // direction with the vector from its first point.
    const auto side = [](const CLineToolBase& tool, QPoint point) {
        const QPoint a = tool.GetRect().TopLeft();
        const QPoint b = tool.GetRect().BottomRight();
        return (b.x() - a.x()) * (point.y() - a.y()) - (b.y() - a.y()) * (point.x() - a.x()) > 0;
    };
    CLineToolBase& sloped = Draw(LineToolKind::Parallel, {200, 100}, {400, 250});
    const bool before = side(sloped, sloped.GetHandlePoint(3).value());
    const QPoint a = sloped.GetRect().TopLeft();
    // Across the line from the first point, on its perpendicular.
    const QPoint across = a + QPoint(30, -40) * (before ? 1 : -1);
    ASSERT_NE(side(sloped, across), before);
    sloped.MoveHandleTo(3, across, &page);
    ASSERT_TRUE(sloped.GetHandlePoint(3));
    EXPECT_EQ(side(sloped, *sloped.GetHandlePoint(3)), before);

    CLineToolBase& level = Draw(LineToolKind::Parallel, {200, 300}, {400, 300});
    const int y = level.GetRect().top;
    // A level line has no side to keep: the parallel goes wherever the mouse is, first 30 pixels
    // below and then 30 above.
    level.MoveHandleTo(3, {250, y + 30}, &page);
    EXPECT_GT(level.GetHandlePoint(3).value().y(), y);
    level.MoveHandleTo(3, {250, y - 30}, &page);
    EXPECT_LT(level.GetHandlePoint(3).value().y(), y);
}

TEST(Regression, TheFitCountsEveryBarOfTheRangeAndOnlyTheExistingOnesAddUp)
{
    const std::vector<KLineRecord> bars{{1, 10, 10, 10, 10}, {2, 20, 20, 20, 20}, {3, 30, 30, 30, 30}};
    const RegressionFit fit = FitCloses(bars, 0, 2).value();
    EXPECT_DOUBLE_EQ(fit.first, 10);
    EXPECT_DOUBLE_EQ(fit.slope, 10);
    // The last value is the first plus the slope times the number of bars, 10 + 3 * 10, so it lies
    // one step past the third close.
    EXPECT_DOUBLE_EQ(fit.last, 40);
    // Highs and lows on the line: the three lines are one.
    EXPECT_DOUBLE_EQ(fit.maxAbove, 0);
    EXPECT_DOUBLE_EQ(fit.maxBelow, 0);
    // Two bars past the end: n = 5 over sums of the three that exist (S 60, K 3, P 80, Q 5).
    const RegressionFit beyond = FitCloses(bars, 0, 4).value();
    // The divisor is n * Q - K * K = 25 - 9 = 16, so the slope is 220 / 16 = 13.75. The first
    // value is then 12 - 0.6 * 13.75 = 3.75 and the last one 72.5.
    EXPECT_DOUBLE_EQ(beyond.slope, (5 * 80 - 3 * 60) / 16.0);
    EXPECT_DOUBLE_EQ(beyond.first, 60 / 5.0 - 3 / 5.0 * beyond.slope);
    EXPECT_DOUBLE_EQ(beyond.last, beyond.first + 5 * beyond.slope);
    // A range that ends before it starts has no fit, and the result is empty.
    EXPECT_FALSE(FitCloses(bars, 2, 1));
}

TEST_F(LinePropertiesTest, ARegressionDraggedBackPastItsStartCollapsesAndKeepsItsLine)
{
    CLineToolBase& line = Draw(LineToolKind::Regression, {200, 100}, {400, 200});
    const DataRect fitted = dynamic_cast<CRegressionLineTool&>(line).GetLineAnchor();
    // The end is dragged to the left of the start. It stops on the start's bar, and the line found
    // before the drag is kept instead of being fitted to the collapsed range.
    line.MoveHandleTo(2, {150, 200}, &page);
    EXPECT_EQ(line.GetAnchor().second.index, line.GetAnchor().first.index);
    EXPECT_EQ(dynamic_cast<CRegressionLineTool&>(line).GetLineAnchor().second.value, fitted.second.value);

    // A band's own anchor spans it from the upper line's start to the lower line's end.
    CLineToolBase& band = Draw(LineToolKind::RegressionBand, {200, 100}, {400, 200});
    const DataRect middle = dynamic_cast<CRegressionLineTool&>(band).GetLineAnchor();
    EXPECT_GE(band.GetAnchor().first.value, middle.first.value);
    EXPECT_LE(band.GetAnchor().second.value, middle.second.value);
    EXPECT_EQ(band.GetAnchor().first.index, middle.first.index);
}

TEST_F(LinePropertiesTest, TheTextEditOpensOnAnyKeyButTheMovingOnesAndKeepsWhatWasTyped)
{
    auto& text = dynamic_cast<CTextTool&>(Draw(LineToolKind::Text, {300, 150}, {300, 150}));
    // The arrows move the text; a function key, Tab or Page Up open nothing, and are used all the same.
    for (const VirtualKey key : {VirtualKey::F1, VirtualKey(int(VirtualKey::F1) + 23), VirtualKey::Tab,
                                 VirtualKey::PageUp, VirtualKey::Delete, VirtualKey(0x2F)}) {
        EXPECT_TRUE(text.OnKeyboard({.key = key}, &page)) << int(key);
        EXPECT_FALSE(page.findChild<QLineEdit*>()) << int(key);
    }
    const QPoint before = text.GetRect().TopLeft();
    EXPECT_TRUE(text.OnKeyboard({.key = VirtualKey::Down}, &page));
    EXPECT_GT(text.GetRect().top, before.y());
    EXPECT_FALSE(page.findChild<QLineEdit*>());

    // Esc ends the edit and keeps the text.
    ASSERT_TRUE(text.OnKeyboard({.key = VirtualKey(0x10)}, &page)) << "Shift alone opens it";
    auto* edit = page.findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    edit->setText("回踩确认");
    // Esc does not cancel here: what stands in the field becomes the drawing's text.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(text.GetText(), "回踩确认");

    // A press beside the text ends an open edit too.
    ASSERT_TRUE(text.OnKeyboard({.text = "x"}, &page));
    edit = page.findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    edit->setText("放量");
    // The point is 40 pixels outside the box and hits nothing, yet the press still closes the edit
    // and takes over its text.
    text.HitTestHandle(text.GetRect().BottomRight() + QPoint(40, 40), &page, HitMode::Press);
    EXPECT_EQ(text.GetText(), "放量");
}

TEST_F(LinePropertiesTest, ADrawingFileHoldsItsHeaderAndCountAndLoadingAddsToTheDrawings)
{
    const QString path = CQXBase::GetObjectDataPath() + "drawings-under-test.drawset";
    // The last argument of SerializeToFile is true for reading and false for writing, the reverse
    // of SaveDrawings. Reading a file that does not exist gives 0, success gives 1.
    EXPECT_EQ(SerializeToFile(chart, path, true), 0) << "no file yet";
    ASSERT_EQ(SerializeToFile(chart, path, false), 1);
    ByteWriter empty;
    // A file without drawings is 20 bytes, five 32-bit numbers, and the comparison below is exact,
    // so any change to the header shows up here.
    empty.I32(0).I32(1).I32(0).I32(0).I32(0);
    EXPECT_EQ(ReadFile(path).ValueOr({}), empty.Data());

    Draw(LineToolKind::Segment);
    ASSERT_EQ(SerializeToFile(chart, path, false), 1);
    Draw(LineToolKind::Rectangle, {250, 120}, {260, 130});
    // The file holds one segment, while the chart has a segment and a rectangle. Reading appends,
    // so the loaded segment comes third.
    ASSERT_EQ(SerializeToFile(chart, path, true), 1);
    const std::vector<CLineTool*> tools = chart.GetLineTools();
    ASSERT_EQ(tools.size(), 3U);
    EXPECT_EQ(tools[0]->GetKind(), LineToolKind::Segment);
    EXPECT_EQ(tools[1]->GetKind(), LineToolKind::Rectangle);
    EXPECT_EQ(tools[2]->GetKind(), LineToolKind::Segment);

    // The file is named by the code alone: the same code on another market reads it.
    ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), true));
    StockRecord elsewhere = *panel.GetStockInfo();
    elsewhere.stockCode.marketType = 0x1201;
    chart.OnFigureCommand(&page, FigureCommand::DeleteAll, true);
    ASSERT_TRUE(chart.SaveDrawings(&elsewhere, false));
    EXPECT_EQ(chart.GetLineTools().size(), 3U);
}

// Brings the base class's constructors and its GetSegments into public reach, so the test can read
// the computed lines without painting.
struct PeriodProbe : CPeriodLineTool {
    using CPeriodLineTool::CPeriodLineTool;
    using CPeriodLineTool::GetSegments;
};

TEST_F(LinePropertiesTest, PeriodLinesStandAtTheAnchorsAndAtTheFurtherRatiosOnly)
{
    ASSERT_TRUE(Settings().Set("dengbi", "Percent", "2;3;5"));
    // Twelve ratios are passed in, but the three from the section take their place, as the handle
    // count of 3 shows.
    const PeriodProbe tool({LineToolKind::Cycle, {200, 100, 300, 200}, chart, "dengbi", LineToolStyle::BothOpen},
                           {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const DataRect anchor = tool.GetAnchor();
    const double d = anchor.second.index - anchor.first.index;
    const auto xOf = [&](double index) { return chart.IndexValueToPoint({index, anchor.first.value}).x(); };
    std::vector<int> xs;
    for (const auto& segment : tool.GetSegments())
        xs.push_back(segment.line.x1());
    // With anchors 20 bars apart, the lines stand 0, 20 and 60 bars from the first anchor, in that
    // order. The second line's label is the distance in whole bars, "20" in this case.
    EXPECT_EQ(xs,
              (std::vector<int>{xOf(anchor.first.index), xOf(anchor.second.index), xOf(anchor.first.index + 3 * d)}));
    EXPECT_EQ(tool.GetHandleCount(), 3);
    EXPECT_EQ(tool.GetSegments()[1].label, QString::number(TruncateToInt(d)));

    // A Fibonacci handle follows the mouse up and down only, so the period stays.
    CLineToolBase& fibonacci = Draw(LineToolKind::Fibonacci, {200, 100}, {300, 200});
    const DataRect before = fibonacci.GetAnchor();
    // The mouse moves 60 pixels sideways and 30 up, but just the vertical part is taken over.
    fibonacci.MoveHandleTo(2, fibonacci.GetHandlePoint(2).value() + QPoint(60, -30), &page);
    EXPECT_EQ(fibonacci.GetAnchor().second.index, before.second.index);
    EXPECT_NE(fibonacci.GetAnchor().second.value, before.second.value);
}

TEST_F(LinePropertiesTest, TheViewOptionHidesEveryRatioLabel)
{
    Draw(LineToolKind::Percentage, {200, 100}, {400, 300});
    // A selected drawing would show its handles; deselected, the two shots differ by the labels.
    chart.SelectLineTool(nullptr);
    const QColor pen = dynamic_cast<CLineToolBase&>(*chart.GetLineTools().front()).GetPen().color.ToQColor();
    const QRect plot = chart.GetFigurePlotRect().ToQRect();
    const int labelled = CountPixels(page.Shot("ratio_labels"), pen, plot);
    page.AddViewStyle(ViewStyle::HideRatioLabels, true);
    const int bare = CountPixels(page.Shot("ratio_labels_hidden"), pen, plot);
    EXPECT_GT(labelled - bare, 50) << "nine labels of text";

    // A label stands in the box of 60 x 20 pixels above its line's left end, from the box's top.
    const CLineToolBase& tool = dynamic_cast<CLineToolBase&>(*chart.GetLineTools().front());
    const DataRect anchor = tool.GetAnchor();
    // The row of the 50% line, halfway between the two anchor values; its label is the one checked
    // below.
    const int y = chart.IndexValueToPoint({anchor.first.index, (anchor.first.value + anchor.second.value) / 2}).y();
    page.RemoveViewStyle(ViewStyle::HideRatioLabels, true);
    const QImage withLabels = page.Shot();
    page.AddViewStyle(ViewStyle::HideRatioLabels, true);
    const QImage without = page.Shot();
    // Counts the pixels that differ between the two shots in rows top to bottom - 1, over the
    // first 60 columns of the plot, the width of a label's box.
    const auto labelPixels = [&](int top, int bottom) {
        int changed = 0;
        for (int row = top; row < bottom; ++row) {
            for (int x = plot.left(); x < plot.left() + 60; ++x)
                changed += withLabels.pixel(x, row) != without.pixel(x, row);
        }
        return changed;
    };
    EXPECT_GT(labelPixels(y - 20, y - 10), 10) << "50.00%";
    // The text hangs from the top of its box, so the four rows right above the line stay free.
    EXPECT_EQ(labelPixels(y - 4, y), 0);
}

TEST_F(LinePropertiesTest, ATextsSheetEditsItsText)
{
    auto& text = dynamic_cast<CTextTool&>(Draw(LineToolKind::Text, {300, 150}, {300, 150}));
    test::ModalAnswerer user;
    user.Do<CLinePropertySheet>([](CLinePropertySheet& sheet) {
        EXPECT_TRUE(sheet.StylePage().Text().isEnabled());
        // The sheet shows the placeholder as ordinary text, whereas the edit opened by a key
        // starts empty.
        EXPECT_EQ(sheet.StylePage().Text().text(), "请输入文本");
        sheet.StylePage().Text().setText("平台突破");
        sheet.accept();
    });
    text.OnDragHook(0, &page);
    EXPECT_EQ(text.GetText(), "平台突破");
}

TEST_F(LinePropertiesTest, EachHandleShowsItsToolsCursor)
{
    using enum LineToolKind;
    constexpr auto kNone = std::optional<Qt::CursorShape>();
    // An empty shape means that the tool leaves the cursor alone. That holds past the last handle,
    // as for handle 13 of a percentage with its 12, but also for some handles a tool does have,
    // such as the fifth of a half arc.
    const std::tuple<LineToolKind, int, std::optional<Qt::CursorShape>> rows[] = {
        {Segment, 1, Qt::SizeFDiagCursor},
        {Segment, -1, Qt::SizeAllCursor},
        {Segment, 3, kNone},
        {GoldenSection, 2, Qt::SizeFDiagCursor},
        {GoldenSection, 3, Qt::ArrowCursor},
        {GoldenSection, 4, Qt::SizeAllCursor},
        {Percentage, 3, Qt::ArrowCursor},
        {Percentage, 4, Qt::SizeVerCursor},
        {Percentage, 13, kNone},
        {Wave, 6, Qt::SizeVerCursor},
        {Wave, 7, kNone},
        {SpeedResistance, 3, kNone},
        {Gann, 3, Qt::ArrowCursor},
        {Gann, -1, Qt::SizeAllCursor},
        {Cycle, 3, Qt::SizeVerCursor},
        {Arc, 3, kNone},
        {HalfArc, 5, kNone},
        {Regression, 3, kNone},
        {Text, 5, Qt::SizeAllCursor},
        {UpArrow, 8, Qt::SizeAllCursor},
    };
    for (const auto& [kind, handle, shape] : rows) {
        // The tool is made straight from the factory and never added to the chart, so nothing has
        // to be deleted between rows.
        const std::unique_ptr<CLineTool> tool = CreateLineTool(kind, {200, 100, 300, 200}, chart);
        const std::optional<QCursor> cursor = tool->GetHandleCursor(handle);
        EXPECT_EQ(cursor ? std::optional(cursor->shape()) : kNone, shape) << int(kind) << ' ' << handle;
    }
}

TEST_F(LinePropertiesTest, AStraightLineOnOneBarStandsOverTheWholePlot)
{
    CLineToolBase& line = Draw(LineToolKind::StraightLine, {300, 150}, {300, 200});
    chart.SelectLineTool(nullptr);
    const Rect plot = chart.GetFigurePlotRect();
    const int x = line.GetRect().left;
    // Both anchors have to share one column; the rows tested below lie far above and below the
    // drag, which ran from 150 to 200.
    ASSERT_EQ(x, line.GetRect().right);
    EXPECT_LT(line.HitTestHandle({x, plot.top + 1}, &page, HitMode::Press), 0);
    EXPECT_LT(line.HitTestHandle({x, plot.bottom - 2}, &page, HitMode::Press), 0);
    EXPECT_EQ(line.HitTestHandle({x + 5, plot.top + 1}, &page, HitMode::Press), 0);
}

} // namespace
} // namespace kav
