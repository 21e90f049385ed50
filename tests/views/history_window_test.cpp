#include "tests/support/temp_home.h"
#include "tests/views/support/test_desk.h"
#include "views/pages/history_window.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(HistoryWindow, ComesBackWhereItWasLeft)
{
    TempHome home;
    TestDesk desk;
    EXPECT_FALSE(ReadHistoryPlacement());
    {
        CHisMainWnd first(nullptr);
        EXPECT_EQ(first.size(), QSize(700, 500));
        first.show();
        first.setGeometry(QRect(40, 60, 520, 380));
        first.hide();
    }
    bool maximised = true;
    const std::optional<QRect> placed = ReadHistoryPlacement(&maximised);
    ASSERT_TRUE(placed);
    EXPECT_FALSE(maximised);
    CHisMainWnd second(nullptr);
    EXPECT_EQ(second.geometry().size(), QSize(520, 380));
    EXPECT_EQ(second.geometry(), *placed);
}

} // namespace
} // namespace kav
