/*
 * Checks the formula language from its text to the numbers it yields. A text is scanned and
 * compiled against tables of functions, names and formulas that are shared by the whole process,
 * and the compiled formula is then evaluated over the bars held by a data source. The later tests
 * cover the parts around that path: loading and reloading of bars, references to another stock or
 * period through a stub data provider, archives, and the value objects that wrap a formula. Tests
 * on the fixture start from freshly filled tables and a source of five bars, so a changed fixture
 * value changes many expected numbers below.
 */
#include "formula/language/evaluator.h"
#include "formula/language/host_tables.h"
#include "formula/language/operators.h"
#include "formula/language/scanner.h"
#include "formula/language/value_objects.h"
#include "foundation/time/dates.h"
#include "platform/archive.h"
#include "platform/numbers.h"

#include <bit>
#include <gtest/gtest.h>

#include <functional>

namespace kav {

// Fixture that fills the shared host tables before a test and empties them after it. A formula
// that a test adds to the tables is therefore gone when the next test starts.
class Language : public testing::Test {
protected:
    // The order of the entries is free, since a formula's text is stored here and first compiled
    // when something refers to it: SELF and BAD can be added although neither compiles.
    Language()
    {
        // Five bars whose close is 3000 over a price divisor of 1000, so C reads 3 on each of
        // them. The source has no data provider, and a reference to another period gives no-data
        // here.
        source.LoadDayRecords(std::vector<KLineRecord>(5, {.close = 3000}), {.price = 1000});
        GetHostTables().AddFunction(
            {"C", "C: close", 0, [](auto& call) { return call.source.GetSeries(DayField::Close); }});
        // With C at 3 and N at 2, "X.L" is 6 on each bar. Called with its own argument, as in
        // "X.L"(3), it gives 3 * 3 = 9.
        GetHostTables().AddFormula({"X", FormulaKind::Tech, "L:C*N;", {{"N", 2}}});
        // Refers to itself, to check that the compiler reports a circle of references and does not
        // follow it without end.
        GetHostTables().AddFormula({"SELF", FormulaKind::Tech, "L:\"SELF.L\";"});
        // MA is not among the functions added here, so this text stores well but fails with an
        // undefined name once it is compiled.
        GetHostTables().AddFormula({"BAD", FormulaKind::Tech, "L:MA(1);"});
        GetHostTables().AddName("ND", kFormulaNoData);
        GetHostTables().AddFunction(
            {"FAILS", "FAILS: throws", 0, [](auto&) -> EvalSeries { throw std::out_of_range("no such bar"); }});
        // A function that leaves its status at 0 has no value, whatever it returns.
        GetHostTables().AddFunction({"DONE", "DONE: no value", 0, [](auto& call) {
                                         call.resultCode = 0;
                                         return EvalSeries(5.0);
                                     }});
        GetHostTables().AddFunction({"EMPTY", "EMPTY: no callable", 0});
    }
    // The tables outlive the fixture, so they are replaced as a whole. Without this, entries such
    // as a formula named S would still be found by later tests.
    ~Language() override { GetHostTables() = {}; }

