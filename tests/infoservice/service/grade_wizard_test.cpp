#include "comm/info/info_protocol.h"
#include "comm/sender.h"
#include "foundation/settings/app_profile.h"
#include "infoservice/service/grade_wizard.h"
#include "infoservice/service/info_functions.h"
#include "infoservice/service/info_user_state.h"
#include "platform/gbk.h"
#include "platform/scoped_hook.h"
#include "tests/support/recording_route.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/quotesim/info_service_answers.h"
#include "uikit/dialogs/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kav {
namespace {

/// The quote connection to the sample server.
struct Route : RecordingRoute {

    std::vector<int> Functions() const
    {
        std::vector<int> functions;
        for (const QByteArray& packet : sent)
            functions.push_back(ByteReader(packet).At(24 + 4).I16());
        return functions;
    }
    /// The value of a column in the last request sent.
    QString LastValue(const QString& column) const
    {
        const QStringList items = FromGbk(sent.back()).split(QChar(0x01));
        const qsizetype first = items.indexOf("l_depart_no");
        const QRegularExpressionMatch digits = QRegularExpression("(\\d+)$").match(items.value(first - 2));
        const qsizetype count = digits.captured(1).toInt();
        const qsizetype at = items.indexOf(column);
        return first < 0 || at < 0 ? QString() : items.value(at + count);
    }
    /// Answers what was sent and forgets it.
    void Deliver(CZiXunUserGrade& wizard)
    {
        for (const QByteArray& packet : std::exchange(sent, {})) {
            answered.push_back(ByteReader(packet).At(24 + 4).I16());
            wizard.OnCommData(Answer(AnswerInfoServiceFunction(packet)));
        }
        ProcessEvents();
    }

    std::vector<int> answered;
};

QStringList Row(const QTreeWidget* list, int row)
{
    QStringList cells;
    if (const QTreeWidgetItem* item = list->topLevelItem(row))
        for (int c = 0; c < item->columnCount(); ++c)
            cells << item->text(c);
    return cells;
}

class GradeWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = GetInfoUserState();
        GetInfoUserState() = {.departNo = 10000,
                              .gradeNo = "1",
                              .gradeName = "普通",
                              .userNo = "880001",
                              .userName = "样例用户",
                              .assetApplication = 1,
                              .membershipApplication = 1};
        // Message boxes go as they come, and are remembered.
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != wizard.get()) {
                boxes++;
                modal->close();
            }
        });
        closer.start(10);
    }
    void TearDown() override { GetInfoUserState() = saved; }

    /// Opens the wizard and answers until its first page shows.
    void Open()
    {
        wizard = std::make_unique<CZiXunUserGrade>();
        wizard->SetAsker([this](const QString& question) {
            questions << question;
            return yes;
        });
        wizard->SetAgreementViewer([this](const QString&, const QString& text) {
            agreements << text;
            return accept;
        });
        wizard->show();
        ProcessEvents();
    }

    TempHome home;
    InfoUserState saved;
    Route route;
    ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
    // A page is in front, and sends as pages do.
    ScopedHook<ActivePageSend> page{SetActivePageSend, [](QByteArrayView packet, SendFlags flags, ConnectionKind kind) {
                                        SendToServer(packet, flags, kind);
                                        return true;
                                    }};
    std::unique_ptr<CZiXunUserGrade> wizard;
    QTimer closer;
    int boxes = 0;
    QStringList questions;
    QStringList agreements;
    bool yes = true;
    bool accept = true;
};

