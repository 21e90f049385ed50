/*
 * Drives the block manager dialog as a user would and checks both what it shows and what it leaves
 * on disk. A fixture fills a temporary home with one system block, one user block and a
 * custom-stock list. A test then queues answers for the dialogs it expects, opens the manager
 * modally and works its lists and handlers from inside that modal call. What the message boxes
 * said is kept for checking after the manager closes. The answers are taken in the order they were
 * queued, so a test's script has to follow the order in which the dialogs open.
 */
#include "drawbase/channels/block_channel.h"
#include "drawbase/channels/wizard_channel.h"
#include "drawbase/view/main_host.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/codes/market_files.h"
#include "foundation/settings/app_profile.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/lists/list_ctrl_base.h"
#include "watch/blocks/block_manager_dlg.h"
#include "watch/blocks/block_name_dlg.h"
#include "watch/custom/custom_stock_sync.h"
#include "watch/picker/stock_picker_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <mutex>

namespace kav {
namespace {

using test::ModalAnswerer;

// Starts a test with 银行 (two stocks) in the user's category and 酿酒 (one stock) in the system
// category 行业. Tests rely on these names, stocks and their order, so a change here shifts many
// expected lists.
class BlockManager : public testing::Test {
protected:
    BlockManager()
    {
        // Two definition files list the block names by category, while the stocks of a block are
        // in its own .blk file. A block can therefore have a file without a key, which several
        // tests use.
        home.WriteText("Block/block.def", "[行业]\r\n酿酒=\r\n");
        home.WriteText("Block/UsrDefblock.def", "[自定义板块]\r\n银行=\r\n");
        // Adds the stocks in the order Pufa, Pingan; the stock list later shows them as 600000,
        // 000001.
        BlockFileOp("银行", BlockOp::AddStockArray, {{SampleMarkets::kPufa, SampleMarkets::kPingan}});
        BlockFileOp("酿酒", BlockOp::AddStockArray, {{SampleMarkets::kBeer}});
        SetCustomStocks(&custom);
        custom.LoadAtLogin();
    }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while custom still exists.
    ~BlockManager() override { SetCustomStocks(nullptr); }

    /// Runs the manager and lets `act` play the user; the manager is closed afterwards if it is still open.
    DialogResult Run(int mode, std::function<void(CBlockManagerDlg&)> act, QWidget* parent = nullptr,
                     std::function<void(ModalAnswerer&)> more = {})
    {
        // The dialog and its script live only for this call. A check that needs the lists belongs
        // in `act`; one on files can follow Run().
        CBlockManagerDlg dialog(mode, parent);
        ModalAnswerer user;
        // Queued first because the manager is the first dialog to open. Dialogs that `act` causes
        // open while it is still running, and they take the answers queued after this one.
        user.Do<CBlockManagerDlg>([&](CBlockManagerDlg& shown) {
            act(shown);
            if (shown.isVisible())
                shown.reject();
        });
        // Further answers go in before DoModal(), since that call does not return until the
        // manager is closed.
        if (more)
            more(user);
        const DialogResult result = dialog.DoModal();
        // The first text belongs to the manager itself and is dropped. With a new block, texts[0]
        // is then the name dialog and texts[1] the message after it; with a refused rename, the
        // message is already texts[0].
        texts = user.Texts().mid(1);
        return result;
    }
    static QStringList Texts(const CWekListCtrlBase& list)
    {
        // Keeps the rows in display order, so the index of a text in the result is also its row in
        // the list. Select() and the label-edit calls depend on this.
        QStringList shown;
        for (int row = 0; row < list.GetItemCount(); ++row)
            shown << list.GetItemText(row);
        return shown;
    }
    static void Select(CWekListCtrlBase& list, const QString& text)
    {
        list.clearSelection();
        // An unknown text gives row -1: the mark is set to -1 and no item is selected, so a wrong
        // name shows up in the checks that follow and does not crash on a null item.
        const int row = Texts(list).indexOf(text);
        list.SetSelectionMark(row);
        if (row >= 0)
            list.topLevelItem(row)->setSelected(true);
    }
    static QPushButton* Button(CBlockManagerDlg& dialog, int id) { return FindControl<QPushButton>(&dialog, id); }
    /// The block index lists the custom stocks there too.
    QStringList UserBlocks() const
    {
        // Reads the definition file from disk and not the dialog's list, so a change that was only
        // shown would fail here.
        QStringList names = ReadProfileSection(kUserBlockSection, home.Path("Block/UsrDefblock.def"));
        names.removeAll(kSelfBlockName);
        return names;
    }
    /// Names the next new block.
    static std::function<void(ModalAnswerer&)> Naming(const QString& name, int boxes = 0)
    {
        // Captures by value, because the returned function runs after the parameters of Naming()
        // are gone.
        return [name, boxes](ModalAnswerer& user) {
            user.Do<CBlockNameDlg>([name](CBlockNameDlg& names) {
                // The suggested name has to come up selected, so that typing replaces it.
                EXPECT_EQ(names.Edit()->selectedText(), "板块");
                names.Edit()->setText(name);
                names.accept();
            });
            // One Ok for each message box expected after the name. With `boxes` at 0 the name must
            // be accepted without a message.
            for (int box = 0; box < boxes; ++box)
                user.Press(DialogResult::Ok);
        };
    }