    CQXDataSource source;
};

TEST_F(Language, Evaluates)
{
    // A leading minus applies to the whole sum after it: "-2+3" is -(2+3) = -5, and "(-1+4)*2" is
    // -10. Powers group from the left, so "2^3^2" is 8^2 = 64. A second decimal point ends the
    // number, and "1.2.3" reads as 1.2. In the long one near the end, C>ND gives 0, (C=ND)*2 gives
    // 0, and C adds 3.
    const std::pair<const char*, double> cases[] = {{"A:=1;B:A+1;", 2},
                                                    {"１２＋３．５＞（４）", 1},
                                                    {"-2+3", -5},
                                                    {"(-1+4)*2", -10},
                                                    {"1.2.3", 1.2},
                                                    {"2^3^2", 64},
                                                    {"0 或 1 and 1", 1},
                                                    {"|1-C|", 2},
                                                    {"A:=-1;{c}B:A;", -1},
                                                    {"2*\"X.L\"", 12},
                                                    {"\"X.L\"(3)", 9},
                                                    {"C/0", kFormulaNoData},
                                                    {"1/0>1", 0},
                                                    {"\"X.L#WEEK\"", kFormulaNoData},
                                                    {"C/ND", kFormulaNoData},
                                                    {"A:FAILS+1;B:C;", 3}, // a failing function gives no-data
                                                    {"FAILS*C", kFormulaNoData},
                                                    {"DONE", kFormulaNoData},
                                                    {"EMPTY+1", kFormulaNoData},
                                                    {"X‘Y:=2;X‘Y*3", 6}, // a curved quote goes on a name
                                                    // A test against a missing number still tests each bar.
                                                    {"C>ND", 0},
                                                    {"C<ND", 1},
                                                    {"ND<>C", 1},
                                                    {"C OR ND", 1},
                                                    {"(C>ND)+(C=ND)*2+C", 3},
                                                    {"C AND ND AND C>ND", 0},
                                                    {"C+ND", kFormulaNoData},
                                                    {"ND-C", kFormulaNoData}};
    for (const auto& [text, expected] : cases) {
        const auto formula = CExpression{.text = text}.Compile().formula;
        ASSERT_TRUE(formula) << text;
        // The line gets its five bars beforehand, because CalcToLine writes into the range it is
        // given. A scalar result fills that range just as a series does.
        FormulaLine line{.data = FormulaSeries(5)};
        FormulaEvaluator(formula, source).CalcToLine(int(formula->outputs.size()) - 1, line, 0, 5);
        // The first and the last bar are both checked, so a result written to one end of the range
        // alone would fail.
        EXPECT_EQ(line.data[0], expected) << text;
        EXPECT_EQ(line.data[4], expected) << text;
    }
}

// Checks how operators are read by looking at the root node of the compiled tree, without
// evaluating anything.
TEST_F(Language, OperatorWordsAndBarsReadAsTheLanguageHasThem)
{
    // The kind of the root of the last output, or the code of the first error when the text does not compile.
    const auto read = [](const QString& text) {
        // Node kinds and error codes are both turned into int, so that one table can list texts
        // that compile beside texts that do not.
        const CompileResult result = CExpression{.text = text}.Compile();
        return result.formula ? int(result.formula->outputs.back().value->kind) : int(result.errors.at(0).code);
    };
    using enum FormulaErrorCode;
    // The root is the operator that binds loosest: in "12+C>(4)" the sum is built first and the
    // comparison stands on top, hence Greater. Full-width bars, plus, greater-than and parentheses
    // read as their ASCII forms, which is not so for the full-width "&&" and "^".
    const std::pair<const char*, int> cases[] = {
        {"C or C", int(NodeKind::Or)},
        {"C 或 C", int(NodeKind::Or)},
        {"C||C", int(NodeKind::Or)},
        {"C｜｜C", int(NodeKind::Or)},
        {"C and C", int(NodeKind::And)},
        {"C 并且 C", int(NodeKind::And)},
        {"C | C", int(UnexpectedText)},  // one bar opens an absolute value, it joins nothing
        {"C 或C", int(UndefinedName)},   // "或C" is one name, here the argument of C
        {"C＆＆C", int(UnexpectedText)}, // "&&" in ASCII only
        {"2＾C", int(UnexpectedText)},   // and so "^"
        {"１２＋Ｃ＞（４）", int(NodeKind::Greater)},
        {"12+C>(4)", int(NodeKind::Greater)}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(read(text), expected) << text;

    // A name before a colon names the line in capitals; a number cannot.
    const auto named = CExpression{.text = "abc:1"}.Compile().formula;
    ASSERT_TRUE(named);
    EXPECT_EQ(named->outputs.at(0).name, "ABC");
    EXPECT_TRUE(named->outputs.at(0).drawn);
    EXPECT_EQ(read("1:2"), int(BadNameOrArguments));
    // Blanks and comments alone compile to nothing.
    EXPECT_EQ(CExpression{.text = " {a} // b"}.Compile().errors.at(0).code, NotCompiled);
}

// Calls the operators directly, without a compiler or a source, for the rules on missing values in
// numbers and in series.
TEST(Operators, CombineNumbersAndSeriesAsTheyShould)
{
    constexpr double none = kFormulaNoData;
    using V = std::vector<double>;
    const auto series = [](V values) { return EvalSeries(FormulaSeries(std::span<const double>(values))); };
    // Gives an empty vector for a plain number, so a series case that wrongly came back as a
    // number fails the comparison and does not read a series that is not there.
    const auto bars = [](const EvalSeries& value) {
        return value.IsSeries() ? V(value.Series().Values().begin(), value.Series().Values().end()) : V{};
    };
    using enum NodeKind;
    // Plain numbers.
    const std::tuple<NodeKind, double, double, double> numbers[] = {
        {Add, 3, none, none}, {Greater, 3, none, 0},        {Not, none, 0, 0},    {Or, 0, 0, 0},
        {And, 5, -1, 1},      {Tan, -1, 0, std::tan(-1.0)}, {Power, 2, 10, 1024}, {Subtract, 10, 4, 6}};
    // Arithmetic passes a missing number on, while a comparison or a Not with one gives 0. And
    // takes any value other than zero as true, so 5 and -1 give 1. Not and Tan have one operand,
    // and the second number in their rows is only a filler.
    for (const auto& [kind, a, b, expected] : numbers) {
        const EvalSeries result = ApplyOperator(kind, a, b);
        // Two numbers must combine to a number. The evaluator's callers treat a number and a
        // series differently, for example when a line is filled.
        EXPECT_FALSE(result.IsPerBar()) << int(kind);
        EXPECT_EQ(result.Scalar(), expected) << int(kind);
    }
    // Series, with a number on either side.
    const V some{1, none, 3};
    // A missing bar inside a series stays missing, even in a comparison, but a missing plain
    // number is compared as a value: {1, none, 3} > none is {0, none, 0}. The tangent of a series
    // is missing for -1 and 0, although the same operator on the plain number -1 gives its
    // tangent. Series of 5 and 8 bars give 8, with no-data where the shorter one has ended.
    const std::tuple<const char*, EvalSeries, V> cases[] = {
        {"series + 2", ApplyOperator(Add, series(some), 2.0), {3, none, 5}},
        {"10 - series", ApplyOperator(Subtract, 10.0, series(some)), {9, none, 7}},
        {"series ^ 2", ApplyOperator(Power, series(some), 2.0), {1, none, 9}},
        {"series > no-data", ApplyOperator(Greater, series(some), none), {0, none, 0}},
        {"no-data <> series", ApplyOperator(NotEqual, none, series(some)), {1, none, 1}},
        {"series - no-data", ApplyOperator(Subtract, series(some), none), {none, none, none}},
        {"not series", ApplyOperator(Not, series({0, 5, none})), {1, 0, none}},
        {"tg series", ApplyOperator(Tan, series({-1, 0, 1})), {none, none, std::tan(1.0)}},
        {"5 bars + 8 bars", ApplyOperator(Add, series(V(5, 1)), series(V(8, 2))), {3, 3, 3, 3, 3, none, none, none}}};
    for (const auto& [what, result, expected] : cases)
        EXPECT_EQ(bars(result), expected) << what;
    // An arcsine outside its domain comes back as NaN and not as the no-data number. NaN is not
    // equal to itself, so it needs isnan and cannot stand in the table above.
    EXPECT_TRUE(std::isnan(bars(ApplyOperator(Asin, series({2})))[0]));
}

// A calculation touches just the bars of its range that it has a value for, so a line's former
// contents can show through and the caller has to prepare them.
TEST_F(Language, ACalculationIntoALineWritesOnlyWhatItHas)
{
    // The ASSERT leaves this lambda and not the test around it. The calculation has to return true
    // in each run, also for "ND", which writes nothing: true does not mean that a bar was written.
    const auto run = [&](const char* text, FormulaLine& line, int first, int end) {
        const auto formula = CExpression{.text = text}.Compile().formula;
        ASSERT_TRUE(formula) << text;
        EXPECT_TRUE(FormulaEvaluator(formula, source).CalcToLine(0, line, first, end));
    };
    const std::vector<double> bars{1, 2, 3, 4, 5};
    FormulaLine line{.data = FormulaSeries(bars)};
    run("ND", line, 0, 5);
    const auto values = [&] { return std::vector<double>(line.data.Values().begin(), line.data.Values().end()); };
    EXPECT_EQ(values(), bars) << "a scalar without a value writes nothing";
    // The range is half open: first 1 and end 3 write bars 1 and 2, and bars 0, 3 and 4 keep 1, 4
    // and 5.
    run("7", line, 1, 3);
    EXPECT_EQ(values(), (std::vector<double>{1, 7, 7, 4, 5}));
    FormulaLine empty;
    run("7", empty, 0, 0);
    EXPECT_EQ(empty.data.Count(), 0) << "nor does a scalar on an empty line without a range";
}

// Holds CalcToNewLine to the same outcome as Resize followed by CalcToLine, for success and
// failure alike, whatever the line held before.
TEST_F(Language, ALineSizedAsItIsCalculatedIsTheLineSizedAndThenCalculated)
{
    // Compares the bits of the values, since NaN would differ from itself and 0 would equal -0 as
    // doubles. The style and the number of attachments are part of the outcome too.
    const auto valuesOf = [](const FormulaLine& line) {
        std::vector<std::uint64_t> bits;
        for (const double value : line.data.Values())
            bits.push_back(std::bit_cast<std::uint64_t>(value));
        return std::tuple(bits, line.style, line.data.Attachments().size());
    };
    // An empty line, one shorter than the five bars of the source and one longer, so that growing,
    // shrinking and leftover values are all met.
    const std::vector<FormulaLine> before = {
        {}, {.data = FormulaSeries(std::vector<double>{9, 9, 9})}, {.data = FormulaSeries(std::vector<double>(8, 4))}};
    for (const char* text : {"C", "C / 7 + 1", "ND", "7", "A: C; B: A * 2"}) {
        const auto formula = CExpression{.text = text}.Compile().formula;
        ASSERT_TRUE(formula) << text;
        for (int output = 0; output <= int(formula->outputs.size()); ++output) { // the last one is not there
            // The whole source, a part of it, and no bars at all.
            for (const int count : {5, 3, 0}) {
                for (const FormulaLine& start : before) {
                    // Both ways start from their own copy of the same line. Calculating twice into
                    // one line would let the first run's values hide what the second one left
                    // unwritten.
                    FormulaLine expected = start;
                    expected.Resize(count);
                    const bool calculated = FormulaEvaluator(formula, source).CalcToLine(output, expected, 0, count);
                    FormulaLine found = start;
                    // The return value must agree as well. For the index one past the last output
                    // this compares how the two calls treat an output that does not exist.
                    EXPECT_EQ(FormulaEvaluator(formula, source).CalcToNewLine(output, found, count), calculated);
                    EXPECT_EQ(valuesOf(found), valuesOf(expected))
                        << text << ", output " << output << ", " << count << " bars over " << start.data.Count();
                }
            }
        }
    }
}

// Fixes the character classes that the scanner builds on, and which full-width characters are
// converted at which stage.
TEST(FormulaText, FullWidthCharactersReadAsTheirAsciiForms)
{
    // The three classifying functions return a number and not a plain yes or no, so callers may
    // depend on 1 and 2 being distinct. An ASCII digit gives 0 from all three, '.' gives 1 as a
    // number character, and the full-width point and digit give 2.
    const struct {
        QChar c;
        int number;
        int letter;
        int nameBreak;
        QChar ascii; ///< after FullWidthDigitToAscii
    } cases[] = {
        {u'.', 1, 0, 0, u'.'},   {u'5', 0, 0, 0, u'5'},   {u'A', 0, 0, 0, u'A'},   {u'．', 2, 0, 2, u'.'},
        {u'。', 2, 0, 2, u'.'},  {u'７', 2, 1, 1, u'7'},  {u'浦', 0, 1, 1, u'浦'}, {u'（', 0, 0, 2, u'（'},
        {u'　', 0, 0, 2, u'　'}, {u'？', 0, 0, 2, u'？'}, {u'Ａ', 0, 1, 1, u'Ａ'}, {u'‘', 0, 1, 1, u'‘'},
        {u'＃', 0, 0, 2, u'＃'},
    };
    for (const auto& [c, number, letter, nameBreak, ascii] : cases) {
        SCOPED_TRACE(QString(c).toStdString());
        EXPECT_EQ(IsNumberChar(c), number);
        EXPECT_EQ(IsNameLetter(c), letter);
        EXPECT_EQ(IsNameBreak(c), nameBreak);
        // The conversion changes its argument in place, so it works on a copy. Both full-width
        // stops turn into '.', while letters, brackets and blanks stay as they are.
        QChar converted = c;
        FullWidthDigitToAscii(converted);
        EXPECT_EQ(converted, ascii);
    }
    // Number text converts digits and points and leaves the full-width x alone. A name, below, has
    // its full-width letters converted and raised to capitals as well.
    EXPECT_EQ(NormaliseNumberText("１２。５ｘ"), "12.5ｘ");
    EXPECT_EQ(NormaliseName("ｍａ１０"), "MA10");
}

// A failed compilation lists the error found first and then NotCompiled as a closing entry, so
// callers can take errors[0] as the cause.
TEST_F(Language, ReportsTheFirstErrorThenFails)
{
    using enum FormulaErrorCode;
    // A sign is taken at the head of an expression and not after an operator, so "2*-3" lacks a
    // factor. Division by zero and domain faults show up here because these statements end in ";"
    // and are evaluated while compiling. The last two texts check that deep nesting and a chain of
    // 5001 operands both end in an error and not in exhausted stack.
    const std::pair<QString, FormulaErrorCode> cases[] = {
        {"1+", MissingAddend},
        {"(1+2", UnclosedParenthesis},
        {"1 2", UnexpectedText},
        {"MA(1,2)", UndefinedName},
        {"C(1)", BadNameOrArguments},
        {"A:1; A:2;", DuplicateName},
        {"2*-3", MissingFactor},
        {"10/0;", DivisionByZero},
        {"C+10/0;", DivisionByZero}, // a fault anywhere in an evaluated statement
        {"1+SQRT(-4);", OutOfDomain},
        {"LOGX(0);", OutOfDomain},
        {"(1!2)*C;", Nameless},
        {"/* 1", UnclosedComment},
        {"\"X.L#YEAR\"", BadPeriod},
        {"1+\"X.L", UnclosedQuote},
        {"\"NOSUCH.L\"", UndefinedName},
        {QString(100000, u'('), TooComplex},
        {"C" + QString("+C").repeated(5000), TooComplex}};
    for (const auto& [text, code] : cases) {
        // Compiles the text twice: a failed attempt must leave nothing behind that changes the
        // next one, such as a name still counted as defined.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const CompileResult result = CExpression{.text = text}.Compile();
            // The ASSERT guards the two index accesses below and also shows that no further errors
            // follow the first.
            ASSERT_EQ(result.errors.size(), 2u) << int(code);
            EXPECT_EQ(result.errors[0].code, code);
            EXPECT_EQ(result.errors[1].code, NotCompiled);
        }
    }
    // What the errors of a reference say: the period word, the formula's name, nothing for an open quote.
    const std::pair<const char*, QString> texts[] = {
        {"\"X.L#YEAR\"", "YEAR"}, {"\"NOSUCH.L\"", "NOSUCH"}, {"1+\"X.L", ""}};
    for (const auto& [text, message] : texts)
        EXPECT_EQ(CExpression{.text = text}.Compile().errors.at(0).message, message) << text;
}

// Errors of a nested compilation come before those of the formula that refers to it, so the
// deepest cause stands first.
TEST_F(Language, AReferencedFormulaThatFailsReportsItsOwnErrorsFirst)
{
    using enum FormulaErrorCode;
    // For BAD, the first pair is its own failure on MA and the second pair belongs to the text
    // that refers to it. For SELF, compiling the text leads into SELF, which meets its own name
    // again: that inner reference fails first, then the outer one.
    const std::pair<const char*, std::vector<FormulaErrorCode>> cases[] = {
        {"1+\"BAD.L\"", {UndefinedName, NotCompiled, BadReference, NotCompiled}},
        {"\"SELF.L\"", {BadReference, NotCompiled, BadReference, NotCompiled}}};
    for (const auto& [text, codes] : cases) {
        const CompileResult result = CExpression{.text = text}.Compile();
        std::vector<FormulaErrorCode> got;
        for (const FormulaError& error : result.errors)
            got.push_back(error.code);
        EXPECT_EQ(got, codes) << text;
    }
    const CompileResult bad = CExpression{.text = "1+\"BAD.L\""}.Compile();
    ASSERT_EQ(bad.errors.size(), 4u);
    // The message of an undefined name is the bare name, while a bad reference carries a whole
    // sentence that names the formula to look at.
    EXPECT_EQ(bad.errors[0].message, "MA");
    EXPECT_EQ(bad.errors[2].message, "公式\" BAD \"里有错误,具体到\" BAD \"查看! ");
}

// Where an operand is missing, the message names the operator that wanted it, and the error ends
// at the end of the text.
TEST_F(Language, AMissingRightOperandIsReportedWithItsOperatorsCode)
{
    // The two-character comparisons are reported as one character code, and "<>" and "!=" share
    // 163. The words report their symbol forms: "or" gives "||" and "并且" gives "&&". Of "1>>",
    // "1==" and "1=>" just the first sign is taken as the operator.
    const std::pair<const char*, QString> cases[] = {
        {"1<", "<"},         {"1>>", ">"},        {"1==", "="},        {"1=>", "="},
        {"1>=", QChar(161)}, {"1<=", QChar(162)}, {"1<>", QChar(163)}, {"1!=", QChar(163)},
        {"1,", QChar(167)},  {"1 or", "||"},      {"1 并且", "&&"},    {"1-", "-"},
        {"1^", "^"},         {"(1+2", "("},       {"1 2", "2"},        {"1+", "+"}};
    for (const auto& [text, message] : cases) {
        const CompileResult result = CExpression{.text = text}.Compile();
        ASSERT_FALSE(result.errors.empty()) << text;
        EXPECT_EQ(result.errors[0].message, message) << text;
        // The end is counted in GBK bytes, not in characters: "1 并且" has 4 characters but ends at
        // 1 + 1 + 2 + 2 = 6.
        EXPECT_EQ(result.errors[0].end, int(GbkLength(QString(text)))) << text;
    }
}

// A line's name needs a letter; a number before the colon is an error of the name and not a stray
// piece of text.
TEST_F(Language, ANumberCannotNameALine)
{
    const CompileResult result = CExpression{.text = "1 :2"}.Compile();
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(result.errors[0].code, FormulaErrorCode::BadNameOrArguments);
    EXPECT_EQ(result.errors[0].message, "\" 1 \"为非法字符! (\" 1 \"前面必须有字母)");
    // The range covers "1 " with its blank, from 0 up to but not including 2, where the colon
    // stands. The message quotes the same two characters.
    EXPECT_EQ(std::pair(result.errors[0].start, result.errors[0].end), std::pair(0, 2));
    EXPECT_EQ(result.errors[1].code, FormulaErrorCode::NotCompiled);
}

// The error's range covers the statement that repeats the name, not the name alone and not the
// first definition.
TEST_F(Language, ANameDefinedTwiceIsReportedFromTheStartOfItsStatement)
{
    // In "A:1; A:2;" the second statement starts at 4, on the blank after the ";", and ends at 8,
    // at its own ";". After a line break the start is the name itself: in "A:=1;\nA:2" that is 6.
    // A variable set with ":=" and a drawn line share one set of names, as the last two cases
    // show.
    const std::tuple<const char*, int, int> cases[] = {
        {"A:1; A:2;", 4, 8}, {"A:=1;\nA:2", 6, 9}, {"B:1,A:=2,A:3", 9, 12}};
    for (const auto& [text, start, end] : cases) {
        const CompileResult result = CExpression{.text = text}.Compile();
        ASSERT_EQ(result.ErrorCount(), 2) << text;
        EXPECT_EQ(result.errors[0].code, FormulaErrorCode::DuplicateName) << text;
        EXPECT_EQ(result.errors[0].message, "A") << text;
        EXPECT_EQ(std::pair(result.errors[0].start, result.errors[0].end), std::pair(start, end)) << text;
    }
}

// Text of the form name and colon inside an operand neither defines a line nor raises an error of
// its own; it counts as a missing value.
TEST_F(Language, ANameToDefineInsideAnOperandDefinesNothing)
{
    // The operand is a missing value and the text after the colon is read on as the rest of the expression.
    const CompileResult stray = CExpression{.text = "1+A:2"}.Compile();
    ASSERT_EQ(stray.errors.size(), 2u);
    EXPECT_EQ(stray.errors[0].code, FormulaErrorCode::UnexpectedText);
    EXPECT_EQ(stray.errors[0].message, "2");
    // The "2" after the colon is at 4. The operand "A:" is already complete there, so a further
    // number has no operator to join it.
    EXPECT_EQ(std::pair(stray.errors[0].start, stray.errors[0].end), std::pair(4, 5));
    EXPECT_EQ(stray.errors[1].code, FormulaErrorCode::NotCompiled);

    // Here the text after the colon begins with a minus, which reads as a subtraction. "1+A:-2" is
    // thus 1 plus a missing value minus 2, and it compiles to a single output without a name.
    for (const char* text : {"1+A:-2", "1+B := -2"}) {
        const auto formula = CExpression{.text = text}.Compile().formula;
        ASSERT_TRUE(formula) << text;
        ASSERT_EQ(formula->outputs.size(), 1u) << text;
        EXPECT_TRUE(formula->outputs[0].unnamed) << text;
        // A missing value goes through both the sum and the difference, so the result is no-data
        // and not -1.
        EXPECT_EQ(FormulaEvaluator(formula, source).Value(0).Scalar(), kFormulaNoData) << text;
    }
}

// The closing ";" decides whether text after a comma belongs to the output as an attribute, and
// outputs without a name receive generated ones.
TEST_F(Language, OnlyAStatementEndedByASemicolonTakesAttributes)
{
    // The two texts differ in the final ";" alone. With it, ", 5" is an attribute of L; without
    // it, L has none.
    const auto ended = CExpression{.text = "L:1, 5;"}.Compile().formula;
    const auto open = CExpression{.text = "L:1, 5"}.Compile().formula;
    ASSERT_TRUE(ended && open);
    EXPECT_EQ(ended->outputs.at(0).attributes.size(), 1u);
    EXPECT_EQ(open->outputs.at(0).name, "L");
    EXPECT_TRUE(open->outputs.at(0).attributes.empty());
    const auto unnamed = CExpression{.text = "1+2;C"}.Compile().formula;
    ASSERT_TRUE(unnamed);
    // The first output without a name is NONE and the next one gets a number in parentheses, so
    // that outputs can still be told apart by name.
    EXPECT_EQ(unnamed->outputs.at(0).name, "NONE");
    EXPECT_EQ(unnamed->outputs.at(1).name, "NONE(1)");
}

// Follows a reference through its parts: kind word, formula name, line name, stock and period.
TEST_F(Language, AReferenceLooksUpItsFormulaByWhatItNames)
{
    // A System formula named S that gives 3 * 5 = 15. No Tech formula has this name, which the
    // last loops of the test depend on.
    GetHostTables().AddFormula({"S", FormulaKind::System, "L:C*5;"});
    // Names and period words are matched without regard to case: "x.l#week" compiles just as
    // "X.L#WEEK" does, and has no value because the fixture's source has no provider.
    const std::pair<const char*, double> cases[] = {
        {"\"SYSTEM.S.L\"", 15},
        {"\"X.L.600000\"", 6}, // a stock after the line does not move a plain reference
        {"\"x.l#week\"", kFormulaNoData}};
    for (const auto& [text, expected] : cases) {
        const auto formula = CExpression{.text = text}.Compile().formula;
        ASSERT_TRUE(formula) << text;
        FormulaLine line{.data = FormulaSeries(5)};
        FormulaEvaluator(formula, source).CalcToLine(int(formula->outputs.size()) - 1, line, 0, 5);
        EXPECT_EQ(line.data[4], expected) << text;
    }
    // A formula without output lines is referred to all the same, and gives no value.
    GetHostTables().AddFormula({"V", FormulaKind::Tech, "A:=C*2;"});
    // V defines a variable and draws no line. Naming the variable, or the formula by itself, is
    // accepted by the compiler and shows up as no-data when it is evaluated.
    for (const char* text : {"\"V.A\"", "\"V\"+1"}) {
        const auto formula = CExpression{.text = text}.Compile().formula;
        ASSERT_TRUE(formula) << text;
        EXPECT_EQ(FormulaEvaluator(formula, source).Value(0).Scalar(), kFormulaNoData) << text;
    }
    EXPECT_EQ(CExpression{.text = "\"V.B\""}.Compile().errors.at(0).message, "公式\" V \"里无\" B \"变量! ");
    // A text in single quotes is a text, even where a variable has its name.
    const auto quoted = CExpression{.text = "A:=1;'A'"}.Compile().formula;
    // Had the quotes been ignored, the last output would be a reference to the variable A and not
    // a Text node.
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->outputs.back().value->kind, NodeKind::Text);
    // After a stock code or "#", a kind word still looks for an indicator.
    for (const char* text : {"\"600000$SYSTEM.S.L\"", "\"SYSTEM.S.L#WEEK\""})
        EXPECT_EQ(CExpression{.text = text}.Compile().errors.at(0).code, FormulaErrorCode::UndefinedName) << text;
    // X is a Tech formula and is found although the text says SYSTEM, while S, which exists as a
    // System formula, is not found in the loop above. Both loops are needed to show that the kind
    // word is passed over.
    for (const char* text : {"\"600000$SYSTEM.X.L\"", "\"SYSTEM.X.L#WEEK\""})
        EXPECT_TRUE(CExpression{.text = text}.Compile().formula) << text;
}