TEST_F(GradeWizard, ShowsTheGradesAndTheirServicesOnceBothAnswersAreIn)
{
    Open();
    EXPECT_EQ(wizard->Title(), "正在下载...等级对应服务明细表");
    EXPECT_FALSE(wizard->NextButton()->isEnabled());
    ASSERT_EQ(route.Functions(), (std::vector<int>{20111, 20012}));
    EXPECT_EQ(route.LastValue("l_rank_type"), "3");
    route.Deliver(*wizard);
    // The grades bring the question for their services.
    ASSERT_EQ(route.Functions(), (std::vector<int>{20037}));
    EXPECT_EQ(wizard->Step(), -1);
    route.Deliver(*wizard);
    EXPECT_EQ(wizard->Step(), 0);
    EXPECT_EQ(wizard->Title(), "等级对应服务明细表");
    EXPECT_TRUE(wizard->Explanation().contains("※:表示不提供此项服务  △:表示只能浏览资讯标题  ●:表示可以查看资讯内容"));
    EXPECT_TRUE(wizard->Explanation().contains("晨会纪要:\n\t每日晨会纪要")) << wizard->Explanation().toStdString();
    EXPECT_EQ(wizard->HighestGradeText(), "您可申请最高等级：普通");

    // A column of the second level is left out; the first grade reads only the titles of the first column.
    const CZiXunUserGrade::DisplayTable table{{"", "个股研究", "晨会纪要", "行业点评"},
                                              {"普通", "△", "※", "※"},
                                              {"银卡", "●", "△", "※"},
                                              {"金卡", "●", "●", "●"}};
    EXPECT_EQ(wizard->ServiceTable(), table);
    EXPECT_EQ(Row(wizard->ServiceList(), 1), table[2]);
    // The lists rule their cells.
    const QImage services = Screenshot(*wizard->ServiceList()->viewport(), "grade-wizard-services");
    EXPECT_GT(CountPixels(services, wizard->ServiceList()->palette().color(QPalette::Mid)), 100);
    ASSERT_EQ(wizard->FeeTable().size(), 4u);
    EXPECT_EQ(wizard->FeeTable()[2], (QStringList{"银卡", "300", "600", "1200"}));
    EXPECT_EQ(wizard->CommissionTable()[0], (QStringList{"等级", "指标类型", "最小值", "最大值"}));

    // Both methods are offered, the second chosen; the grades are listed from the highest.
    ASSERT_EQ(wizard->MethodBox()->count(), 2);
    EXPECT_EQ(wizard->MethodBox()->itemText(0), "日均资产（万元）");
    EXPECT_EQ(wizard->MethodBox()->currentIndex(), 1);
    ASSERT_EQ(wizard->GradeBox()->count(), 3);
    EXPECT_EQ(wizard->GradeBox()->itemText(0), "金卡");
    EXPECT_EQ(wizard->GradeBox()->currentText(), "普通");
    // The fee list's first row is the lowest grade, and its column the period.
    wizard->FeeList()->itemClicked(wizard->FeeList()->topLevelItem(1), 2);
    EXPECT_EQ(wizard->GradeBox()->currentText(), "银卡");
    EXPECT_EQ(wizard->PeriodBox()->currentText(), "半年");
    // Row 0 is the last entry of the combo.
    wizard->FeeList()->itemClicked(wizard->FeeList()->topLevelItem(0), 0);
    EXPECT_EQ(wizard->GradeBox()->currentIndex(), 2);
    // A row reached with the keys picks its grade alone.
    wizard->CommissionList()->setCurrentItem(wizard->CommissionList()->topLevelItem(2));
    EXPECT_EQ(wizard->GradeBox()->currentText(), "金卡");
    EXPECT_EQ(wizard->PeriodBox()->currentText(), "半年");
    EXPECT_EQ(boxes, 0);
}

TEST_F(GradeWizard, ItsHiddenButtonsAskForTheGradesAgain)
{
    Open();
    route.Deliver(*wizard);
    route.Deliver(*wizard);
    ASSERT_EQ(wizard->Step(), 0);
    const auto button = [&](const QString& text) {
        for (QPushButton* found : wizard->findChildren<QPushButton*>())
            if (found->text() == text)
                return found;
        return static_cast<QPushButton*>(nullptr);
    };
    for (const QString text : {"更新信息", "重新登陆"}) {
        ASSERT_NE(button(text), nullptr) << qPrintable(text);
        EXPECT_FALSE(button(text)->isVisible()) << qPrintable(text);
    }
    wizard->OnRelogin();
    EXPECT_EQ(route.Functions(), (std::vector<int>{20012}));
    route.sent.clear();
    wizard->OnUpdateInfo();
    ProcessEvents();
    EXPECT_EQ(route.Functions(), (std::vector<int>{20012, 20111})) << "the grades, then the asset grade";
}