    TempHome home;
    SampleMarkets markets;
    CWekMainHost host; // the active page's frame, which lists the markets
    CustomStockSync custom;
    QStringList texts;
};

TEST_F(BlockManager, NewBlocksAreCheckedBeforeTheyBecomeFilesAndKeys)
{
    // The blanks around the name are typed on purpose: key and file must both come out as 钢铁
    // without them.
    Run(CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) { shown.OnNewBlock(); }, nullptr, Naming(" 钢铁 "));
    EXPECT_EQ(UserBlocks(), (QStringList{"银行", "钢铁"}));
    EXPECT_TRUE(BlockFileExists("钢铁"));
    // A new block has a file at once, but no stocks in it.
    EXPECT_TRUE(ReadBlockCodes("钢铁").empty());
    EXPECT_EQ(GetProfileString("报表TAB对应的抬头", "钢铁"), "缺省");

    // Two names are taken, and three cannot serve as both file name and key: "../x" points out of
    // the folder, "=" separates key from value in the definition file and ";" starts a comment in
    // files of this kind.
    const struct {
        QString name;
        QString message;
    } refused[] = {
        {"银行", "板块名重复，加入不起效，输入将被自动取消!"},
        {"酿酒", "板块名重复，加入不起效，输入将被自动取消!"}, // a system block's file
        {"../x", "板块名称\"../x\"不能作为文件名,输入将被自动取消!"},
        {"a=b", "板块名称\"a=b\"不能作为文件名,输入将被自动取消!"},
        {";x", "板块名称\";x\"不能作为文件名,输入将被自动取消!"},
    };
    for (const auto& [name, message] : refused) {
        Run(
            CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) { shown.OnNewBlock(); }, nullptr,
            Naming(name, 1));
        // Index 1, since the name dialog comes before the message in texts.
        EXPECT_EQ(texts.value(1), message) << name.toStdString();
    }
    // This block has a file but no key. Typing "caps" must still be refused, so the check looks at
    // files too and ignores case.
    home.Write("Block/Caps.blk", QByteArray::fromHex("78030000"));
    Run(CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) { shown.OnNewBlock(); }, nullptr, Naming("caps", 1));
    EXPECT_EQ(texts.value(1), "板块名重复，加入不起效，输入将被自动取消!");
    // None of the six refused names may have left a key behind.
    EXPECT_EQ(UserBlocks(), (QStringList{"银行", "钢铁"}));

    // 银行 and 钢铁 exist already, so numbers 3 to 20 add 18 and make 20, the most allowed.
    for (int block = 3; block <= 20; ++block)
        BlockFileOp(QString("板块%1").arg(block), BlockOp::Create, {.section = kUserBlockSection});
    Run(
        CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) { shown.OnNewBlock(); }, nullptr,
        [](ModalAnswerer& user) { user.Press(DialogResult::Ok); });
    // The list holds the message alone; a name dialog would have added a text before it.
    EXPECT_EQ(texts, QStringList{"对不起，自定义板块不能超过20个!"}) << "refused before the name is asked for";
}

