/*
 * Checks that groups of calculation items survive a round trip through the archive, that copying
 * replaces children, and that items, conditions and periods turn into the expected Chinese text.
 * The tests share no state: each builds its values in place and compares whole structures with ==,
 * so a lost or swapped field fails. The description tests feed tables of cases to the text
 * functions.
 */
#include "formula/conditions/calc_items.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

namespace kav {

TEST(CalcItemGroup, IsStoredAndDescribed)
{
    const CalcColumnItem item{"KDJ", 1, 6, "K", {ConditionKind::Between, "10.50", "20.00"}};
    // The empty item and the empty set at the end make the round trip cover default values too.
    const CalcItemGroup group{"G", {{"a", 1, 2, 3, 4, true, {item, {}}}, {}}};
    ArchiveWriter out;
    group.Write(out);
    ArchiveReader in(out.Data());
    EXPECT_TRUE(CalcItemGroup::Read(in) == group);
    // Period 6 gives 日线, and the operands lose their trailing zeros: "10.50" reads 10.5 and
    // "20.00" reads 20.
    EXPECT_EQ(item.GetDescription("P").toStdString(), "[日线]P:KDJ指标线K介于10.5与20之间");

    // Two sets of three items each come back in order.
    const CalcColumnItem other{"MA", 2, 7, "MA1", {ConditionKind::CrossUp, "MA2", ""}};
    // The sets order their items differently and one has a negative number, so mixed-up children
    // or a lost sign would break the equality.
    const CalcItemGroup two{
        "H", {{"x", -3, 9, 0, 0, false, {item, other, item}}, {"y", 0, 0, 0, 0, true, {other, other, item}}}};
    ArchiveWriter twoOut;
    two.Write(twoOut);
    ArchiveReader twoIn(twoOut.Data());
    EXPECT_TRUE(CalcItemGroup::Read(twoIn) == two);
}

TEST(CalcItemGroup, CopiesReplaceTheChildrenAndASetKeepsItsStoredOnlyFields)
{
    const CalcColumnItem item{"KDJ", 1, 6, "K", {ConditionKind::Between, "10.50", "20.00"}};
    const CalcItemGroup from{"G", {{"a", 1, 2, 3, 4, true, {item, item}}, {"b", -1, 5, 7, 8, false, {item}}}};
    // The target starts with three sets and the source has two, so leftovers would show in the
    // size.
    CalcItemGroup to{"old", {{"z", 0, 0, 0, 0, false, {}}, {}, {}}};
    to.CopyFrom(&from);
    EXPECT_EQ(to.name, "G");
    ASSERT_EQ(to.sets.size(), 2u);
    // A copied set takes the name, the lags, the flag and the items, but not the two fields that are only stored.
    EXPECT_EQ(to.sets[0], (CalcItemSet{"a", 1, 2, 0, 0, true, {item, item}}));
    EXPECT_EQ(to.sets[1], (CalcItemSet{"b", -1, 5, 0, 0, false, {item}}));

    // The set's own 9 and 10 must stay, while the source's 7 and 8 are not taken over.
    CalcItemSet set{"s", 0, 0, 9, 10, false, {item}};
    set.CopyFrom(from.sets[1]);
    EXPECT_EQ(set, (CalcItemSet{"b", -1, 5, 9, 10, false, {item}}));
    // Clearing the items before reading the source would empty the set here.
    set.CopyFrom(set);
    EXPECT_EQ(set.items.size(), 1u) << "a set copied onto itself keeps its items";

    to.CopyFrom(nullptr);
    EXPECT_EQ(to.name, "G") << "no other group changes nothing";
    to.DestroyItems();
    EXPECT_TRUE(to.sets.empty());
}

TEST(CalcColumnItem, IsDescribedByItsWholeType)
{
    const Condition greater{ConditionKind::Greater, "50.00", ""};
    // The type is compared as a whole: 18 is 0x12 and has a text, but 0x112, with the same low
    // byte, has none.
    const struct {
        qint32 type;
        QString prefix;
        const char* text;
    } cases[] = {
        {1, "P", "[日线]P:KDJ指标线K大于50"},
        {2, "P", "[日线]P:KDJ"},
        {4, "P", "[日线]P:KDJ"},
        {8, "P", "[日线]P:KDJ"},
        {18, QString(), "KDJ:[K]大于50"},
        {2, QString(), ""}, // no prefix
        {16, "P", ""},      // other kinds describe nothing
        {0x101, "P", ""},   // nor a type that only ends in a kind's byte
        {0x112, "P", ""},
        {std::numeric_limits<qint32>::min(), "P", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ((CalcColumnItem{"KDJ", c.type, 6, "K", greater}.GetDescription(c.prefix)).toStdString(), c.text)
            << c.type;
}

TEST(ConditionText, WordsEachKindAndPeriodNamesTheirPlace)
{
    // In the two After kinds the first operand is the number of periods and the second the value
    // crossed; elsewhere the first is the value, and a name such as MA2 passes unchanged.
    const std::pair<Condition, const char*> cases[] = {
        {{ConditionKind::Greater, "1.50", ""}, "大于1.5"},
        {{ConditionKind::Less, "2", ""}, "小于2"},
        {{ConditionKind::Equal, "MA2", ""}, "等于MA2"},
        {{ConditionKind::Between, "10.50", "20.00"}, "介于10.5与20之间"},
        {{ConditionKind::CrossUp, "MA2", ""}, "上穿MA2"},
        {{ConditionKind::CrossDown, "5", ""}, "下破5"},
        {{ConditionKind::CrossUpAfter, "3", "10.0"}, "3周期后上穿10"},
        {{ConditionKind::CrossDownAfter, "2", "5"}, "2周期后下破5"},
        {{ConditionKind::LineTrue, "1", ""}, ""},
        {{ConditionKind::Signals, "1", ""}, ""},
        {{ConditionKind::LineTrueDated, "1", ""}, ""},
        {{ConditionKind::None, "1", ""}, ""},
    };
    for (const auto& [condition, text] : cases)
        EXPECT_EQ(ConditionText(condition).toStdString(), text) << int(condition.kind);

    // Periods count from 1 and the index from 0, so 6 gives 5; the initial 7 shows that the call
    // writes it.
    int index = 7;
    EXPECT_EQ(PeriodName(6, &index).toStdString(), "日线");
    EXPECT_EQ(index, 5);
    EXPECT_EQ(PeriodName(1, &index).toStdString(), "1分钟线");
    EXPECT_EQ(index, 0);
    // An unknown period gives an empty name and overwrites the index with -1.
    EXPECT_EQ(PeriodName(10, &index), "");
    EXPECT_EQ(index, -1);
    EXPECT_EQ(PeriodName(0), "");
}

} // namespace kav
