/*
 * Sends key presses to the lists of three data windows and checks which of them reach the keyboard
 * wizard, and for which window. A recording channel takes the place of the real one for the whole
 * test, so its notes add up from block to block.
 */
#include "download/dialogs/data_download.h"
#include "download/exrights/ex_rights_dialogs.h"
#include "download/sheet/data_sheet.h"
#include "drawbase/channels/wizard_channel.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/trees/check_tree.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

/// Notes what was typed for which window; opens nothing.
class TypedKeys : public WizardChannel {
public:
    // Setting a channel returns the one before it, which the destructor puts back so that later
    // tests don't call a dead object.
    TypedKeys() : m_before(SetWizardChannel(this)) {}
    ~TypedKeys() { SetWizardChannel(m_before); }
    QWidget* OpenKeyboardWizard(QWidget* window, const QKeyEvent& key) override
    {
        // Both lists grow together, so one index gives a text and its window.
        typed << key.text();
        windows << window;
        return nullptr;
    }
    QStringList typed;
    QList<QWidget*> windows;

private:
    WizardChannel* m_before;
};

void Type(QWidget* list, const QString& text)
{
    // The space needs its real key code because item views tick on that key; the other keys are
    // known by their text alone. The event goes straight to the widget, so no focus is needed.
    QKeyEvent key(QEvent::KeyPress, text == " " ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(list, &key);
}

// The lists would keep the keys for their own search; typed there, a code opens the keyboard spirit of the window.
TEST(KeyboardWizard, TypingInTheListsOfTheDataWindowsOpensIt)
{
    const TempHome home;
    const SampleMarkets markets;
    TypedKeys keys;
    {
        DialogSlot<CDataDownload> slot;
        CDataDownload* download = slot.Reset(new CDataDownload);
        Type(download->Tree(), "6");
        Type(download->Tree(), " ");
        EXPECT_EQ(keys.typed, QStringList{"6"}) << "the space ticks the item";
        // The window noted is the dialog and not the tree that got the key.
        EXPECT_EQ(keys.windows.value(0), download);
        download->reject();
    }
    {
        CExRightListDlg exRights(nullptr, CExRightListDlg::Mode::WithStockList, nullptr);
        Type(exRights.Records(), "0");
        Type(exRights.Stocks(), "0");
        EXPECT_EQ(keys.typed, (QStringList{"6", "0", "0"}));
        EXPECT_EQ(keys.windows.value(2), &exRights);
    }
    {
        CDataBuildData page;
        Type(page.List(), "1");
        Type(page.List(), " ");
        // Three keys from the blocks before plus the "1" make four, so the space was not passed on
        // here either.
        EXPECT_EQ(keys.typed.size(), 4);
        EXPECT_EQ(keys.typed.value(3), "1");
        EXPECT_EQ(keys.windows.value(3), &page);
    }
}

} // namespace
} // namespace kav