TEST_F(BlockManager, RenameAndDeleteChangeFileAndKey)
{
    // Gives the old name a field group, to show below that a rename does not carry it along.
    WriteProfileString("报表TAB对应的抬头", "银行", "默认组");
    Run(CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) {
        Select(*shown.Blocks(), "银行");
        shown.OnRenameBlock();
        // Passes the row and the new text straight to the handler that ends an edit, without
        // typing into the editor. The row is looked up by the old name, which the list still shows
        // at this point.
        shown.OnEndLabelEdit(Texts(*shown.Blocks()).indexOf("银行"), "金融");
        EXPECT_EQ(Texts(*shown.Blocks()), (QStringList{kSelfBlockName, "金融"}));
        EXPECT_TRUE(shown.GetTitle().startsWith("金融 股票数:")) << shown.GetTitle().toStdString();
    });
    EXPECT_EQ(UserBlocks(), QStringList{"金融"});
    // The file has to move with the key: the new name has content and the old one reads as empty.
    EXPECT_FALSE(home.Read("Block/金融.blk").isEmpty());
    EXPECT_TRUE(home.Read("Block/银行.blk").isEmpty());
    EXPECT_EQ(GetProfileString("报表TAB对应的抬头", "金融"), "") << "the field group stays with the old name";
    EXPECT_EQ(GetProfileString("报表TAB对应的抬头", "银行"), "默认组");

    // Onto another block's file, also one differing only in case (the file rename fails and says so), too long (32
    // bytes are 16 Chinese characters) or the custom stocks' block: the old name stays, in the list too.
    BlockFileOp("钢铁", BlockOp::AddStockArray, {{SampleMarkets::kMoutai}});
    home.Write("Block/Caps.blk", QByteArray::fromHex("78030000"));
    // The second message names the file as it is spelled on disk, Caps.blk, and not as typed. The
    // third name has 17 characters of two bytes, 34 in all, which is over the limit of 32.
    const struct {
        QString name;
        QString message;
    } refused[] = {
        {"钢铁", "板块改名失败：文件\"钢铁.blk\"已经存在"},
        {"CAPS", "板块改名失败：文件\"Caps.blk\"已经存在"},
        {QString(17, QChar(u'长')), " 板块名称长度超过最大数: 32 个字符,输入将被自动取消! "},
    };
    for (const auto& [name, message] : refused) {
        Run(
            CBlockManagerDlg::UserBlocks,
            [&](CBlockManagerDlg& shown) {
                Select(*shown.Blocks(), "金融");
                shown.OnRenameBlock();
                shown.OnEndLabelEdit(Texts(*shown.Blocks()).indexOf("金融"), name);
                EXPECT_TRUE(Texts(*shown.Blocks()).contains("金融"));
            },
            nullptr, [](ModalAnswerer& user) { user.Press(DialogResult::Ok); });
        EXPECT_EQ(texts.value(0), message) << name.toStdString();
    }
    // These are the bytes of the one stock in 钢铁. Had the refused rename overwritten the file, it
    // would hold the two stocks of 金融.
    EXPECT_EQ(home.Read("Block/钢铁.blk").size(), 12);
    Run(CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) {
        Select(*shown.Blocks(), "金融");
        shown.OnRenameBlock();
        shown.OnEndLabelEdit(Texts(*shown.Blocks()).indexOf("金融"), QString(16, QChar(u'长')));
    });
    EXPECT_EQ(UserBlocks(), QStringList{QString(16, QChar(u'长'))}) << "32 bytes are taken";
    // Takes the short name back for the deletion below, which also shows that a name of full
    // length can be renamed again.
    Run(CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) {
        Select(*shown.Blocks(), QString(16, QChar(u'长')));
        shown.OnRenameBlock();
        shown.OnEndLabelEdit(Texts(*shown.Blocks()).indexOf(QString(16, QChar(u'长'))), "金融");
        // True forbids the edit and false allows it, so the custom stocks' block cannot be renamed
        // in place while an ordinary block can.
        EXPECT_TRUE(shown.OnBeginLabelEdit(Texts(*shown.Blocks()).indexOf(kSelfBlockName)));
        EXPECT_FALSE(shown.OnBeginLabelEdit(Texts(*shown.Blocks()).indexOf("金融")));
    });

    // Gives the custom stocks exactly one entry, the 600132 and the count of 1 expected after the
    // deletion. It only matters here that the list was saved.
    ASSERT_NE(custom.Replace({SampleMarkets::kBeer}, false), CustomStockOutcome::NotSaved);
    Run(
        CBlockManagerDlg::UserBlocks,
        [](CBlockManagerDlg& shown) {
            Select(*shown.Blocks(), "金融");
            shown.OnDeleteBlock();
            // With 金融 gone, the selection must move to the block that is left, and title and stock
            // list must follow it without another click.
            EXPECT_EQ(Texts(*shown.Blocks()), QStringList{kSelfBlockName});
            EXPECT_EQ(shown.SelectedBlock(), kSelfBlockName);
            EXPECT_EQ(shown.GetTitle(), QString("%1 股票数:   1只").arg(kSelfBlockName)) << "the selection shows";
            EXPECT_EQ(Texts(*shown.Stocks()), QStringList{"600132"});
            // The custom stocks' block is refused only after the question has been answered. The
            // script therefore needs Yes for 金融, then Yes and Ok for this one.
            Select(*shown.Blocks(), kSelfBlockName);
            shown.OnDeleteBlock();
        },
        nullptr,
        [](ModalAnswerer& user) { user.Press(DialogResult::Yes).Press(DialogResult::Yes).Press(DialogResult::Ok); });
    EXPECT_EQ(texts, (QStringList{"请确认是否删除？", "请确认是否删除？", "对不起,自选板块不能删除!"}));
    EXPECT_TRUE(UserBlocks().isEmpty());
    EXPECT_TRUE(home.Read("Block/金融.blk").isEmpty());
}

