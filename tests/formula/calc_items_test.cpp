#include "formula/conditions/calc_items.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

namespace kav {

TEST(CalcItemGroup, IsStoredAndDescribed)
{
    const CalcColumnItem item{"KDJ", 1, 6, "K", {ConditionKind::Between, "10.50", "20.00"}};
    const CalcItemGroup group{"G", {{"a", 1, 2, 3, 4, true, {item, {}}}, {}}};
    ArchiveWriter out;
    group.Write(out);
    ArchiveReader in(out.Data());
    EXPECT_TRUE(CalcItemGroup::Read(in) == group);
    EXPECT_EQ(item.GetDescription("P").toStdString(), "[日线]P:KDJ指标线K介于10.5与20之间");
}

} // namespace kav