// Marks the limits of the evaluation done while compiling: attributes, variables set with ":=" and
// a text without a closing ";" are left out, so their division by zero is no compile error. The
// same quotient in "10/0;" is one.
TEST_F(Language, AttributesAndDefinitionsAreNotEvaluatedWhileCompiling)
{
    for (const char* text : {"L:C, 10/0;", "A:=10/0;B:C;", "1/0"}) {
        const CompileResult result = CExpression{.text = text}.Compile();
        EXPECT_TRUE(result.formula) << text;
    }
    const auto formula = CExpression{.text = "A:=1;B:A+1;"}.Compile().formula;
    ASSERT_TRUE(formula);
    // The variable A takes part in the formula but is not an output line, so the count is 1.
    EXPECT_EQ(formula->CountOutputLines(), 1);
}

// The message ends with the usage text that the function was registered with, here "C: close", so
// that text is seen by users.
TEST_F(Language, AWrongArgumentCountShowsTheUsage)
{
    const CompileResult result = CExpression{.text = "1+C(1)"}.Compile();
    ASSERT_FALSE(result.errors.empty());
    EXPECT_EQ(result.errors[0].message.toStdString(), "\" C \"函数参数错误! C: close");

    // Positions count GBK bytes: two for each Chinese character.
    const CompileResult cut = CExpression{.text = "{中文}C中+"}.Compile();
    ASSERT_FALSE(cut.errors.empty());
    EXPECT_EQ(cut.errors[0].start, 6); // the undefined name C中 begins after the comment
    // The comment takes 1 + 2 + 2 + 1 = 6 bytes and the name C中 takes 1 + 2 = 3, so the end is 9.
    // It is exclusive and leaves out the "+".
    EXPECT_EQ(cut.errors[0].end, 9);
}