TEST_F(BlockManager, AnEditBegunByAClickRenamesTheBlockToo)
{
    // A click on the selected block or F2 opens the editor without the button; Enter in it ends the edit.
    Run(CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) {
        Select(*shown.Blocks(), "银行");
        // Opens the editor through the list itself. OnRenameBlock() is not called, so the rename
        // must not depend on anything that button sets up.
        shown.Blocks()->editItem(shown.Blocks()->topLevelItem(Texts(*shown.Blocks()).indexOf("银行")), 0);
        auto* editor = shown.Blocks()->viewport()->findChild<QLineEdit*>();
        // A failed ASSERT leaves only this lambda; Run() then still closes the manager, so the
        // test cannot hang in the modal loop.
        ASSERT_NE(editor, nullptr);
        editor->setText("金融");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents(); // the editor hands its text over by a queued call
        EXPECT_EQ(Texts(*shown.Blocks()), (QStringList{kSelfBlockName, "金融"}));
    });
    EXPECT_EQ(UserBlocks(), QStringList{"金融"});
    EXPECT_FALSE(home.Read("Block/金融.blk").isEmpty());
    EXPECT_TRUE(home.Read("Block/银行.blk").isEmpty());
}

TEST_F(BlockManager, TheFieldGroupIsThatOfTheShownBlock)
{
    WriteProfileString("报表TAB对应的抬头", "银行", "默认组");
    Run(CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) {
        auto* groups = FindControl<QComboBox>(&shown, CBlockManagerDlg::FieldGroup);
        // The group is put into the combo box before the block is selected, so that the selection
        // can find it there.
        groups->addItem("默认组");
        Select(*shown.Blocks(), "银行");
        EXPECT_EQ(groups->currentText(), "默认组");
        // Going on to a block without an entry shows that the group is read anew and not left over
        // from 银行.
        Select(*shown.Blocks(), kSelfBlockName);
        EXPECT_EQ(groups->currentText(), "缺省") << "a block without a group of its own";
    });
}

TEST_F(BlockManager, TheDeleteKeyDeletesInEveryCategoryAfterTheQuestion)
{
    Run(
        CBlockManagerDlg::UserBlocks,
        [](CBlockManagerDlg& shown) {
            Select(*shown.Categories(), "行业");
            // The button is off for a system category, yet the key below still leads to the
            // question. The two ways do not share one condition.
            EXPECT_FALSE(Button(shown, CBlockManagerDlg::DeleteBlocks)->isEnabled());
            Select(*shown.Blocks(), "酿酒");
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            // Sent to the block list directly, so the test does not depend on which widget has the
            // focus.
            QApplication::sendEvent(shown.Blocks(), &del);
        },
        nullptr, [](ModalAnswerer& user) { user.Press(DialogResult::No); });
    EXPECT_EQ(texts, QStringList{"请确认是否删除？"});
    EXPECT_FALSE(home.Read("Block/酿酒.blk").isEmpty()) << "answered No";
}

TEST_F(BlockManager, TheButtonsItKeepsOutOfSightStayHiddenAndOff)
{
    Run(CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) {
        // The buttons must exist with their texts although they are hidden, because they are
        // looked up by id. Visibility is checked while the manager is open, as a child of a closed
        // dialog is never visible.
        const std::pair<int, QString> hidden[] = {{CBlockManagerDlg::NewCategory, "新建分类"},
                                                  {CBlockManagerDlg::DeleteCategory, "删除分类"},
                                                  {CBlockManagerDlg::MoveTo, "移动到..."},
                                                  {CBlockManagerDlg::SetHeading, "指定抬头->"},
                                                  {CBlockManagerDlg::SaveOldFormat, "存为1.5格式"}};
        for (const auto& [id, text] : hidden) {
            const QPushButton* button = Button(shown, id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_EQ(button->text(), text);
            EXPECT_FALSE(button->isVisible()) << id;
        }
        // In the user's category the first three are on, out of sight; the last two never are.
        for (const int id : {CBlockManagerDlg::NewCategory, CBlockManagerDlg::DeleteCategory, CBlockManagerDlg::MoveTo})
            EXPECT_TRUE(Button(shown, id)->isEnabled()) << id;
        for (const int id : {CBlockManagerDlg::SetHeading, CBlockManagerDlg::SaveOldFormat})
            EXPECT_FALSE(Button(shown, id)->isEnabled()) << id;
        // Being hidden does not freeze the state: the button still follows the category and goes
        // off for a system one.
        Select(*shown.Categories(), "行业");
        EXPECT_FALSE(Button(shown, CBlockManagerDlg::DeleteCategory)->isEnabled());
    });
}

