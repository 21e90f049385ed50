#pragma once

#include "chart/kline/cut_tech_analysis.h"
#include "column/side_panels.h"
#include "drawbase/settings/public_data.h"
#include "platform/paths.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"
#include "trend/trend_panels.h"
#include "views/config/page_config.h"
#include "views/page_frame.h"
#include "views/pages/right_view.h"
#include "views/view_classes.h"

#include <map>

namespace kav {

/// The built-in pages over the sample markets, each in a bare frame. Make it in an empty program folder.
class TestDesk {
public:
    TestDesk()
    {
        InstallDefaultFiles();
        GetPublicData()->InitDefaults();
        GetPublicData()->Style().LoadCurrentStyle();
        RegisterKLinePanels();
        RegisterTrendPanels();
        RegisterSidePanels();
    }

    /// Brings the page to the front.
    CViewCutPage& Show(int viewId)
    {
        Find(viewId, true)->ActivateFrame();
        return Active();
    }
    CViewCutPage& Active() const { return *m_active->GetCurrentCutPage(); }
    /// The frame in front; null before the first page is shown.
    PageFrame* ActiveFrame() const;
    /// Closes the page, as a page file is read into a new one.
    void Close(int viewId)
    {
        if (m_frames.contains(viewId) && m_active == m_frames[viewId].get())
            m_active = nullptr;
        m_frames.erase(viewId);
    }
    CViewRight* Right() const { return m_active->GetRightView(); }
    /// A user's page of that name and group, a chart page; OpenUserPage brings it to the front.
    void AddUserPage(const QString& name, int group = 0)
    {
        m_userFrames[name] =
            std::make_unique<Frame>(*this, CPageEntry{.viewId = ViewId::TechAnalysis, .name = name, .group = group});
    }
    CViewCutPage* UserPage(const QString& name) const
    {
        return m_userFrames.contains(name) ? m_userFrames.at(name)->GetCurrentCutPage() : nullptr;
    }
    /// Brings a user's page to the front.
    CViewCutPage& ShowUserPage(const QString& name)
    {
        m_userFrames.at(name)->ActivateFrame();
        return Active();
    }
    /// What the active page last asked the main window's caption to say.
    QString Title() const { return m_active->m_title; }

private:
    class Frame : public PageFrame {
    public:
        Frame(TestDesk& desk, int viewId) : Frame(desk, CPageEntry{.viewId = viewId}) {}
        Frame(TestDesk& desk, const CPageEntry& entry)
            : m_desk(desk), m_entry(entry), m_view(CreatePageView(entry.viewId, nullptr))
        {
            const int viewId = entry.viewId;
            m_view->resize(1100, 700);
            m_view->OnInitialUpdate(*this);
            m_view->show();
            if (viewId == ViewId::TechAnalysis) {
                m_right = std::make_unique<CViewRight>();
                m_right->resize(CViewRight::kDefaultWidth, 700);
                m_right->OnInitialUpdate(*this);
                m_right->show();
            }
        }
        ~Frame() override
        {
            m_right.reset();
            m_view.reset();
        }

        int GetFrameViewId() const override { return m_entry.viewId; }
        const CPageEntry& GetPageEntry() const override { return m_entry; }
        CViewCutPage* GetCurrentCutPage() const override { return m_view.get(); }
        bool IsActiveFrame() const override { return m_desk.m_active == this; }
        void ActivateFrame() override { m_desk.m_active = this; }
        PageFrame* GetViewById(int viewId, bool open) override { return m_desk.Find(viewId, open); }
        PageFrame* OpenUserPage(const QString& name) override
        {
            if (!m_desk.m_userFrames.contains(name))
                return nullptr;
            m_desk.m_userFrames[name]->ActivateFrame();
            return m_desk.m_userFrames[name].get();
        }
        CViewRight* GetRightView() const override { return m_right.get(); }
        void ShowRightColumn(bool show) override
        {
            if (m_right)
                m_right->setVisible(show);
        }
        void SetPageTitle(const QString& title) override { m_title = title; }

        QString m_title;

    private:
        TestDesk& m_desk;
        CPageEntry m_entry;
        std::unique_ptr<CViewCutPage> m_view;
        std::unique_ptr<CViewRight> m_right;
    };

    Frame* Find(int viewId, bool open)
    {
        if (open && !m_frames.contains(viewId) && !GetViewClassName(viewId).isEmpty())
            m_frames.emplace(viewId, std::make_unique<Frame>(*this, viewId));
        return m_frames.contains(viewId) ? m_frames[viewId].get() : nullptr;
    }

    SampleMarkets m_markets;
    SampleFormulas m_formulas;
    std::map<int, std::unique_ptr<Frame>> m_frames;
    std::map<QString, std::unique_ptr<Frame>> m_userFrames;
    Frame* m_active = nullptr;
};

inline PageFrame* TestDesk::ActiveFrame() const
{
    return m_active;
}

} // namespace kav
