#pragma once

#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "platform/paths.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace kav::test {

/// A program folder with the shipped files and the settings read from them; the defaults are back afterwards.
class SettingsHome : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InstallDefaultFiles());
        Restart();
    }
    void TearDown() override
    {
        const TempHome empty;
        data.InitDefaults();
    }

    /// Reads the settings again, as a new start would.
    void Restart()
    {
        data.InitDefaults();
        ASSERT_TRUE(data.Style().LoadCurrentStyle());
        ASSERT_TRUE(LoadTemplate({}, {}, TemplateKind::Colors | TemplateKind::Fonts));
    }

    TempHome home;
    CPublicData& data = *GetPublicData();
};

} // namespace kav::test