// A formula must survive storing and reading with its attributes, and storing may itself change
// the text.
TEST_F(Language, StoredFormulasStillCompile)
{
    // The second text has no ";" and a comment at its end. A statement without ";" takes no
    // attributes, yet after storing and reading this one must yield 5 and 6 like the first.
    for (const char* text : {"L:N,5,6;\r\n", "L:N,5,6 // note"}) {
        ArchiveWriter out;
        CExpression{"F", FormulaKind::Tech, text, {{"N", 2}}}.Serialize(out);
        ArchiveReader in(out.Data());
        const auto formula = CExpression::Read(in).value().Compile().formula;
        ASSERT_TRUE(formula);
        EXPECT_EQ(FormulaEvaluator(formula, source).Attributes(0), (std::vector<double>{5, 6}));
        // A view of the same bytes without the last one. Reading must give nothing, not a formula
        // with a part left at its defaults. The view borrows its bytes from the writer, which is
        // still alive here.
        ArchiveReader cut(QByteArrayView(out.Data()).chopped(1));
        EXPECT_FALSE(CExpression::Read(cut));
    }
    // The formula keeps the ";" that storing gives it.
    const std::pair<QString, QString> stored[] = {{"1+2", "1+2;"}, {"1", "1"}, {"1+2；", "1+2；"}, {"A:1;", "A:1;"}};
    // The ";" is added to "1+2" but not to the lone number "1", nor where the text already ends in
    // one, be it ASCII or full-width.
    for (const auto& [text, kept] : stored) {
        CExpression formula{.text = text};
        ArchiveWriter out;
        formula.Serialize(out);
        // Serialize changes the object that it stores, so the text is checked on the formula
        // itself and then once more on the one read back.
        EXPECT_EQ(formula.GetText(), kept);
        ArchiveReader in(out.Data());
        EXPECT_EQ(CExpression::Read(in).value().GetText(), kept);
    }
}

// The last argument of the load asks to keep the bars already there.
TEST_F(Language, KeepingLoadConvertsOnlyNewBars)
{
    // Bar 4 keeps 3 from the fixture, although its record now says 4000, and the added bar 5
    // becomes 4. The load names no divisor, and prices still come out over 1000.
    source.LoadDayRecords(std::vector<KLineRecord>(6, {.close = 4000}), {}, true);
    EXPECT_EQ((*source.GetSeries(DayField::Close))[4], 3);
    EXPECT_EQ((*source.GetSeries(DayField::Close))[5], 4);
}

// A source may read from records it shares with its caller, limited to a count. It must then
// behave like a source that was handed a copy of just those bars.
TEST_F(Language, SharedRecordsLoadTheirFirstBarsAsACopyOfThemDoes)
{
    std::vector<KLineRecord> records;
    for (int i = 0; i < 10; ++i)
        records.push_back({.date = quint32(20240101 + i), .open = 1000 + i, .close = 2000 + 3 * i, .volume = 7});
    // The vector is const and held by a shared pointer, so source and caller can both hold it
    // without copying the records.
    const auto shared = std::make_shared<const std::vector<KLineRecord>>(records);
    // As many bars as asked for, the fields converted as they are read, over the divisors given.
    CQXDataSource copied;
    copied.LoadDayRecords(std::vector(records.begin(), records.begin() + 6), {.price = 1000});
    CQXDataSource sharing;
    // Six of the ten records are asked for. A source that went by the length of the vector would
    // report 10 bars.
    sharing.LoadDayRecords(shared, 6, {.price = 1000});
    EXPECT_EQ(sharing.BarCount(), 6);
    for (const DayField field : {DayField::Close, DayField::Open, DayField::Volume})
        EXPECT_TRUE(std::ranges::equal(sharing.GetSeries(field)->Values(), copied.GetSeries(field)->Values()))
            << int(field);
    // A keeping load after them converts the rest of the fields and the new bars.
    copied.LoadDayRecords(std::span(records).first(8), {}, true);
    sharing.LoadDayRecords(std::span(records).first(8), {}, true);
    ASSERT_EQ(sharing.BarCount(), 8);
    // Close and Open were read before the keeping load and High was not, so this covers both a
    // series that is extended and a field that is first read after the load.
    for (const DayField field : {DayField::Close, DayField::Open, DayField::High})
        EXPECT_TRUE(std::ranges::equal(sharing.GetSeries(field)->Values(), copied.GetSeries(field)->Values()))
            << int(field);
    // None, or more than there are, load no bars.
    sharing.LoadDayRecords(shared, 0);
    EXPECT_EQ(sharing.BarCount(), 0);
    // There are 10 records, so 11 is refused as a whole and not cut down to 10.
    sharing.LoadDayRecords(shared, 11);
    EXPECT_EQ(sharing.BarCount(), 0);
    EXPECT_FALSE(sharing.GetSeries(DayField::Close));
}

// Keeping depends on the number of bars growing. With an equal count nothing marks which bars are
// new, so the whole set is converted again.
TEST_F(Language, AKeepingLoadOfAsManyBarsConvertsThemAll)
{
    CQXDataSource data;
    const auto closes = [](int count, std::int32_t close) { return std::vector<KLineRecord>(count, {.close = close}); };
    data.LoadDayRecords(closes(100, 1000), {.price = 1000});
    // The same 100 bars at a new price: the first and the last both become 2, although keeping was
    // asked for.
    data.LoadDayRecords(closes(100, 2000), {}, true);
    const SharedSeries same = data.GetSeries(DayField::Close);
    EXPECT_EQ((*same)[0], 2);
    EXPECT_EQ((*same)[99], 2);
    // One more bar than before: bar 99 stays at 2 although its record now says 3000, and bar 100
    // becomes 3.
    data.LoadDayRecords(closes(101, 3000), {}, true);
    const SharedSeries more = data.GetSeries(DayField::Close);
    EXPECT_EQ((*more)[99], 2) << "only the appended bar is converted";
    EXPECT_EQ((*more)[100], 3);
}

// Checks the conversion of the day fields, and that loading at once and loading on demand give the
// same numbers, also after a keeping load, a clear and a fresh load.
TEST_F(Language, LoadedBarsAreTheirFieldsOverTheirDivisors)
{
    // The value that marks a price, an amount or a volume as missing in a record. It must come out
    // as no-data and not be divided like a number.
    constexpr std::int32_t kMissing = 0x7FFFFFFF;
    const std::vector<KLineRecord> bars{
        {.date = 20240102,
         .open = 10001,
         .high = 10333,
         .low = 9999,
         .close = 10007,
         .amount = 123457,
         .volume = 2050,
         .extra = 0},
        {.date = 20240103,
         .open = kMissing,
         .high = 10401,
         .low = -7,
         .close = 3,
         .amount = kMissing,
         .volume = std::uint32_t(kMissing),
         .extra = 12345},
    };
    const double none = kFormulaNoData;
    // Volume is cut to whole lots: 2050 / 100 gives 20 and not 20.5. An Extra of 0 reads as
    // no-data, while 12345 becomes 12.345. A low of -7 is below zero and still a value.
    const struct {
        DayField field;
        double first;
        double second;
    } expected[] = {
        {DayField::Open, 10001 / 1000.0, none},      {DayField::High, 10333 / 1000.0, 10401 / 1000.0},
        {DayField::Low, 9999 / 1000.0, -7 / 1000.0}, {DayField::Close, 10007 / 1000.0, 3 / 1000.0},
        {DayField::Amount, 123457 / 10.0, none},     {DayField::Volume, 20, none},
        {DayField::Date, 20240102, 20240103},        {DayField::Extra, none, 12345 / 1000.0},
    };
    // Converted at once from bars that stay the caller's, or field by field as asked for from bars handed over.
    CQXDataSource handedOver;
    // The temporary copy is given away to the source, unlike the call below, which passes a vector
    // that the test goes on using.
    handedOver.LoadDayRecords(std::vector(bars), {.volume = 100, .amount = 10, .price = 1000});
    EXPECT_EQ(handedOver.BarCount(), 2);
    CQXDataSource loaded;
    loaded.LoadDayRecords(bars, {.volume = 100, .amount = 10, .price = 1000});
    for (CQXDataSource* source : {&handedOver, &loaded}) {
        for (const auto& [field, first, second] : expected) {
            EXPECT_EQ((*source->GetSeries(field))[0], first) << int(field);
            EXPECT_EQ((*source->GetSeries(field))[1], second) << int(field);
        }
    }
    // Asks the source anew at each call, so it shows the series as it is after the latest load.
    const auto at = [&](DayField field, int bar) { return (*loaded.GetSeries(field))[bar]; };
    // A keeping load adds to the bars, and a series handed out before stays as it was.
    const SharedSeries held = loaded.GetSeries(DayField::Close);
    std::vector<KLineRecord> more = bars;
    more.push_back({.date = 20240104, .open = 2000, .high = 2000, .low = 2000, .close = 2000, .extra = 1});
    loaded.LoadDayRecords(more, {}, true);
    EXPECT_EQ(held->Count(), 2);
    EXPECT_EQ(loaded.BarCount(), 3);
    // Keeps the value it had before the load; bar 2, next, is new and converted as 2000 / 1000.
    EXPECT_EQ(at(DayField::Close, 1), 3 / 1000.0);
    EXPECT_EQ(at(DayField::Close, 2), 2);
    EXPECT_EQ(at(DayField::Extra, 2), 1 / 1000.0);
    // Bars handed over and not yet asked for are kept alike.
    CQXDataSource lazy;
    lazy.LoadDayRecords(std::vector(bars), {.volume = 100, .amount = 10, .price = 1000});
    // High is converted now and the other fields are not, so the load that follows meets both
    // states in one source.
    const SharedSeries lazyHigh = lazy.GetSeries(DayField::High);
    lazy.LoadDayRecords(more, {}, true);
    EXPECT_EQ(lazyHigh->Count(), 2);
    EXPECT_EQ(lazy.BarCount(), 3);
    EXPECT_EQ((*lazy.GetSeries(DayField::Open))[0], 10001 / 1000.0);
    EXPECT_EQ((*lazy.GetSeries(DayField::Close))[2], 2);
    // Clearing drops the series as well as the count: a field asked for afterwards gives nothing,
    // not a series of length 0.
    lazy.Clear();
    EXPECT_EQ(lazy.BarCount(), 0);
    EXPECT_FALSE(lazy.GetSeries(DayField::Close));
    // A load that does not keep starts afresh.
    loaded.LoadDayRecords(std::span(bars).first(1));
    EXPECT_EQ(loaded.BarCount(), 1);
    // No divisor is named in this load, and the price is still taken over 1000.
    EXPECT_EQ(at(DayField::High, 0), 10333 / 1000.0);
}

