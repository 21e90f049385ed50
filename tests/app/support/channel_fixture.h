#pragma once

#include "app/calc/background_jobs.h"
#include "app/calc/compile_data.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace kav {

/// A program folder with the sample markets, and the calculation channel of a main window that is never shown.
class ChannelFixture : public testing::Test {
protected:
    const TempHome m_home;
    const SampleMarkets m_markets;
    QWidget m_window;
    BackgroundJobs m_jobs{m_window};
    CompileDataChannel m_channel{m_window, m_jobs};
};

} // namespace kav