TEST_F(BlockManager, TheButtonsFollowTheCategoryAndTheLists)
{
    // Created with a section, so the block has a key and appears in the user's category, but it
    // has no stocks.
    BlockFileOp("空", BlockOp::Create, {.section = kUserBlockSection});
    Run(CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) {
        const auto enabled = [&](int id) { return Button(shown, id)->isEnabled(); };
        const int ids[] = {CBlockManagerDlg::NewBlock,    CBlockManagerDlg::RenameBlock,
                           CBlockManagerDlg::ClearBlocks, CBlockManagerDlg::DeleteBlocks,
                           CBlockManagerDlg::AddStocks,   CBlockManagerDlg::RemoveStocks};
        // The flags follow the order of `ids`. 空 differs from 银行 only in the third, ClearBlocks,
        // as there is nothing to clear; RemoveStocks stays on even then. For 酿酒 the first and
        // fourth are off, so a system block can be neither created nor deleted by button, but it
        // can be renamed, cleared and given stocks.
        const struct {
            QString category;
            QString block;
            std::vector<bool> buttons;
        } cases[] = {
            {kUserBlockSection, "银行", {true, true, true, true, true, true}},
            {kUserBlockSection, "空", {true, true, false, true, true, true}},
            {"行业", "酿酒", {false, true, true, false, true, true}},
        };
        for (const auto& [category, block, buttons] : cases) {
            Select(*shown.Categories(), category);
            Select(*shown.Blocks(), block);
            std::vector<bool> shownButtons;
            for (const int id : ids)
                shownButtons.push_back(enabled(id));
            // Compares the whole row at once, so a failure prints the six states together with the
            // block's name.
            EXPECT_EQ(shownButtons, buttons) << block.toStdString();
        }
    });
}

TEST_F(BlockManager, DroppingBlocksMovesTheirKeysButNotOntoASystemCategory)
{
    Run(CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) {
        CWekListCtrlBase& categories = *shown.Categories();
        // DropBlocksAt() takes a point on the screen. The item's rectangle is relative to the
        // viewport, so it is mapped from there; mapping from the list would be off by its frame
        // and header.
        const auto pointOf = [&](const QString& category) {
            QTreeWidgetItem* item = categories.topLevelItem(Texts(categories).indexOf(category));
            return categories.viewport()->mapToGlobal(categories.visualItemRect(item).center());
        };
        Select(categories, "行业");
        Select(*shown.Blocks(), "酿酒");
        // The refused drops come first, because an accepted one switches the category and with it
        // the list the block was selected in.
        EXPECT_FALSE(shown.DropBlocksAt(pointOf("行业")));
        EXPECT_FALSE(shown.DropBlocksAt(pointOf("行业") + QPoint(0, 2000))) << "outside every item";
        EXPECT_TRUE(shown.DropBlocksAt(pointOf(kUserBlockSection)));
        EXPECT_EQ(categories.currentItem()->text(0), kUserBlockSection);
        EXPECT_TRUE(Texts(*shown.Blocks()).contains("酿酒"));
    });
    EXPECT_EQ(UserBlocks(), (QStringList{"银行", "酿酒"}));
    // After the drop 酿酒 has a key in both definition files: it joins the user's category and stays
    // listed under 行业.
    EXPECT_EQ(ReadProfileSection("行业", home.Path("Block/block.def")), QStringList{"酿酒"}) << "block.def untouched";
}

/// Remembers what was typed where; opens no window.
class TypedKeys : public WizardChannel {
public:
    QWidget* OpenKeyboardWizard(QWidget* window, const QKeyEvent& key) override
    {
        // The text is kept rather than the key code, as the tests send keys that carry nothing but
        // text.
        typed << key.text();
        // The pointer is kept only to compare it while the manager is open.
        windows << window;
        return nullptr;
    }
    QStringList typed;
    QList<QWidget*> windows;
};