TEST_F(GradeWizard, AnAccountOfUnknownMethodsIsAskedForItsGradesAndItsRecordRebuildsTheMethods)
{
    GetInfoUserState().assetApplication = -1;
    GetInfoUserState().departNo = 0;
    Open();
    // The wizard asks for the asset grade and the grades alone, whatever the account's flags are.
    ASSERT_EQ(route.Functions(), (std::vector<int>{20111, 20012}));
    EXPECT_EQ(wizard->MethodBox()->count(), 1);
    route.Deliver(*wizard);
    route.Deliver(*wizard);
    EXPECT_EQ(wizard->Step(), 0);

    // A user record that reaches it gives the department and both methods, and the grades are asked for again.
    SendInfoRequest(BuildInfoRequestBody(MakeInfoUserRequest("880001"), info_function::User, wizard->Owner()),
                    wizard->Owner());
    route.Deliver(*wizard);
    ASSERT_EQ(route.Functions(), (std::vector<int>{20012}));
    EXPECT_EQ(route.LastValue("l_depart_no"), "10000");
    EXPECT_EQ(wizard->MethodBox()->count(), 2);
}

TEST_F(GradeWizard, AppliesOnlyAfterTheAgreementIsAccepted)
{
    Open();
    route.Deliver(*wizard);
    route.Deliver(*wizard);
    wizard->OnNext();
    ASSERT_EQ(wizard->Step(), 1);
    EXPECT_EQ(wizard->Title(), "等级对应费用明细表");
    EXPECT_EQ(wizard->NextButton()->text(), "申请");

    // Without a grade the method page stays.
    wizard->GradeBox()->setCurrentIndex(-1);
    wizard->OnNext();
    EXPECT_EQ(wizard->Step(), 1);
    EXPECT_TRUE(questions.isEmpty());

    wizard->GradeBox()->setCurrentIndex(wizard->GradeBox()->findText("银卡"));
    wizard->PeriodBox()->setCurrentIndex(1);
    accept = false;
    wizard->OnNext();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
              "您选择的申请方式是：会员模式（元）\r\n您选择的申请等级是：银卡，缴费时间是半年，缴费金额为：600");
    ASSERT_EQ(agreements.size(), 1);
    EXPECT_TRUE(agreements[0].startsWith(
        "银卡服务协议: 按期缴纳服务费。\r\n\r\n您可浏览的栏目列表为：\r\n个股研究:每日个股研究"));
    EXPECT_EQ(wizard->Step(), 1);
    EXPECT_TRUE(route.sent.empty());

    // Declined at the question: nothing either.
    yes = false;
    wizard->OnNext();
    EXPECT_EQ(agreements.size(), 1);
    EXPECT_TRUE(route.sent.empty());

    // Each press of "下一步" puts the grade back to the highest that the user may apply for.
    EXPECT_EQ(wizard->GradeBox()->currentText(), "普通");
    wizard->GradeBox()->setCurrentIndex(wizard->GradeBox()->findText("银卡"));
    yes = accept = true;
    wizard->OnNext();
    ASSERT_EQ(route.Functions(), (std::vector<int>{20030}));
    EXPECT_EQ(route.LastValue("c_fee_type"), "3");
    EXPECT_EQ(route.LastValue("en_rank_fee"), "600");
    EXPECT_EQ(route.LastValue("vc_rank_no"), "2");
    EXPECT_EQ(route.LastValue("vc_origin_rank"), "1");
    EXPECT_EQ(route.LastValue("c_service_type"), "2");
    QStringList notices;
    QObject::connect(wizard.get(), &CZiXunUserGrade::NoticeShown, [&](const QString& text) { notices << text; });
    route.Deliver(*wizard);
    EXPECT_EQ(notices, QStringList{"恭喜您已成功升级银卡等级，下次登陆时自动生效。"});
}