// ReloadDayRecordsFrom replaces the bars from a given index on and must end up identical to
// loading all the changed records from the start, or refuse and leave the source alone.
TEST_F(Language, AReloadFromABarGivesWhatAWholeLoadGives)
{
    constexpr std::int32_t kMissing = 0x7FFFFFFF;
    constexpr DataScale kScale{.volume = 100, .amount = 10, .price = 1000};
    std::vector<KLineRecord> bars;
    for (int i = 0; i < 40; ++i) {
        // (i * 7919) % 3001 lies between 0 and 3000, so the prices jump about between 8500 and
        // 11500: bar 0 has 8500, and bar 1 has 10417, as 7919 % 3001 is 1917. Uneven neighbours
        // make a value taken from the wrong bar visible.
        const std::int32_t price = 10'000 + (i * 7919) % 3001 - 1500;
        bars.push_back({.date = std::uint32_t(20240101 + i),
                        .open = price - 17,
                        .high = price + 80,
                        .low = price - 90,
                        .close = price,
                        .amount = 100'000 + i * 37,
                        .volume = std::uint32_t(20'000 + i * 131),
                        .extra = i % 3});
    }
    // Gaps: fields without a value, which formulas read as no data.
    bars[7].open = kMissing;
    // A gap in each of three fields, well before the reloaded bars, so that the gaps have to
    // survive in the part that is kept.
    bars[8].volume = std::uint32_t(kMissing);
    bars[9].amount = kMissing;
    // Reads the fields in a fixed order, so that two results can be compared as one. A field
    // without a series counts as empty. Reading them also converts fields that had not been
    // converted before.
    const auto fields = [](const CQXDataSource& source) {
        std::vector<std::vector<double>> values;
        for (const DayField field : {DayField::Open, DayField::High, DayField::Low, DayField::Close, DayField::Volume,
                                     DayField::Amount, DayField::Date, DayField::Extra}) {
            const SharedSeries series = source.GetSeries(field);
            values.push_back(series ? std::vector<double>(series->Values().begin(), series->Values().end())
                                    : std::vector<double>());
        }
        return values;
    };
    // Compares raw bytes so that the reload is held to identical doubles, where a comparison by
    // value would let 0 pass for -0.
    const auto bitsOf = [](const std::vector<std::vector<double>>& values) {
        QByteArray bits;
        for (const std::vector<double>& field : values)
            bits += QByteArray(reinterpret_cast<const char*>(field.data()), qsizetype(field.size() * sizeof(double)));
        return bits;
    };
    // The expected result: a fresh source given all the records in one load.
    const auto whole = [&](const std::vector<KLineRecord>& records) {
        CQXDataSource source;
        source.LoadDayRecords(std::vector(records), kScale);
        return bitsOf(fields(source));
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<KLineRecord>&)> change;
        // The index passed to the reload. The records before it must be the ones already loaded;
        // those from it on may differ or be new.
        int first;
    };
    // There are 40 bars, so 39 is the newest of them and 40 is the place of a bar not yet there.
    const Case cases[] = {
        {"the newest bar changed", [](std::vector<KLineRecord>& records) { records.back().close += 13; }, 39},
        {"its volume went to none",
         [](std::vector<KLineRecord>& records) {
             // The close of this bar stays as it was, so fields with and without a value meet in
             // one reloaded bar.
             records.back().volume = std::uint32_t(kMissing);
             records.back().high = kMissing;
         },
         39},
        {"a bar added",
         [](std::vector<KLineRecord>& records) {
             records.push_back(records.back());
             records.back().date += 1;
             records.back().close = 9'001;
         },
         40},
        {"two bars from a gap on",
         [](std::vector<KLineRecord>& records) {
             records[38].amount = kMissing;
             records.back().extra = 5;
         },
         38},
    };
    for (const Case& test : cases) {
        // The fields may or may not be converted already, and the records may belong to the source
        // or to its caller. The reload has different things to update in these four situations.
        for (const auto& [readBefore, shared] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
            SCOPED_TRACE(testing::Message() << test.name << (readBefore ? ", fields read before" : "")
                                            << (shared ? ", records shared with their caller" : ""));
            CQXDataSource source;
            // Shared records are the caller's, with one more record than the bars, and stay as they were.
            std::vector<KLineRecord> withOneMore = bars;
            // Forty-one records for a source that takes forty. If the source looked past its
            // count, this repeat of the first bar would show up as a bar too many.
            withOneMore.push_back(bars.front());
            const auto sharedRecords = std::make_shared<const std::vector<KLineRecord>>(withOneMore);
            if (shared)
                source.LoadDayRecords(sharedRecords, bars.size(), kScale);
            else
                source.LoadDayRecords(std::vector(bars), kScale);
            // Some fields converted before the change, and one of them still held by a reader.
            SharedSeries held;
            if (readBefore) {
                held = source.GetSeries(DayField::Close);
                // Converted and then not held by the test, in contrast to Close, so both a series
                // with an outside reader and one without are updated.
                source.GetSeries(DayField::Volume);
            }
            // A copy of the bytes, taken before the reload. Comparing the held series with itself
            // afterwards would prove nothing.
            const QByteArray heldBefore =
                held ? QByteArray(reinterpret_cast<const char*>(held->Values().data()), held->Count() * 8)
                     : QByteArray();
            std::vector<KLineRecord> changed = bars;
            test.change(changed);
            // The revision has to move with the reload, since it is what tells a user of the
            // source that the bars are no longer the same.
            const quint64 revision = source.Revision();
            ASSERT_TRUE(source.ReloadDayRecordsFrom(changed, test.first, kScale));
            EXPECT_NE(source.Revision(), revision);
            // The count follows the new records: 41 for the case that adds a bar, 40 for the
            // others.
            EXPECT_EQ(source.BarCount(), std::ssize(changed));
            EXPECT_EQ(bitsOf(fields(source)), whole(changed));
            if (held)
                EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(held->Values().data()), held->Count() * 8),
                          heldBefore);
            // The source has to make its own records before it changes them. Writing through the
            // shared pointer would alter data that the caller still uses.
            EXPECT_EQ(std::memcmp(sharedRecords->data(), withOneMore.data(), withOneMore.size() * sizeof(KLineRecord)),
                      0);
        }
    }
    // Where a bar before the first one named differs, or the scale, a whole load is due, and nothing changed.
    CQXDataSource source;
    source.LoadDayRecords(std::vector(bars), kScale);
    const QByteArray before = bitsOf(fields(source));
    std::vector<KLineRecord> earlier = bars;
    // One unit off in the low of bar 20, far from bar 39 where the reload would start. It must be
    // noticed, or a wrong bar would remain in the series.
    earlier[20].low -= 1;
    EXPECT_FALSE(source.ReloadDayRecordsFrom(earlier, 39, kScale));
    EXPECT_FALSE(source.ReloadDayRecordsFrom(bars, 39, {.price = 100}));
    // Fewer bars than are loaded is refused too, although the 30 records given are equal to the
    // first 30 there.
    EXPECT_FALSE(source.ReloadDayRecordsFrom(std::span(bars).first(30), 29, kScale));
    // A refusal must come before anything is changed, so that the caller can fall back on a whole
    // load or keep the old bars.
    EXPECT_EQ(bitsOf(fields(source)), before);
    // A source whose bars were not kept cannot tell what they were.
    CQXDataSource converted;
    converted.LoadDayRecords(std::span<const KLineRecord>(bars), kScale);
    EXPECT_FALSE(converted.ReloadDayRecordsFrom(bars, 39, kScale));
}

// A load limited to one field follows different rules from a load of all of them, and the numbers
// differ for the same record.
TEST_F(Language, ALoadOfOneFieldConvertsItAloneAsAPlainQuotient)
{
    const std::vector<KLineRecord> bars{{.date = 20240102, .close = 5000, .volume = 1234, .extra = 0},
                                        {.date = 20240103, .close = 0x7FFFFFFF, .volume = 250, .extra = 3000}};
    const struct {
        DayField field;
        double first;
        double second;
    } cases[] = {
        {DayField::Volume, 12.34, 2.5},       // not whole lots
        {DayField::Extra, 0, 3},              // a value below 1 stays
        {DayField::Close, 5, kFormulaNoData}, // as in a load of all fields
        {DayField::Date, 20240102, 20240103},
    };
    for (const auto& [field, first, second] : cases) {
        SCOPED_TRACE(int(field));
        CQXDataSource one;
        // The fourth argument is the number of the field to load; the third one, false, means that
        // no earlier bars are kept.
        one.LoadDayRecords(bars, {.volume = 100, .price = 1000}, false, int(field));
        ASSERT_TRUE(one.GetSeries(field));
        EXPECT_EQ((*one.GetSeries(field))[0], first);
        EXPECT_EQ((*one.GetSeries(field))[1], second);
        for (DayField other : {DayField::Open, DayField::Amount, DayField::High})
            EXPECT_FALSE(one.GetSeries(other)) << "only the field is loaded";
    }
    CQXDataSource all;
    all.LoadDayRecords(bars, {.volume = 100, .price = 1000});
    // The same record as above in a whole load: 1234 / 100 is cut to 12, where the single field
    // gave 12.34. In the next line an Extra of 0 turns into no-data, where the single field gave
    // 0.
    EXPECT_EQ((*all.GetSeries(DayField::Volume))[0], 12);
    EXPECT_EQ((*all.GetSeries(DayField::Extra))[0], kFormulaNoData);
    CQXDataSource none;
    none.LoadDayRecords(bars, {}, false, 9);
    EXPECT_FALSE(none.GetSeries(DayField::Close)) << "an id of no field loads nothing";
}

// The names count from the end of the text: 6, written last, is PARAM0 and 5 is PARAM1. The map
// starts with the highest number, so its order is again that of the text.
TEST_F(Language, AnOutputsAttributesAreItsParametersNewestFirst)
{
    const auto formula = CExpression{.text = "L:C, 5, 6;"}.Compile().formula;
    ASSERT_TRUE(formula);
    const std::vector<OutputParameter> map = formula->outputs.at(0).GetParameterMap();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[0].name, "PARAM1");
    EXPECT_EQ(map[0].value->number, 5);
    EXPECT_EQ(map[1].name, "PARAM0");
    EXPECT_EQ(map[1].value->number, 6);
    EXPECT_EQ(FormulaEvaluator(formula, source).Attributes(0), (std::vector<double>{5, 6}));

    CNumericValue parameter{.name = "N", .fourth = 4, .text = "t"};
    // The arguments run from the third number to the first: SetValues(1, 2, 3) leaves 3 as the
    // value, 2 as the second and 1 as the third. The fourth number and the text are untouched.
    parameter.SetValues(1, 2, 3);
    EXPECT_EQ(std::tuple(parameter.value, parameter.second, parameter.third, parameter.fourth, parameter.text),
              std::tuple(3.0, 2.0, 1.0, 4.0, QString("t")));
}