TEST_F(BlockManager, TypingOpensTheKeyboardWizardAndItsPickGoesIntoTheBlock)
{
    struct Frame : QWidget, CWekMainHost {
        QWidget* GetFrameWindow() override { return this; }
    } frame; // the pick is taken only while a page is open
    TypedKeys keys;
    // `keys` is a local object, so the previous channel is put back before the test ends;
    // otherwise the global would point to a destroyed one.
    WizardChannel* before = SetWizardChannel(&keys);
    Run(CBlockManagerDlg::UserBlocks, [&](CBlockManagerDlg& shown) {
        const auto type = [](QWidget* list, const QString& text) {
            // The key code is unknown and only the text is set, so the manager has to go by the
            // text.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
            QApplication::sendEvent(list, &key);
        };
        Select(*shown.Blocks(), "银行");
        type(shown.Blocks(), "6");
        type(shown.Stocks(), "0");
        type(shown.Categories(), "1");
        EXPECT_EQ(keys.typed, (QStringList{"6", "0", "1"}));
        // The wizard gets the dialog as its window, not the list in which the key was pressed.
        EXPECT_EQ(keys.windows.value(0), &shown);

        // Both picks return 0, so the result does not tell whether a stock was added. The list
        // does: 699999, which the code table lacks, is left out, and 600132 goes to the end.
        EXPECT_EQ(shown.OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock({0x1101, "699999"})), 0);
        EXPECT_EQ(shown.OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(SampleMarkets::kBeer)), 0);
        EXPECT_EQ(Texts(*shown.Stocks()), (QStringList{"600000", "000001", "600132"}));
        EXPECT_EQ(shown.GetTitle(), "银行 股票数:   3只") << "the count follows the pick";

        // An open name editor must keep its letters to itself, so the count stays at the three
        // keys typed before.
        shown.OnRenameBlock();
        type(shown.Blocks(), "x");
        EXPECT_EQ(keys.typed.size(), 3) << "no wizard while a name is edited";
    });
    SetWizardChannel(before);
    // The pick is in the file too, after the two stocks the block began with.
    EXPECT_EQ(ReadBlockCodes("银行"),
              (std::vector{SampleMarkets::kPufa, SampleMarkets::kPingan, SampleMarkets::kBeer}));
}

TEST_F(BlockManager, TheFrameHearsOfEveryNewRenamedAndDeletedBlock)
{
    // One object is both the active page's frame and the receiver of notices. It records the codes
    // in the order they arrive, so a missing or doubled notice changes the length of the list.
    struct Frame : QWidget, CWekMainHost, DownloadNoticeReceiver {
        QWidget* GetFrameWindow() override { return this; }
        qintptr OnDownloadNotify(int code, QByteArrayView /*data*/) override
        {
            codes << code;
            return 0;
        }
        QList<int> codes;
    } frame;
    Run(
        CBlockManagerDlg::UserBlocks,
        [&](CBlockManagerDlg& shown) {
            shown.OnNewBlock();
            EXPECT_EQ(frame.codes, QList<int>{2});
            Select(*shown.Blocks(), "钢铁");
            // Ends an edit that OnRenameBlock() did not begin; the rename is carried out and
            // announced all the same.
            shown.OnEndLabelEdit(Texts(*shown.Blocks()).indexOf("钢铁"), "煤炭");
            EXPECT_EQ(frame.codes, (QList<int>{2, 2}));
            Select(*shown.Blocks(), "煤炭");
            shown.OnDeleteBlock();
        },
        nullptr,
        [](ModalAnswerer& user) {
            // Naming() returns a function, which is called here to queue the name. The Yes after
            // it answers the question that comes with the deletion.
            Naming("钢铁")(user);
            user.Press(DialogResult::Yes);
        });
    EXPECT_EQ(frame.codes, (QList<int>{2, 2, 2}));
    EXPECT_EQ(UserBlocks(), QStringList{"银行"});
}

TEST_F(BlockManager, TheSameStockPickedTwiceStaysOnceAtTheEndOfTheCustomStocks)
{
    struct Frame : QWidget, CWekMainHost {
        QWidget* GetFrameWindow() override { return this; }
    } frame;
    ASSERT_EQ(custom.Replace({SampleMarkets::kBeer, SampleMarkets::kPufa}), CustomStockOutcome::Changed);
    Run(CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) {
        Select(*shown.Blocks(), kSelfBlockName);
        // The stored order starts as Beer, Pufa. The first pick moves Beer behind Pufa, and the
        // second finds it there and changes nothing.
        for (int time = 0; time < 2; ++time)
            EXPECT_EQ(shown.OnDragData(DragDataInfo::ForStock(SampleMarkets::kBeer)), 0);
        // The shown rows keep their old order, while the stored list checked below has Beer last.
        // The two orders differ until the block is shown again.
        EXPECT_EQ(Texts(*shown.Stocks()), (QStringList{"600132", "600000"})) << "one item, selected";
        EXPECT_TRUE(shown.Stocks()->topLevelItem(0)->isSelected());
    });
    EXPECT_EQ(custom.Stocks(), (std::vector{SampleMarkets::kPufa, SampleMarkets::kBeer}));
}