TEST_F(GradeWizard, ThePromptSettingDecidesWhetherTheWizardComesUp)
{
    Open();
    ASSERT_TRUE(wizard->PromptBox()->isChecked());
    wizard->PromptBox()->setChecked(false);
    EXPECT_EQ(GetProfileInt("GradeAutoUpdatePrompt", "AutoUpdatePrompt"), 1);
    wizard.reset();
    ShowInfoGradePrompt(nullptr, true);
    EXPECT_EQ(boxes, 0);
    // Asked for, it comes up whatever the setting; leaving it asks first.
    closer.stop();
    int shown = 0;
    QString asked;
    QTimer leaver;
    QObject::connect(&leaver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<CMessageBox*>(modal)) {
            asked = box->GetText();
            box->done(int(DialogResult::Yes));
        } else if (auto* open = qobject_cast<CZiXunUserGrade*>(modal); open && asked.isEmpty()) {
            ++shown;
            // Not from inside the timer, whose question would then wait for it.
            QMetaObject::invokeMethod(open, &QDialog::reject, Qt::QueuedConnection);
        }
    });
    leaver.start(20);
    ShowInfoGradePrompt(nullptr, false);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(asked, "您确定退出申请？");
}

TEST_F(GradeWizard, ANoticeOfTheServiceEndsTheWizardAfterItsBox)
{
    Open();
    ASSERT_TRUE(wizard->isVisible());
    QStringList notices;
    QObject::connect(wizard.get(), &CZiXunUserGrade::NoticeShown, [&](const QString& text) { notices << text; });
    wizard->OnCommData(Answer(BuildInfoNotice(wizard->Owner() + 1, "别人的")));
    ProcessEvents();
    EXPECT_TRUE(notices.isEmpty());
    wizard->OnCommData(Answer(BuildInfoNotice(wizard->Owner(), "服务暂停")));
    ProcessEvents();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("服务暂停"));
    EXPECT_TRUE(WaitFor([&] { return !wizard->isVisible(); }));
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(GradeWizard, TheContainersAssetValueAsksForTheAssetGradeAgain)
{
    Open();
    route.Deliver(*wizard);
    route.Deliver(*wizard);
    route.sent.clear();
    ByteWriter other;
    other.I32(53).I32(0).F64(1);
    EXPECT_EQ(wizard->OnMorvant(other.Take()), 0);
    EXPECT_TRUE(route.sent.empty());
    ByteWriter assets;
    assets.I32(54).I32(0).F64(12.5);
    EXPECT_EQ(wizard->OnMorvant(assets.Take()), 0);
    ASSERT_EQ(route.Functions(), (std::vector<int>{20111}));
    EXPECT_EQ(route.LastValue("en_index"), "12.500000");
}

TEST_F(GradeWizard, ALengthPrefixThatDisagreesIsShownAndTheAnswerStillHandled)
{
    Open();
    QStringList notices;
    QObject::connect(wizard.get(), &CZiXunUserGrade::NoticeShown, [&](const QString& text) { notices << text; });
    ASSERT_EQ(route.Functions(), (std::vector<int>{20111, 20012}));
    const QByteArray answer = AnswerInfoServiceFunction(route.sent[1]);
    route.sent.clear();
    const QByteArray payload = answer.mid(20);
    ByteWriter prefixed;
    prefixed.Bytes(answer.left(16)).U32(quint32(payload.size() + 8)).Bytes("2003").U32(1).Bytes(payload);
    wizard->OnCommData(Answer(prefixed.Take()));
    ProcessEvents();
    EXPECT_EQ(notices, QStringList{"Worning!!!!"});
    EXPECT_EQ(route.Functions(), (std::vector<int>{20037})) << "the grades were taken";
    EXPECT_TRUE(wizard->isVisible());
}

} // namespace
} // namespace kav