// Fixes the stored layout byte for byte, because archives written earlier must still be readable,
// and separates what loading restores from what copying takes over.
TEST_F(Language, AParameterStoresItsFiveItemsAndCopiesItsNumbersOnly)
{
    // Only a value set: value, 0, 0, an empty text, 0; loaded back with all four numbers.
    ArchiveWriter stored;
    CNumericValue{.name = "N", .value = 5}.Serialize(stored);
    ArchiveWriter expected;
    expected.F64(5).F64(0).F64(0);
    // The text comes before the fourth number, so the stored order is not that of the
    // initialisers. Changing either side alone would shift what follows.
    expected.String({}).F64(0);
    EXPECT_EQ(stored.Data(), expected.Data());
    ArchiveWriter full;
    CNumericValue{.value = 1, .second = 2, .third = 3, .fourth = 4, .text = "t"}.Serialize(full);
    ArchiveReader in(full.Data());
    // Starts with other numbers in place, so a field that loading skipped would show as 9.
    CNumericValue loaded{.name = "M", .value = 9, .fourth = 9};
    // The same name stores when it is given a writer and loads when it is given a reader.
    loaded.Serialize(in);
    ASSERT_TRUE(in.Ok());
    EXPECT_EQ(
        std::tuple(loaded.GetValue(), loaded.GetSecond(), loaded.GetThird(), loaded.GetFourth(), loaded.GetText()),
        std::tuple(1.0, 2.0, 3.0, 4.0, QString("t")));
    EXPECT_EQ(loaded.name, "M") << "the name is the formula table's";

    // Name and text are the copy's own, to see that just the four numbers are replaced.
    CNumericValue copy{.name = "C", .text = "own"};
    copy.CopyFrom(loaded);
    EXPECT_EQ(std::tuple(copy.name, copy.value, copy.second, copy.third, copy.fourth, copy.text),
              std::tuple(QString("C"), 1.0, 2.0, 3.0, 4.0, QString("own")))
        << "the text is not copied";
}

// The tables keep formulas under one key made of a digit for the kind and the name, so formulas of
// different kinds can share a name.
TEST_F(Language, FormulasAreFoundByTheKeyOfTheirKindAndName)
{
    HostTables& tables = GetHostTables();
    tables.AddFormula({"ABC", FormulaKind::System, "1;"});
    CExpression* entry = nullptr;
    // System has the digit 2, hence "2ABC" for the formula added above.
    EXPECT_TRUE(tables.FindEntryByKey("2ABC", &entry));
    ASSERT_NE(entry, nullptr);
    // The lookup by kind and name ignores case and leads to the same stored entry as the key, not
    // to a copy of it.
    EXPECT_EQ(tables.FindFormulaEntry(FormulaKind::System, "abc"), entry);
    EXPECT_EQ(tables.FindFormula(FormulaKind::System, "ABC"), entry);
    EXPECT_EQ(tables.FindFormulaEntry(FormulaKind::Tech, "ABC"), nullptr);
    // A key that is not found also sets the pointer to null, so the entry of an earlier lookup
    // cannot be taken for the answer.
    EXPECT_FALSE(tables.FindEntryByKey("ABC", &entry));
    EXPECT_EQ(entry, nullptr);
    tables.AddFormula({"ABC", FormulaKind::None, "2;"});
    ASSERT_NE(tables.FindFormula(FormulaKind::None, "ABC"), nullptr);
    EXPECT_TRUE(tables.FindEntryByKey("ABC")) << "a formula without a kind is kept under its name alone";

    // A parameter stored again under its name replaces the old one; the others keep their order.
    CExpression formula;
    // "a" and "A" are the same name. The first entry goes, and its replacement is added at the
    // end, after B and C: 2,3,4.
    for (const auto& [name, value] : {std::pair("a", 1), {"B", 2}, {"C", 3}, {"A", 4}})
        formula.AddParameter({.name = name, .value = double(value)});
    EXPECT_EQ(formula.GetParamValuesText(), "2,3,4");
}

// A formula in a list shows its parameters if it compiles and has at least one output line;
// otherwise the text is empty.
TEST_F(Language, AListShowsTheParametersOfAFormulaWithAnOutputLine)
{
    // The values are cut towards zero and not rounded: 12.7 shows as 12 and -3.5 as -3. They
    // belong to the formula as a whole, so K is shown although the first line uses N alone.
    const std::pair<CExpression, QString> cases[] = {
        {{"L", FormulaKind::Tech, "L:C*N;M:C*K;", {{"N", 12.7}, {"K", -3.5}}}, "12,-3"},
        {{"V", FormulaKind::Tech, "V:=C*N;", {{"N", 5}}}, ""}, // a variable alone draws nothing
        {{"E", FormulaKind::Tech, "", {{"N", 5}}}, ""},
        {{"F", FormulaKind::Tech, "L:MA(1);", {{"N", 5}}}, ""}, // it does not compile
        {{"P", FormulaKind::Tech, "C;"}, ""}};
    for (const auto& [formula, shown] : cases)
        EXPECT_EQ(formula.GetFirstLineParamText(), shown) << formula.name.toStdString();
}

// Assign takes contents from another formula, but treats the name differently depending on whether
// either side has one.
TEST(Expression, AssignTakesOverANamedFormula)
{
    CExpression source{"SRC", FormulaKind::System, "C>N;", {{"N", 5, 6, 7, 8, "t"}}, "d", "n", "w", 0x09};
    source.extraText1 = "x1";
    source.extraText2 = "x2";
    source.extraWord1 = 3;
    source.extraWord2 = 4;

    CExpression unnamed{.text = "1;"};
    CExpression kept = unnamed;
    // The check is on the formula given: without a name it is ignored as a whole, and the old text
    // stays.
    kept.Assign(CExpression{.text = "2;"});
    EXPECT_EQ(kept.GetText(), "1;") << "a formula without a name gives nothing";

    // The receiver has no name yet, so it takes this one over; with a name of its own, as further
    // down, it keeps that and takes the rest.
    kept.Assign(source);
    EXPECT_EQ(kept.GetName(), "SRC");
    EXPECT_EQ(std::tuple(kept.kind, kept.text, kept.description, kept.notes, kept.wizardText, kept.flags),
              std::tuple(FormulaKind::System, QString("C>N;"), QString("d"), QString("n"), QString("w"), 0x09u));
    EXPECT_EQ(std::tuple(kept.extraText1, kept.extraText2, kept.extraWord1, kept.extraWord2),
              std::tuple(QString("x1"), QString("x2"), qint16(3), qint16(4)));
    ASSERT_EQ(kept.GetParamCount(), 1);
    const CNumericValue& copied = kept.parameters[0];
    EXPECT_EQ(std::tuple(copied.name, copied.value, copied.second, copied.third, copied.fourth),
              std::tuple(QString("N"), 5.0, 6.0, 7.0, 8.0));

    CExpression named{.name = "MINE", .parameters = {{"OLD", 1}, {"K", 2}}};
    named.Assign(source);
    EXPECT_EQ(named.GetName(), "MINE") << "a formula keeps its own name";
    ASSERT_EQ(named.GetParamCount(), 1) << "the parameters are replaced";
    EXPECT_EQ(named.parameters[0].name, "N");
}

// Imported records number their kinds in their own way, and the number also decides the chart
// flags.
TEST(Expression, ImportRecordMapsTheKindsOfTheFormulaFiles)
{
    // Kind 3 sets both chart flags and the others set SubChart alone. Kinds 3 and 4 are both Tech,
    // so the flags are what tells them apart after the import. An unlisted number such as 9
    // becomes None and is not refused.
    const std::tuple<int, FormulaKind, quint32> kinds[] = {
        {3, FormulaKind::Tech, CExpression::MainChart | CExpression::SubChart},
        {4, FormulaKind::Tech, CExpression::SubChart},
        {5, FormulaKind::KColor, CExpression::SubChart},
        {1, FormulaKind::System, CExpression::SubChart},
        {0, FormulaKind::Explorer, CExpression::SubChart},
        {2, FormulaKind::None, CExpression::SubChart},
        {9, FormulaKind::None, CExpression::SubChart}};
    for (const auto& [source, kind, flags] : kinds) {
        // Starts with an old parameter and filled extra fields, so that the checks below can see
        // them cleared. The name is the one thing kept.
        CExpression formula{.name = "KEEP", .parameters = {{"OLD", 1}}, .extraText1 = "x", .extraWord2 = 64};
        formula.ImportRecord({source, "C>N;", "d", "n", "w", {{"N", {1, 2, 30}}, {"", {4, 5, 6}}, {"m", {0, 0, 7}}}});
        EXPECT_EQ(std::pair(formula.kind, formula.flags), std::pair(kind, flags)) << source;
        EXPECT_EQ(std::tuple(formula.name, formula.text, formula.description, formula.notes, formula.wizardText),
                  std::tuple(QString("KEEP"), QString("C>N;"), QString("d"), QString("n"), QString("w")));
        EXPECT_EQ(std::tuple(formula.extraText1, formula.extraWord1, formula.extraWord2),
                  std::tuple(QString(), qint16(0), qint16(0)));
        ASSERT_EQ(formula.GetParamCount(), 2) << "a parameter without a name is left out, the old ones go";
        // A record lists its three numbers with the value last: {1, 2, 30} gives a value of 30 and
        // a third of 1, the same order as SetValues takes.
        EXPECT_EQ(std::tuple(formula.parameters[0].name, formula.parameters[0].value, formula.parameters[0].third),
                  std::tuple(QString("N"), 30.0, 1.0));
        // The nameless entry in between is skipped, so "m" moves up to index 1, and its name is
        // stored in capitals.
        EXPECT_EQ(formula.parameters[1].name, "M");
    }
}

// These helpers are bare arithmetic on the value, unlike the operators of the language, which look
// for missing values and for a zero divisor.
TEST(FormulaNumbers, ArithmeticGivesThePlainResult)
{
    // Carries a result as its attachment, so that the loop can see it dropped: a computed number
    // no longer belongs to the text that came with its operand.
    const FormulaNumber shown{6, std::make_shared<const CalcResult>(CalcResult{.name = "text"})};
    // A number left at its defaults holds the no-data value, which the sum below then treats as an
    // ordinary number.
    const FormulaNumber missing{};
    const std::pair<FormulaNumber, double> cases[] = {
        {AddValue(shown, 2), 8},
        {AddValue(shown, shown), 12},
        {SubtractValue(shown, 2), 4},
        {SubtractValue(shown, shown), 0},
        {MultiplyValue(shown, 2), 12},
        {MultiplyValue(shown, shown), 36},
        {DivideValue(shown, 4), 1.5},
        {DivideValue(3, shown), 0.5},
        {DivideValue(shown, shown), 1},
        {AddValue(missing, 1), kFormulaNoData + 1}, // no test for a missing value
        {DivideValue(shown, 0), std::numeric_limits<double>::infinity()}};
    // Dividing by zero gives infinity here, whereas C/0 in a formula gives no-data. Callers that
    // need the missing value have to test for it themselves.
    for (const auto& [result, expected] : cases) {
        EXPECT_EQ(result.value, expected);
        EXPECT_EQ(result.attachment, nullptr);
    }
}