/// Counts what the custom-stock service is asked.
class RecordingService final : public CustomStockService {
public:
    QString UploadStocks(const std::vector<StockCode>& /*stocks*/) override { return "1"; }
    QString DeleteStocks(const std::vector<StockCode>& stocks) override
    {
        // The lock keeps calls from different threads from damaging the list. The test reads
        // `deleted` without it, but only after WaitForService() has returned.
        const std::lock_guard lock(m_mutex);
        deleted.push_back(stocks);
        return "1";
    }
    QString ClearStocks() override { return "1"; }
    QString DownloadStocks() override { return "EMPTY"; }
    // One entry for each call, so three calls with one stock can be told from one call with three.
    std::vector<std::vector<StockCode>> deleted;

private:
    std::mutex m_mutex;
};

TEST_F(BlockManager, RemovingThreeCustomStocksTellsTheServiceOfEachAndSelectsTheNextRow)
{
    ASSERT_EQ(
        custom.Replace({SampleMarkets::kPufa, SampleMarkets::kBeer, SampleMarkets::kMoutai, SampleMarkets::kPingan}),
        CustomStockOutcome::Changed);
    auto service = std::make_shared<RecordingService>();
    // Set after the list has been filled, so that filling it is not reported to this service.
    custom.SetService(service);
    Run(CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) {
        Select(*shown.Blocks(), kSelfBlockName);
        CWekListCtrlBase& stocks = *shown.Stocks();
        stocks.clearSelection();
        // Selects three of the four rows, so that only 000001 in row 3 is left.
        for (const int row : {0, 1, 2})
            stocks.topLevelItem(row)->setSelected(true);
        shown.OnRemoveStocks();
        EXPECT_EQ(Texts(stocks), QStringList{"000001"});
        // Once rows 0 and 1 are gone, the last removed stock stands in row 0; when it goes too,
        // 000001 moves up into that place and is selected.
        EXPECT_TRUE(stocks.topLevelItem(0)->isSelected()) << "the row now where the last removed one was";
        EXPECT_EQ(shown.GetTitle(), "自选板块 股票数:   1只");
    });
    // The service may still be at work when the manager closes, so its record is complete only
    // after this wait.
    custom.WaitForService();
    EXPECT_EQ(custom.Stocks(), std::vector{SampleMarkets::kPingan});
    EXPECT_EQ(service->deleted, (std::vector<std::vector<StockCode>>{
                                    {SampleMarkets::kPufa}, {SampleMarkets::kBeer}, {SampleMarkets::kMoutai}}));
    // Detaches the service before the fixture is torn down.
    custom.SetService(nullptr);
}

TEST_F(BlockManager, DeletingTheUserCategoryDropsItsListButKeepsTheFiles)
{
    Run(
        CBlockManagerDlg::UserBlocks,
        [](CBlockManagerDlg& shown) {
            // A system category is refused at once, with no question before it. The script
            // therefore has one Ok for it, then Yes for the user's category.
            Select(*shown.Categories(), "行业");
            shown.OnDeleteCategory();
            Select(*shown.Categories(), kUserBlockSection);
            shown.OnDeleteCategory();
        },
        nullptr, [](ModalAnswerer& user) { user.Press(DialogResult::Ok).Press(DialogResult::Yes); });
    EXPECT_EQ(texts, (QStringList{"对不起，\"行业\"分类不能删除！", "请确认是否删除 \"自定义板块\" 分类？"}));
    // Only the keys go. The file of 银行 stays, so its name still counts as taken for a new block.
    EXPECT_TRUE(UserBlocks().isEmpty());
    EXPECT_TRUE(BlockFileExists("银行"));
}

TEST_F(BlockManager, RemovingStocksKeepsThoseTheCodeTableLacks)
{
    const StockCode unknown{0x1101, "699999"};
    // The file now holds 600000, 000001, 699999 and 600519, of which the list shows three. From
    // the third on, a row in the list no longer matches the place in the file.
    BlockFileOp("银行", BlockOp::AddStockArray, {{unknown, SampleMarkets::kMoutai}});
    Run(CBlockManagerDlg::UserBlocks, [](CBlockManagerDlg& shown) {
        Select(*shown.Blocks(), "银行");
        EXPECT_EQ(Texts(*shown.Stocks()), (QStringList{"600000", "000001", "600519"}));
        Select(*shown.Stocks(), "000001");
        // The removal has to take one stock out of the file. Writing the shown rows back would
        // lose 699999 without a word.
        shown.OnRemoveStocks();
        EXPECT_EQ(Texts(*shown.Stocks()), (QStringList{"600000", "600519"}));
        // The title counts the shown stocks, 2, while the file holds 3.
        EXPECT_EQ(shown.GetTitle(), "银行 股票数:   2只");
    });
    EXPECT_EQ(ReadBlockCodes("银行"), (std::vector{SampleMarkets::kPufa, unknown, SampleMarkets::kMoutai}));
}

