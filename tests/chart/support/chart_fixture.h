#pragma once

#include "tests/drawbase/support/chart_page.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace kav {

/// For tests of panels and figures: an empty program folder and a chart window of 800 by 600.
/// `page.Open<Panel>(...)` shows a panel; `page.DeliverAnswer` gives it an answer.
class ChartTest : public testing::Test {
protected:
    ~ChartTest() override
    {
        page.ReleasePanels();
        ProcessEvents();
    }

    TempHome home;
    TestChartPage page;
};

} // namespace kav