/// The tradable A shares and the B shares as finance columns 11157 and 11155; none for 600001.
class ShareCapital final : public FormulaDataProvider {
public:
    std::optional<StockCode> FindStock(const QString&) override { return std::nullopt; }
    std::vector<KLineRecord> ReadBars(const StockCode&, Period, int) override { return {}; }
    int PriceUnit(const StockCode&) override { return 1; }
    // Goes through FinanceBlock, so a single figure asked for this way also raises the counter.
    double FinanceValue(const StockCode& stock, int columnId) override
    {
        const std::optional<FinanceRecord> record = FinanceBlock(stock);
        return record ? record->GetFieldById(columnId) : kFormulaNoData;
    }
    std::optional<FinanceRecord> FinanceBlock(const StockCode& stock) override
    {
        // Counted before the stock is looked at, so a request that ends without a record is
        // counted as well. The tests on caching need that.
        ++blocks;
        FinanceRecord record;
        // Fills the remaining columns with 7, so a figure read from a wrong column gives neither 5
        // nor 3.
        record.values.fill(7);
        record.values[*FinanceRecord::IndexOfField(11157)] = 5;
        record.values[*FinanceRecord::IndexOfField(11155)] = 3;
        if (stock.GetCode() == u"600001")
            record.values.fill(float(kLowerMarker)); // a missing figure
        // This stock has no record at all, which differs from 600001 above, whose record exists
        // and holds missing figures.
        if (stock.GetCode() == u"600002")
            return std::nullopt;
        return record;
    }
    double QuoteValue(const StockCode&, int) override { return kFormulaNoData; }

    // The number of records asked for so far, read by the tests to tell a cached figure from a
    // fresh request.
    int blocks = 0;
};

// The share count is kept in hundreds in the record, and the market and the code decide which
// column is read.
TEST_F(Language, CirculatingSharesFollowTheKindOfStock)
{
    ShareCapital capital;
    // With 5 in column 11157 and 3 in column 11155, the results are 500 and 300. An index gives 0,
    // which is a known answer and differs from no-data.
    const struct {
        MarketType market;
        const char* code;
        double shares;
    } cases[] = {
        {0x1101, "600000", 500},           // an A share: column 11157, times 100
        {0x1102, "900901", 300},           // a B share: column 11155
        {0x1100, "1A0001", 0},             // an index of Shanghai
        {0x120E, "399001", 0},             // another index of Shenzhen
        {0x1000, "000000", 500},           // the domestic group itself is no index
        {0x2100, "00001", 500},            // nor is a Hong Kong stock of kind 0
        {0x1101, "600001", kFormulaNoData} // a missing figure stays missing
    };
    for (const auto& [market, code, shares] : cases) {
        SCOPED_TRACE(code);
        CQXDataSource data(&capital);
        data.SetStockInfo(StockCode(market, code));
        EXPECT_EQ(data.GetCirculatingShares(), shares);
    }
    // Without a provider there is nobody to ask for a record, so the answer is no-data and not 0.
    CQXDataSource alone;
    alone.SetStockInfo(StockCode(0x1101, "600000"));
    EXPECT_EQ(alone.GetCirculatingShares(), kFormulaNoData) << "without the main window";
}

// Follows when a finance record is requested, when it is reused and when it is dropped, by
// counting the provider's calls.
TEST_F(Language, FinanceFiguresComeFromTheStocksRecordTakenWithItsBars)
{
    ShareCapital capital;
    CQXDataSource data(&capital);
    data.SetStockInfo(StockCode(0x1101, "600000"));
    EXPECT_EQ(data.GetFinanceValue(11157), 5) << "loaded when first asked for";
    // The second figure comes from the record fetched for the first, which the count of 1 in the
    // next line proves.
    EXPECT_EQ(data.GetFinanceValue(11155), 3);
    EXPECT_EQ(capital.blocks, 1) << "then read from the record";
    data.LoadDayRecords(std::vector<KLineRecord>(3, {.close = 1}));
    EXPECT_EQ(capital.blocks, 2) << "taken again with every load of bars";
    // Changing the stock must put the old record out of use. Otherwise this would still give 5,
    // the figure of 600000.
    data.SetStockInfo(StockCode(0x1101, "600001"));
    EXPECT_EQ(data.GetFinanceValue(11157), kFormulaNoData) << "another stock's own figures";
    // A stock without a record: no-data, and asked again next time.
    data.SetStockInfo(StockCode(0x1101, "600002"));
    data.LoadFinanceBlock(data.Stock());
    // The failed request just made is already in this count. The one more expected below shows
    // that having no record is not remembered.
    const int asked = capital.blocks;
    EXPECT_EQ(data.GetFinanceValue(11157), kFormulaNoData);
    EXPECT_EQ(capital.blocks, asked + 1);
}

/// Day bars of 600000 from the 2nd of January, and weekly bars that end on Fridays.
class OtherBars final : public FormulaDataProvider {
public:
    // Knows one stock, so a reference to 999999 finds nothing, and a code without its market can
    // be completed from here.
    std::optional<StockCode> FindStock(const QString& code) override
    {
        return code == u"600000" ? std::optional(StockCode(0x1101, "600000")) : std::nullopt;
    }
    std::vector<KLineRecord> ReadBars(const StockCode& stock, Period period, int) override
    {
        // Tested before the stock, so weekly bars are given for any code, also for 600001, which
        // has no day bars here.
        if (period == Period::Week)
            return {{.date = 20240105, .close = 50}, {.date = 20240112, .close = 60}};
        if (stock.GetCode() != u"600000" || period != Period::Day)
            return {};
        // Leaves out the 4th of January on purpose: a date the other stock did not trade on is
        // what the tests look for.
        return {{.date = 20240102, .close = 12}, {.date = 20240103, .close = 13}, {.date = 20240108, .close = 18}};
    }
    int PriceUnit(const StockCode&) override { return 1; }
    double FinanceValue(const StockCode&, int) override { return kLowerMarker; }
    std::optional<FinanceRecord> FinanceBlock(const StockCode&) override { return std::nullopt; }
    double QuoteValue(const StockCode&, int) override { return kLowerMarker; }
};

// A reference to another stock or period is evaluated on that stock's bars, and the result is then
// laid out on the bars of the source by date.
TEST_F(Language, ReferencesEvaluateOnTheNamedStockAndPeriod)
{
    OtherBars other;
    CQXDataSource days(&other);
    days.SetStockInfo({0x1101, "600001"});
    std::vector<KLineRecord> bars;
    for (quint32 date : {20240101, 20240102, 20240103, 20240104, 20240108})
        bars.push_back({.date = date, .close = 1});
    days.LoadDayRecords(bars, {.price = 1});
    // Returns the values of the last output over the bars of the given source. It returns a value,
    // so it can use EXPECT but not ASSERT, and the check of the formula below keeps a failed
    // compilation from being evaluated.
    const auto values = [](const char* text, const CQXDataSource& on) {
        const auto formula = CExpression{.text = text}.Compile().formula;
        EXPECT_TRUE(formula) << text;
        FormulaLine line{.data = FormulaSeries(on.BarCount())};
        if (formula)
            FormulaEvaluator(formula, on).CalcToLine(int(formula->outputs.size()) - 1, line, 0, on.BarCount());
        return std::vector<double>(line.data.Values().begin(), line.data.Values().end());
    };
    constexpr double none = kFormulaNoData;
    // Bars are matched by equal dates: 12, 13 and 18 times N = 2 give 24, 26 and 36. The 1st and
    // the 4th have no bar of 600000 and become missing; they do not take over the value of the day
    // before.
    EXPECT_EQ(values("\"600000$TECH.X.L\"", days), (std::vector<double>{none, 24, 26, none, 36}));
    // The last piece after a formula and a line takes the place of the stock code.
    EXPECT_EQ(values("\"999999$TECH.X.L.600000\"", days), (std::vector<double>{none, 24, 26, none, 36}));
    // The 1 is added after the matching, so the gaps stay missing and the other bars give 13, 14
    // and 19.
    EXPECT_EQ(values("\"600000$C\"+1", days), (std::vector<double>{none, 13, 14, none, 19}));
    // A day takes the value of the week it falls in, named by that week's last date. The 1st to
    // the 4th lie in the week of the 5th: 50 * 2 = 100. The 8th lies in the week of the 12th: 60 *
    // 2 = 120.
    EXPECT_EQ(values("\"X.L#WEEK\"", days), (std::vector<double>{100, 100, 100, 100, 120}));
    EXPECT_EQ(values("\"999999$C\"", days), (std::vector<double>(5, none))); // no such stock

    // Bars of 180 minutes take the value of the day that they lie in, as days take that of their week.
    CQXDataSource minutes(&other);
    minutes.SetStockInfo({0x1101, "600000"}, Period::Minute180);
    minutes.LoadDayRecords(std::vector<KLineRecord>{{.date = MakeMinuteKey(20240103, 1030), .close = 1},
                                                    {.date = MakeMinuteKey(20240103, 1500), .close = 1}},
                           {.price = 1});
    // Both bars are of the 3rd of January, whose close is 13, so both read 13 * 2 = 26.
    EXPECT_EQ(values("\"X.L#DAY\"", minutes), (std::vector<double>{26, 26}));
}

// Loads the days of a stock on the dates of a reference, so that the two can be compared bar by
// bar. The result code tells the reasons for failure apart.
TEST_F(Language, AnotherStocksDaysAreLoadedOnTheReferencesDates)
{
    OtherBars other;
    constexpr int kMissing = 0x7FFFFFFF;
    std::vector<KLineRecord> reference;
    for (quint32 date : {20240102, 20240104, 20240108})
        reference.push_back({.date = date});
    CQXDataSource source(&other);
    EXPECT_EQ(source.LoadReferenceDays("600000"), -1) << "no reference";
    // From here on there is a reference, and the calls below fail for other reasons. Had this come
    // later, they would return -1.
    source.SetReference({0x1101, "600001"}, reference);
    EXPECT_EQ(source.LoadReferenceDays({}), -2) << "no stock";
    // A code the provider cannot find gives 0, a different outcome from the negative codes.
    EXPECT_EQ(source.LoadReferenceDays("999999"), 0);
    // The provider has no bars for this period. The stock itself is found, so the code is -3.
    source.SetStockInfo({0x1101, "600000"}, Period::Minute1);
    EXPECT_EQ(source.LoadReferenceDays({}), -3) << "no bars";
    // An empty argument means the source's own stock. Its market is left at 0, to be filled in
    // from the lookup.
    source.SetStockInfo({0, "600000"});
    ASSERT_EQ(source.LoadReferenceDays({}), 1);
    EXPECT_EQ(source.Stock(), (StockCode{0x1101, "600000"})) << "the market of the code table";
    EXPECT_EQ(source.BarCount(), 3);
    const auto values = [&](DayField field) {
        const auto shown = source.GetSeries(field)->Values();
        return std::vector<double>(shown.begin(), shown.end());
    };
    // The reference has the 2nd, the 4th and the 8th. The stock has no bar on the 4th, which
    // becomes a gap, and its bar of the 3rd, with 13, is left out because the reference lacks that
    // date.
    EXPECT_EQ(values(DayField::Close), (std::vector<double>{12, kFormulaNoData, 18}));
    // The date of a gap comes out as the raw missing mark and not as no-data, unlike Close and
    // Extra. Code that reads dates has to test for that value.
    EXPECT_EQ(values(DayField::Date), (std::vector<double>{20240102, kMissing, 20240108}));
    EXPECT_EQ((*source.GetSeries(DayField::Extra))[1], kFormulaNoData);
    EXPECT_FALSE(CQXDataSource().LoadReferenceDays("600000") == 1) << "without a provider";

    // The index follows the exchange of the reference.
    const struct {
        const char* own;
        MarketType reference;
        const char* becomes;
    } indexes[] = {{"1A0001", 0x1201, "2A01"},
                   {"1A0001", 0x1101, "1A0001"},
                   {"2A01", 0x1101, "1A0001"},
                   {"2A01", 0x1206, "2A01"},
                   {"600000", 0x1201, "600000"}};
    for (const auto& [own, market, becomes] : indexes) {
        CQXDataSource index;
        index.SetStockInfo({0x1100, own});
        // Setting the reference can change the source's own stock: of the two index codes, it
        // takes the one that goes with the reference's market. An ordinary stock such as 600000
        // stays as it is.
        index.SetReference({market, "600001"}, reference);
        EXPECT_EQ(index.Stock().GetTrimmedCode(), becomes) << own << ' ' << market;
    }
}

} // namespace kav