TEST_F(BlockManager, TheCustomStocksTakeNoMoreThan280)
{
    // Makes 300 stocks with the codes 600000 to 600299, the number being padded to five digits, so
    // that index and code run in step.
    std::vector<StockRecord> many;
    for (int index = 0; index < 300; ++index)
        many.push_back(SampleMarkets::Stock({0x1101, QString("6%1").arg(index, 5, 10, QChar('0'))}, "股"));
    ImportMarketBlock(EncodeMarketBlock(SampleMarkets::Block("上证", many)));
    std::vector<StockCode> held;
    // Holds the first 275, which leaves room for five more below the limit of 280.
    for (int index = 0; index < 275; ++index)
        held.push_back(many[index].stockCode);
    ASSERT_EQ(custom.Replace(held), CustomStockOutcome::Changed);

    Run(
        CBlockManagerDlg::UserBlocks,
        [](CBlockManagerDlg& shown) {
            Select(*shown.Blocks(), kSelfBlockName);
            shown.OnAddStocks();
            EXPECT_EQ(shown.Stocks()->GetItemCount(), 280);
        },
        nullptr,
        [](ModalAnswerer& user) {
            user.Do<CStockPickerDlg>([](CStockPickerDlg& picker) {
                const auto pick = [&](const QString& market) {
                    // The mark is cleared first, so if no row bears the market's name, none stays
                    // marked.
                    picker.LeftList()->SetSelectionMark(-1);
                    for (int row = 0; row < picker.LeftList()->GetItemCount(); ++row) {
                        if (picker.LeftList()->GetItemText(row) == market)
                            picker.LeftList()->SetSelectionMark(row);
                    }
                };
                pick("上证A股");
                picker.StockList()->clearSelection();
                // Picks ten stocks that are not held yet. 275 and 10 would make 285, so the first
                // five, rows 290 to 294, are taken and the other five are not.
                for (int row = 290; row < 300; ++row)
                    picker.StockList()->topLevelItem(row)->setSelected(true);
                picker.accept();
            });
            // The message about the limit comes after the picker has closed, so its text is at
            // index 1.
            user.Press(DialogResult::Ok);
        });
    EXPECT_EQ(texts.value(1), "自选股数量超过280,请删除部分后再添加！");
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName).size(), 280u);
    // The last one taken is index 294, which shows that the room is filled in the order of the
    // picker's rows and the excess cut off at the end.
    EXPECT_EQ(ReadBlockCodes(kSelfBlockName).back(), many[294].stockCode);
}

// Both a widget and a receiver, so it can be passed as the dialog's parent and be told of the
// choice in that role.
class Chooser : public QWidget, public BlockChoiceReceiver {
public:
    bool OnBlockChosen(const QString& block) override
    {
        chosen << block;
        return true;
    }
    QStringList chosen;
};

TEST_F(BlockManager, ModesShapeTheDialog)
{
    Chooser parent;
    Run(
        CBlockManagerDlg::PickForParent,
        [](CBlockManagerDlg& shown) {
            EXPECT_EQ(shown.windowTitle(), "选股至板块");
            EXPECT_FALSE(shown.Stocks()->isVisible());
            EXPECT_FALSE(Button(shown, CBlockManagerDlg::AddStocks)->isVisible());
            Select(*shown.Blocks(), "银行");
            // Closes the manager itself, so Run() finds it no longer visible and does not reject
            // it. Accepting is what reports the block to the parent, exactly once.
            shown.accept();
        },
        &parent);
    EXPECT_EQ(parent.chosen, QStringList{"银行"});

    Run(CBlockManagerDlg::ViewSystem, [](CBlockManagerDlg& shown) {
        EXPECT_EQ(shown.windowTitle(), "查看系统板块");
        EXPECT_EQ(Texts(*shown.Blocks()), QStringList{"银行"}) << "no custom stocks in this mode";
        // Without edit triggers neither a click nor F2 opens the name editor, so blocks cannot be
        // renamed in place in this mode.
        EXPECT_EQ(shown.Blocks()->editTriggers(), QAbstractItemView::NoEditTriggers);
    });
}

} // namespace
} // namespace kav