namespace kav {

// A value that holds a formula compiles it, evaluates it on a source, and can calculate it into a
// line.
TEST_F(Language, AFormulaValueEvaluatesAndCalculatesItsFormula)
{
    CExpValue value(CExpression{"V", FormulaKind::Tech, "L:C*N;", {{"N", 2}}});
    EXPECT_TRUE(value.TestFlag(CValue::FormulaValue));
    EXPECT_EQ(value.GetText(), "L:C*N;");
    EvalSeries result;
    // For a result that differs by bar, the return value is a marker and the series itself comes
    // back through the pointer. A caller that uses the return value as a number has to test for
    // the marker first.
    EXPECT_EQ(value.GetValue(source, &result), kSeriesMarker);
    ASSERT_TRUE(result.IsSeries());
    EXPECT_EQ(result.At(4), 6);

    FormulaLine line;
    // The line starts empty and the range is given as 0 to 0, yet the whole source is calculated,
    // and bar 4 has 6.
    EXPECT_TRUE(value.Calc(line, 0, 0, source));
    EXPECT_EQ(line.GetValue(4), 6);
    // The cache points at the line's own values, over bars 0 to 5. It is not a separate copy, so
    // it says nothing about a line that has since been changed.
    EXPECT_EQ(std::tuple(value.GetCache().data, value.GetCache().first, value.GetCache().end),
              std::tuple(line.data.Values().data(), 0, 5));

    // A plain number is returned directly, and the pointer for a series can be left out.
    EXPECT_EQ(CExpValue(CExpression{"S", FormulaKind::Tech, "1+2"}).GetValue(source), 3);
    CExpValue broken(CExpression{"B", FormulaKind::Tech, "L:MA(1);"});
    EXPECT_EQ(broken.GetCompiled(), nullptr);
    // A formula that does not compile evaluates to no-data, so callers need no check of their own
    // before asking.
    EXPECT_EQ(broken.GetValue(source), kFormulaNoData);

    value.Clear();
    // The kind flag outlasts the clearing while the expression goes, so the object is a formula
    // value without a formula.
    EXPECT_EQ(value.GetFlags(), quint32(CValue::FormulaValue));
    EXPECT_EQ(value.GetExpression(), nullptr);
    EXPECT_EQ(value.GetValue(source), kFormulaNoData);
}

// A value can hold a group in place of a formula. The calls meant for formulas then leave it
// unchanged.
TEST_F(Language, AGroupValueDoesNoFormulaWork)
{
    CExpValue group(CalcItemGroup{.name = "ABC"});
    EXPECT_EQ(group.GetText(), "5ABC");
    // A group answers -1 here, whereas a formula value that cannot be evaluated gives no-data.
    EXPECT_EQ(group.GetValue(source), -1);
    EXPECT_EQ(group.GetExpression(), nullptr);
    // Ownership is handed over although a group has no use for a parameter. The map staying null
    // shows that none was created.
    group.AddParameter(std::make_unique<CExpValue>());
    EXPECT_EQ(group.GetParameterMap(), nullptr);
    group.AssignFormula(GetHostTables().FindFormula(FormulaKind::Tech, "X"));
    EXPECT_EQ(group.GetGroup()->name, "ABC");

    ArchiveWriter stored;
    group.Serialize(stored);
    ArchiveReader in(stored.Data());
    // The caller reads the leading marker byte and passes it on, and Read takes up the archive
    // from the byte after it.
    const std::unique_ptr<CExpValue> loaded = CExpValue::Read(in.U8(), in);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetText(), "5ABC");
    group.Clear();
    EXPECT_EQ(group.GetFlags(), quint32(CValue::GroupValue));
    EXPECT_EQ(group.GetGroup(), nullptr);

    // A formula that is not stored writes only the marker 0.
    CExpression hidden{"H", FormulaKind::Tech, "L:C;"};
    // The flag belongs to the formula, and the value made from it obeys it when storing. The
    // single byte 0 still keeps a place in the archive, so a reader stays in step.
    hidden.SetFlag(CExpression::NotStored);
    ArchiveWriter none;
    CExpValue(hidden).Serialize(none);
    EXPECT_EQ(none.Data(), QByteArray(1, '\0'));
}

// Parameters are named by the order in which they were added and listed in the reverse order.
TEST_F(Language, ParametersOfAValueComeNewestFirst)
{
    CExpValue value;
    std::vector<const CExpValue*> added;
    for (int i = 0; i < 3; ++i) {
        auto parameter = std::make_unique<CExpValue>();
        // The address is noted before the move, as the unique pointer is empty afterwards. The
        // value owns the parameter from then on, and the address is good while the value holds it.
        added.push_back(parameter.get());
        value.AddParameter(std::move(parameter));
    }
    const CIndexListMap<CExpValue>& map = *value.GetParameterMap();
    ASSERT_EQ(map.Order().size(), 3u);
    EXPECT_EQ(std::tuple(map.NameOf(map.Order()[0]), map.NameOf(map.Order()[1]), map.NameOf(map.Order()[2])),
              std::tuple(QString("PARAM2"), QString("PARAM1"), QString("PARAM0")));
    // PARAM0 is the first one added, though it stands last in the order.
    EXPECT_EQ(map.Find("PARAM0"), added[0]);

    // Under a name already there, the new value takes the old one's place and the old one goes.
    CIndexListMap<CExpValue> table;
    table.InsertAt("A", std::make_unique<CExpValue>(), 0);
    table.InsertAt("B", std::make_unique<CExpValue>(), 1);
    auto replacement = std::make_unique<CExpValue>();
    const CExpValue* kept = replacement.get();
    // The old A is removed first, which leaves B at 0. The new value is then put at 1, so the
    // order is B, A and the count stays 2.
    table.InsertAt("A", std::move(replacement), 1);
    EXPECT_EQ(table.Count(), 2);
    // Compares addresses, to show that the second entry is the new object. The const casts are
    // needed because Find on a const pointer's terms differs from the non-const pointers in the
    // list.
    EXPECT_EQ(table.Order(),
              (std::vector<CExpValue*>{const_cast<CExpValue*>(table.Find("B")), const_cast<CExpValue*>(kept)}));
}

} // namespace kav

namespace kav {

// The same rules of loading as for day bars, applied to the wider records: whole loads, one field
// alone, and keeping loads.
TEST(DataSource, LoadsLevelTwoFiguresWholeOrOneField)
{
    std::vector<ExtendedRecord> days(3);
    for (int day = 0; day < 3; ++day) {
        days[size_t(day)].fill(0);
        days[size_t(day)][6] = 250.5F + float(day); // id 1, over the volume divisor
        days[size_t(day)][18] = 1.75F;              // id 7, as it is
    }
    // A missing figure in one day must stay missing after the division by 100.
    days[1][6] = float(kFormulaNoData);
    CQXDataSource source;
    source.LoadKLineSeries(days, {.volume = 100});
    const auto values = [&](int id) {
        const SharedSeries series = source.GetExtendedSeries(id);
        return series ? std::vector<double>(series->Values().begin(), series->Values().end()) : std::vector<double>{};
    };
    // 250.5 / 100 is 2.505 and 252.5 / 100 is 2.525: a whole load does not cut the figure to a
    // whole number first.
    EXPECT_EQ(values(1), (std::vector<double>{2.505, kFormulaNoData, 2.525}));
    EXPECT_EQ(values(7), (std::vector<double>(3, 1.75)));
    EXPECT_EQ(values(52), (std::vector<double>(3, 0)));

    // One field: taken as a whole number, then divided.
    CQXDataSource one;
    one.LoadKLineSeries(days, {.volume = 100}, false, 1);
    // 250.5 is cut to 250 before the division, which gives 2.5 and not 2.505. The two kinds of
    // load thus give different figures for one record.
    EXPECT_EQ(one.GetExtendedSeries(1)->Values()[0], 2.5);
    EXPECT_EQ(one.GetExtendedSeries(1)->Values()[1], kFormulaNoData);
    EXPECT_FALSE(one.GetExtendedSeries(7)) << "other fields are not loaded";
    one.LoadKLineSeries(days, {}, false, 10);
    // Here an unknown id still gives a series, filled with no-data, while the day records load
    // nothing for one.
    EXPECT_EQ(one.GetExtendedSeries(10)->Values()[2], kFormulaNoData) << "an id of no field";

    // A keeping load converts only what was appended.
    std::vector<ExtendedRecord> more = days;
    // An old record is changed on purpose. The keeping load must not notice it, so bar 0 still
    // reads 1.75; the appended record is a copy of the unchanged first day.
    more[0][18] = 9;
    more.push_back(days[0]);
    source.LoadKLineSeries(more, {}, true);
    EXPECT_EQ(values(7), (std::vector<double>(4, 1.75)));
    source.LoadKLineSeries(more, {}, true);
    EXPECT_EQ(values(7)[0], 9) << "as many records are all converted";
}

// No bars means no series at all, so a reader has to test the pointer before using it. The texts
// kept by a source come back in the order they were added.
TEST(DataSource, AnEmptyLoadHasNoSeriesAndTextsAreKept)
{
    CQXDataSource source;
    source.LoadDayRecords(std::span<const KLineRecord>());
    EXPECT_FALSE(source.GetSeries(DayField::Close));
    source.AddText("a");
    source.AddText("b");
    EXPECT_EQ(source.Texts(), QStringList({"a", "b"}));
    source.ClearTexts();
    EXPECT_TRUE(source.Texts().isEmpty());
}

} // namespace kav
